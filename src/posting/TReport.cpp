/*
 * Builds the report dialog: a monospaced, non-wrapping memo above a 37-pixel button panel. Clear
 * empties the memo, Close accepts the dialog, and Save asks chooseFile for a path and writes the
 * memo there. Lines arrive through appendLine, which is also what a posting run's Report calls.
 * After each line, and again once the dialog is shown, the view moves to the start of the last
 * line. Saving turns the memo's line ends into CR LF and adds one more CR LF at the end, unless
 * the memo is empty.
 */
#include "TReport.h"

#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/SafeFile.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

TReport::TReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Report"));
    setWindowTitle(QStringLiteral("Report"));
    resize(696, 480);
    // The memo fills the window above a panel 37 pixels high that holds the buttons.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Reports = new QPlainTextEdit;
    Reports->setObjectName(QStringLiteral("Reports"));
    Reports->setLineWrapMode(QPlainTextEdit::NoWrap);
    Reports->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Reports->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The monospace style hint lets Qt fall back to another fixed-width font where Courier New is
    // absent, so the padded addresses still stand in one column.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    Reports->setFont(mono);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(37);
    layout->addWidget(Reports);
    layout->addWidget(panel);
    const auto button = [panel](const char* name, int x) {
        auto* b = new QPushButton(panel);
        b->setObjectName(QLatin1StringView(name));
        b->setGeometry(x, 8, 75, 25);
        return b;
    };
    ButtonClose = button("ButtonClose", 176);
    ButtonSave = button("ButtonSave", 304);
    ButtonClear = button("ButtonClear", 424);
    // Clear empties only the memo; a file saved earlier is not touched.
    connect(ButtonClear, &QPushButton::clicked, Reports, &QPlainTextEdit::clear);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // With no chooseFile set, or an empty path from it (a cancelled dialog), nothing is
            // written.
            const QString path = chooseFile ? chooseFile() : QString();
            if (!path.isEmpty()) saveTo(path);
        });
    });
}

void TReport::appendLine(const QString& line) {
    Reports->appendPlainText(line);
    followLastLine();
}

void TReport::followLastLine() {
    // The caret stands at the start of the last line, so the board addresses that begin the
    // lines stay in sight however long the lines are.
    Reports->setTextCursor(QTextCursor(Reports->document()->lastBlock()));
    Reports->verticalScrollBar()->setValue(Reports->verticalScrollBar()->maximum());
    Reports->horizontalScrollBar()->setValue(0);
}

QString TReport::reportText() const {
    QString text = Reports->toPlainText();
    // Example: a memo holding "a\nb" gives "a\r\nb\r\n". An empty memo stays empty, so its file
    // holds no line end at all.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.isEmpty() ? text : text + QStringLiteral("\r\n");
}

void TReport::saveTo(const QString& path) const { writeFileSafely(path, cp1251::encodeTextFile(reportText())); }

void TReport::showEvent(QShowEvent* event) {
    if (caption) {
        ButtonSave->setText(caption(QStringLiteral("ButtonSave")));
        ButtonClear->setText(caption(QStringLiteral("ButtonClear")));
        ButtonClose->setText(caption(QStringLiteral("ButtonClose")));
    }
    QDialog::showEvent(event);
    followLastLine();  // the memo has its size now
}

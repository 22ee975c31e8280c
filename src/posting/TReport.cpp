#include "TReport.h"

#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/SafeFile.h"

#include <QPlainTextEdit>
#include <QPushButton>

TReport::TReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Report"));
    setWindowTitle(QStringLiteral("Report"));
    resize(696, 480);
    Reports = new QPlainTextEdit(this);
    Reports->setObjectName(QStringLiteral("Reports"));
    Reports->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    Reports->setFont(mono);
    Reports->setGeometry(8, 8, 680, 416);
    const auto button = [this](const char* name, int x) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1StringView(name));
        b->setGeometry(x, 436, 100, 32);
        return b;
    };
    ButtonSave = button("ButtonSave", 368);
    ButtonClear = button("ButtonClear", 476);
    ButtonClose = button("ButtonClose", 584);
    connect(ButtonClear, &QPushButton::clicked, Reports, &QPlainTextEdit::clear);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString path = chooseFile ? chooseFile() : QString();
            if (!path.isEmpty()) saveTo(path);
        });
    });
}

void TReport::appendLine(const QString& line) { Reports->appendPlainText(line); }

QString TReport::reportText() const {
    QString text = Reports->toPlainText();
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
}

#include "FindDialog2.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

FindDialog2::FindDialog2(QPlainTextEdit* source, QWidget* parent) : QDialog(parent), source_(source) {
    setObjectName(QStringLiteral("FindDialog2"));
    auto* column = new QVBoxLayout(this);
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("FindDialog2Text"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto* next = buttons->addButton(QStringLiteral("Найти далее"), QDialogButtonBox::ActionRole);
    column->addWidget(text_);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(next, &QPushButton::clicked, this, &FindDialog2::findNext);
}

void FindDialog2::start(bool takeSelection) {
    SourceSearchStart = source_->textCursor().position();
    if (takeSelection) text_->setText(source_->textCursor().selectedText());
    show();
    raise();
}

void FindDialog2::findNext() {
    QTextCursor from = source_->textCursor();
    from.setPosition(std::min(SourceSearchStart, int(source_->document()->characterCount()) - 1));
    const QTextCursor hit = source_->document()->find(text_->text(), from);
    if (hit.isNull()) return;
    source_->setTextCursor(hit);
    SourceSearchStart = hit.position();
}

/*
 * A non-modal find dialog whose "find next" button runs the search for the tab that currentTab
 * reports. On the Source tab it searches the plain text forward from SourceSearchStart: start sets
 * that value to the caret, and each hit moves it past the match. On the Fields tab it compares
 * whole names in column 0. A failed search is reported through notFound, worded by message.
 */
#include "FindDialog2.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lower-cased character by character, Cyrillic included, so that offsets stay those of the text.
QString lowered(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toLower();
    return out;
}

}  // namespace

FindDialog2::FindDialog2(QPlainTextEdit* source, QAbstractItemView* fields, QWidget* parent)
    : QDialog(parent), source_(source), fields_(fields) {
    setObjectName(QStringLiteral("FindDialog2"));
    auto* column = new QVBoxLayout(this);
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("FindDialog2Text"));
    matchCase_ = new QCheckBox(QStringLiteral("С учетом регистра"));
    matchCase_->setObjectName(QStringLiteral("FindDialog2Case"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto* next = buttons->addButton(QStringLiteral("Найти далее"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("FindDialog2Next"));
    column->addWidget(text_);
    column->addWidget(matchCase_);
    column->addWidget(buttons);
    // Close only hides the dialog, so the text and the case setting stay for the next search.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(next, &QPushButton::clicked, this, &FindDialog2::FindDialog2Find);
}

void FindDialog2::start(bool takeSelection) {
    SourceSearchStart = source_->textCursor().position();
    if (takeSelection) text_->setText(source_->textCursor().selectedText());
    show();
    raise();
}

void FindDialog2::FindDialog2Find() {
    // Without a currentTab callback the source is searched. On the Browser tab nothing is
    // searched.
    const Tab tab = currentTab ? currentTab() : Tab::Source;
    if (tab == Tab::Source) findInSource(text_->text(), matchCase_->isChecked());
    else if (tab == Tab::Fields) findInFields(text_->text(), matchCase_->isChecked());
}

void FindDialog2::findInSource(const QString& wanted, bool matchCase) {
    const QString whole = source_->toPlainText();
    // A start beyond the end of the text, which can happen once the text is shortened, counts as
    // not found and is never passed to indexOf.
    const qsizetype at = SourceSearchStart > whole.size() ? -1
                         : matchCase ? whole.indexOf(wanted, SourceSearchStart)
                                     : lowered(whole).indexOf(lowered(wanted), SourceSearchStart);
    QTextCursor cursor = source_->textCursor();
    if (at >= 0) {
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + wanted.size()), QTextCursor::KeepAnchor);
        source_->setTextCursor(cursor);
        // The next search starts right after this match. A hit at 10 for a 4-character text makes
        // the start 14, so matches never overlap.
        SourceSearchStart = int(at + wanted.size());
    } else {
        sayNotFound(wanted);
        // On a miss the caret goes one before the search start, kept within the text: a start of 0
        // gives 0, and a start of 14 gives 13.
        cursor.setPosition(int(std::clamp<qsizetype>(SourceSearchStart - 1, 0, whole.size())));
        source_->setTextCursor(cursor);
    }
    source_->setFocus();
}

void FindDialog2::findInFields(const QString& wanted, bool matchCase) {
    const QAbstractItemModel* model = fields_->model();
    const QString key = matchCase ? wanted : lowered(wanted);
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex name = model->index(row, 0);
        const QString text = name.data().toString();
        // Only whole names match: "Цена" does not find "Цена товара". The first matching row wins.
        if ((matchCase ? text : lowered(text)) != key) continue;
        fields_->setCurrentIndex(name);
        fields_->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        fields_->scrollTo(name);
        // A hit closes the dialog and gives the focus to the list. A miss leaves the dialog open.
        hide();
        fields_->setFocus();
        return;
    }
    sayNotFound(wanted);
    fields_->setFocus();
}

void FindDialog2::sayNotFound(const QString& wanted) {
    // Without a message callback both texts are empty, so only the quoted search text is passed
    // on. Without notFound nothing is said.
    const auto text = [this](const char* key) { return message ? message(QLatin1StringView(key)) : QString(); };
    if (notFound) notFound(text("msgFind") + QStringLiteral(" \"") + wanted + text("msgFindN"));
}

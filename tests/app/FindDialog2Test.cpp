// The text search over the page source and the field list.
#include "GuiTestMain.h"
#include "app/FindDialog2.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Wires a FindDialog2 to a bare source editor and field tree and replaces its callbacks.
// currentTab reports the tab the test chose, message returns the key itself, and notFound records
// the text instead of showing a box.
struct Dialog {
    QPlainTextEdit source;
    QStandardItemModel rows;
    QTreeView fields;
    FindDialog2 dialog{&source, &fields};
    FindDialog2::Tab tab = FindDialog2::Tab::Source;
    QStringList boxes;
    Dialog() {
        fields.setModel(&rows);
        dialog.currentTab = [this] { return tab; };
        // Because the key comes back as the text, a not-found message reads as the message keys
        // placed around the searched text.
        dialog.message = [](const QString& key) { return key; };
        dialog.notFound = [this](const QString& text) { boxes << text; };
    }
    void search(const QString& text, bool matchCase = false) {
        dialog.findChild<QLineEdit*>(QStringLiteral("FindDialog2Text"))->setText(text);
        dialog.findChild<QCheckBox*>(QStringLiteral("FindDialog2Case"))->setChecked(matchCase);
        // Fills the dialog's own controls and calls the find slot directly, as a click would.
        dialog.FindDialog2Find();
    }
    void caretAt(int position) {
        QTextCursor c = source.textCursor();
        c.setPosition(position);
        source.setTextCursor(c);
    }
};

}  // namespace

TEST(FindDialog2, SourceFindsOnFromWhereItStoppedAndSaysWhenThereIsNoMore) {
    Dialog d;
    d.source.setPlainText(QStringLiteral("abab"));
    d.dialog.start(false);
    EXPECT_EQ(d.dialog.SourceSearchStart, 0);
    d.search(QStringLiteral("ab"));
    EXPECT_EQ(d.source.textCursor().selectionStart(), 0);
    EXPECT_EQ(d.source.textCursor().selectedText(), QStringLiteral("ab"));
    // Each find moves SourceSearchStart to the end of the match: from 0 to 2, then to 4.
    EXPECT_EQ(d.dialog.SourceSearchStart, 2);
    d.search(QStringLiteral("ab"));
    EXPECT_EQ(d.source.textCursor().selectionStart(), 2);
    EXPECT_EQ(d.dialog.SourceSearchStart, 4);
    d.search(QStringLiteral("ab"));  // the third time: not found
    EXPECT_EQ(d.boxes, QStringList{QStringLiteral("msgFind \"abmsgFindN")});
    EXPECT_FALSE(d.source.textCursor().hasSelection());
    EXPECT_EQ(d.source.textCursor().position(), 3);  // one before where the search started
    EXPECT_EQ(d.dialog.SourceSearchStart, 4);
}

TEST(FindDialog2, SourceLetterCaseAndTheCaretRules) {
    Dialog d;
    d.source.setPlainText(QStringLiteral("<FORM>Доска</form>"));
    d.caretAt(2);
    d.dialog.start(false);
    d.search(QStringLiteral("form"));  // without match case both sides are lowered, Cyrillic too
    // The search starts at the caret, position 2, so it passes the upper-case FORM at 1 and
    // matches the closing tag's form at 13.
    EXPECT_EQ(d.source.textCursor().selectionStart(), 13);
    d.dialog.start(false);  // started again at the caret
    // Starting again takes the caret, which sits after the selection: 13 plus 4.
    EXPECT_EQ(d.dialog.SourceSearchStart, 17);
    d.caretAt(0);
    d.dialog.start(false);
    d.search(QStringLiteral("ДОСКА"));
    EXPECT_EQ(d.source.textCursor().selectedText(), QStringLiteral("Доска"));
    d.caretAt(0);
    d.dialog.start(false);
    d.search(QStringLiteral("ДОСКА"), true);
    EXPECT_EQ(d.boxes.size(), 1);
    EXPECT_EQ(d.source.textCursor().position(), 0);  // searched from 0: the caret goes to the start

    // Started on a selection, the selection is what is looked for.
    QTextCursor form = d.source.document()->find(QStringLiteral("form"), 0, QTextDocument::FindCaseSensitively);
    d.source.setTextCursor(form);
    d.dialog.start(true);
    EXPECT_EQ(d.dialog.findChild<QLineEdit*>(QStringLiteral("FindDialog2Text"))->text(), QStringLiteral("form"));
    // A found cursor's position is the end of its selection, so the next find starts after the
    // selected word.
    EXPECT_EQ(d.dialog.SourceSearchStart, form.position());
}

TEST(FindDialog2, FieldsSelectTheFirstEqualNameAndClose) {
    Dialog d;
    for (const char* name : {"title", "Email", "email", "emails"}) d.rows.appendRow(new QStandardItem(QString::fromUtf8(name)));
    d.tab = FindDialog2::Tab::Fields;
    d.dialog.show();
    d.search(QStringLiteral("EMAIL"));  // letter case does not count unless ticked
    // Row 1 is the first name equal to the text, and a successful find hides the dialog.
    EXPECT_EQ(d.fields.currentIndex().row(), 1);
    EXPECT_FALSE(d.dialog.isVisible());
    d.dialog.show();
    d.search(QStringLiteral("email"), true);
    EXPECT_EQ(d.fields.currentIndex().row(), 2);
    d.dialog.show();
    d.search(QStringLiteral("mail"));  // equal names only
    EXPECT_EQ(d.boxes, QStringList{QStringLiteral("msgFind \"mailmsgFindN")});
    // On a miss the dialog stays open and the current row stays where it was.
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(d.fields.currentIndex().row(), 2);

    d.tab = FindDialog2::Tab::Browser;  // any other tab: nothing
    d.search(QStringLiteral("nothing"));
    EXPECT_EQ(d.boxes.size(), 1);
}

// The search in the page source.
#include "GuiTestMain.h"
#include "app/FindDialog2.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

TEST(FindDialog2, FindsOnFromTheCaretAndTakesTheSelection) {
    QPlainTextEdit source;
    source.setPlainText(QStringLiteral("<form>\r\n<input name=a>\r\n<input name=b>\r\n</form>"));
    FindDialog2 dialog(&source);
    QTextCursor caret = source.textCursor();
    caret.setPosition(8);  // after the first line
    source.setTextCursor(caret);
    dialog.start(false);
    dialog.findChild<QLineEdit*>(QStringLiteral("FindDialog2Text"))->setText(QStringLiteral("input"));
    dialog.findNext();
    EXPECT_EQ(source.textCursor().selectedText(), QStringLiteral("input"));
    const int first = source.textCursor().position();
    dialog.findNext();
    EXPECT_GT(source.textCursor().position(), first);  // the next one, not the same again
    const int second = source.textCursor().position();
    dialog.findNext();  // no further one: the caret stays
    EXPECT_EQ(source.textCursor().position(), second);

    // Started again on a selection, the selection is what is looked for.
    QTextCursor form = source.document()->find(QStringLiteral("form"));
    source.setTextCursor(form);
    dialog.start(true);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("FindDialog2Text"))->text(), QStringLiteral("form"));
    EXPECT_EQ(dialog.SourceSearchStart, form.position());
    dialog.findNext();
    EXPECT_EQ(source.textCursor().selectedText(), QStringLiteral("form"));
    EXPECT_GT(source.textCursor().position(), form.position());  // the closing tag
}

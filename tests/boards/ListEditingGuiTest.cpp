// List editing in the main window: the record forms with their navigators, the boards grid's
// in-place editor and wheel, the commands' keys, and rows of the field list dropped on a
// board's mapping boxes.
#include "GuiTestMain.h"
#include "app/TMainForm.h"
#include "boards/BoardsTab.h"
#include "pageform/FieldListModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Grid column positions that focusCell addresses; they must match the grid's column layout.
enum Column { ID = 0, PRIOR = 1, TITLE = 3, WWWADD = 4, FNOTES = 48, MARK = 49 };

class ListEditingGuiTest : public ::testing::Test {
protected:
    // Each test starts with an empty error log and a main window over a fresh folder. It holds
    // twelve boards, IDs 1 to 12, titled "Доска n" and of type A, resorted by the boards index.
    // The window is shown and tab 1 is current.
    void SetUp() override {
        shownErrors().clear();
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        tab = form->boardsTab();
        grid = tab->grid();
        for (int id = 1; id <= 12; ++id) {
            DbfTable& b = boards();
            b.Append();
            b.SetAsInteger(b.FieldByName(QStringLiteral("ID")), id);
            b.SetAsString(b.FieldByName(QStringLiteral("TITLE")), QStringLiteral("Доска %1").arg(id));
            b.SetAsString(b.FieldByName(QStringLiteral("TYPE")), QStringLiteral("A"));
            b.Post();
        }
        form->boards().ResortTable(boards(), BoardsSchema(), form->boards().boardsIndex(), false, 0);
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        pages()->setCurrentIndex(1);
    }
    DbfTable& boards() { return form->boards().Table1; }
    QTabWidget* pages() { return form->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
    // Finds a child widget by object name; a QLineEdit unless another type is given.
    template <class W = QLineEdit>
    W* box(const char* name) { return form->findChild<W*>(QLatin1StringView(name)); }
    // Reads the stored value of a record by number, so it checks what was posted rather than what
    // a form shows.
    QString stored(int recNo, const char* field) {
        return boards().DisplayTextAt(recNo, boards().FieldByName(QLatin1StringView(field)));
    }
    void focusCell(int row, int column) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
    // Ctrl+F1 switches between the grid and the record form; here it must end on the form.
    void showForm() {
        QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier);
        ASSERT_TRUE(tab->recordForm()->isVisible());
    }
    // Types any text, Cyrillic included, as key presses.
    static void typeText(QWidget* target, const QString& text) {
        // Each character goes as its own KeyPress with no key code and only its text, so any
        // character arrives as typed text.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
    void clickNavigator(const char* button) { tab->navigator()->button(QLatin1StringView(button))->click(); }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    BoardsTab* tab = nullptr;
    ListGrid* grid = nullptr;
};

}  // namespace

TEST_F(ListEditingGuiTest, TheRecordFormShowsAndStoresTheCurrentBoard) {
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(tab->navigator()->isVisible());
    boards().SetRecNo(2);
    showForm();
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(tab->navigator()->isVisible());
    EXPECT_EQ(box<QLabel>("Label31")->text(), QStringLiteral("Заголовок"));
    EXPECT_EQ(box<QLabel>("Label29")->text(), QStringLiteral("ДОСКА ОБЪЯВЛЕНИЙ"));
    auto* type = box<QComboBox>("DBComboBox1");
    // The type box offers four entries.
    EXPECT_EQ(type->count(), 4);
    EXPECT_EQ(type->currentText(), QStringLiteral("A"));  // none of the entries: shown as stored
    EXPECT_EQ(box("DBEdit4")->text(), QStringLiteral("Доска 2"));
    auto* memo = box<QPlainTextEdit>("DBMemo1");
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Typed text is stored by the navigator's move, and the form then shows the next board.
    typeText(box("DBEdit4"), QStringLiteral(" новая"));
    QTest::keyClicks(box("DBEdit6"), QStringLiteral("subject"));
    EXPECT_EQ(stored(2, "TITLE"), QStringLiteral("Доска 2"));  // not yet
    // Next posts the pending edits and then moves. Record 3's FTITLE is empty, so DBEdit6 clears.
    clickNavigator("nbNext");
    EXPECT_EQ(stored(2, "TITLE"), QStringLiteral("Доска 2 новая"));
    EXPECT_EQ(stored(2, "FTITLE"), QStringLiteral("subject"));
    EXPECT_EQ(box("DBEdit4")->text(), QStringLiteral("Доска 3"));
    EXPECT_EQ(box("DBEdit6")->text(), QString());

    // Cancel drops what was typed; post stores it.
    QTest::keyClicks(box("DBEdit5"), QStringLiteral("http://x.example/"));
    // Cancel reloads the field from the record, so the typed address goes.
    clickNavigator("nbCancel");
    EXPECT_EQ(box("DBEdit5")->text(), QString());
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("note"));
    // Setting the combo's text counts as an edit of TYPE and is posted with the memo.
    type->setEditText(QStringLiteral("P"));
    clickNavigator("nbPost");
    EXPECT_EQ(stored(3, "FNOTES"), QStringLiteral("note"));
    EXPECT_EQ(stored(3, "TYPE"), QStringLiteral("P"));

    // Switching tabs stores what was typed; so does going back to the grid.
    QTest::keyClicks(box("DBEdit3"), QStringLiteral("9"));
    // Leaving the tab posts the pending PRIOR.
    pages()->setCurrentIndex(2);
    EXPECT_EQ(stored(3, "PRIOR"), QStringLiteral("9"));
    pages()->setCurrentIndex(1);
    QTest::keyClicks(box("DBEdit3"), QStringLiteral("8"));
    // The second Ctrl+F1 returns to the grid and posts the "8" typed after the stored "9", giving
    // "98".
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(stored(3, "PRIOR"), QStringLiteral("98"));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(ListEditingGuiTest, ATextOutsideTheCodePageIsRefusedAndTheRecordKeepsItsValue) {
    boards().SetRecNo(1);
    showForm();
    box("DBEdit4")->setFocus();
    // A character outside the table's code page makes Post show exactly one error.
    typeText(box("DBEdit4"), QStringLiteral("中"));
    clickNavigator("nbPost");
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_EQ(stored(1, "TITLE"), QStringLiteral("Доска 1"));
    EXPECT_EQ(boards().state(), DbfTable::State::Edit);  // still being edited: nothing typed is lost
    clickNavigator("nbCancel");
    // Cancel shows the stored title again.
    EXPECT_EQ(box("DBEdit4")->text(), QStringLiteral("Доска 1"));
}

TEST_F(ListEditingGuiTest, WhatWasTypedIsStoredWhenTheProgramCloses) {
    boards().SetRecNo(4);
    showForm();
    QTest::keyClicks(box("DBEdit5"), QStringLiteral("http://kept.example/"));
    // Closing posts the pending address. A fresh DbfTable with the same password reads it from the
    // file.
    form->close();
    DbfTable reopened;
    reopened.FileName = form->boards().boardsFile();
    reopened.Password = boards().Password;
    reopened.Open();
    EXPECT_EQ(reopened.DisplayTextAt(4, reopened.FieldByName(QStringLiteral("WWWADD"))), QStringLiteral("http://kept.example/"));
}

TEST_F(ListEditingGuiTest, TheInPlaceEditorOpensStoresAndRefuses) {
    QLineEdit* edit = tab->editor();
    // ID and the notes are not edited in place.
    for (int column : {ID, FNOTES}) {
        focusCell(0, column);
        QTest::keyClick(grid, Qt::Key_A);
        emit grid->doubleClicked(grid->currentIndex());
        EXPECT_FALSE(edit->isVisible()) << column;
    }
    // A letter on a TITLE cell is the editor's whole text; Escape keeps the title, Enter replaces it.
    focusCell(0, TITLE);
    // A printable key opens the editor holding only that character, with the caret after it.
    QTest::keyClicks(grid, QStringLiteral("Z"));
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("Z"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    const QRect cell = grid->visualRect(grid->currentIndex()).translated(grid->viewport()->pos());
    // The editor sits one pixel in from the cell's top left and is one pixel wider and taller, in
    // the grid's parent coordinates.
    EXPECT_EQ(edit->geometry(), QRect(grid->pos() + cell.topLeft() + QPoint(1, 1), cell.size() + QSize(1, 1)));
    // Escape closes without posting.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(stored(1, "TITLE"), QStringLiteral("Доска 1"));
    QTest::keyClicks(grid, QStringLiteral("Z"));
    // Return posts the text and gives focus back to the grid.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(stored(1, "TITLE"), QStringLiteral("Z"));
    EXPECT_TRUE(grid->hasFocus());

    // A control key opens the stored value with its trailing blanks; a megabyte is cut to the field.
    QTest::keyClick(grid, Qt::Key_Return);
    // TITLE is 50 wide, so the stored "Z" comes back padded to 50.
    EXPECT_EQ(edit->text(), QStringLiteral("Z").leftJustified(50, u' '));
    edit->selectAll();
    edit->insert(QString(1 << 20, u'ж'));
    // The editor holds no more than the field's width.
    EXPECT_EQ(edit->text().size(), 50);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(stored(1, "TITLE"), QString(50, u'ж'));

    // A word that is no truth value is refused in MARK; the record keeps its value and the list works on.
    focusCell(0, MARK);
    QTest::keyClicks(grid, QStringLiteral("m"));
    QTest::keyClicks(edit, QStringLiteral("aybe"));  // the field holds one character
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].contains(QStringLiteral("\"m\" is no truth value for MARK"))) << shownErrors()[0].toStdString();
    // The refused value leaves MARK empty and the table back in Browse, not stuck in Edit.
    EXPECT_EQ(stored(1, "MARK"), QString());
    EXPECT_EQ(boards().state(), DbfTable::State::Browse);
    QTest::keyClicks(grid, QStringLiteral("T"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(stored(1, "MARK"), QStringLiteral("T"));
}

TEST_F(ListEditingGuiTest, OneWheelNotchMovesByTheScrollLinesAndOneMore) {
    // Three lines per notch plus one makes each notch move four rows.
    QApplication::setWheelScrollLines(3);
    focusCell(0, TITLE);
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), grid->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
    };
    // A negative delta moves towards the end: row 0 to row 4.
    wheel(-120);  // towards the user: towards the end
    EXPECT_EQ(boards().CurrentRow(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    wheel(60);  // half a notch waits for the other half
    EXPECT_EQ(boards().CurrentRow(), 4);
    // The two halves add up to one notch back, from row 4 to row 0.
    wheel(60);
    EXPECT_EQ(boards().CurrentRow(), 0);
    // A zero delta moves nothing.
    wheel(0);
    EXPECT_EQ(boards().CurrentRow(), 0);
}

TEST_F(ListEditingGuiTest, CommandsOnTheirKeysAndMenus) {
    for (const char* name : {"ActionNotes", "ActionInsDn", "ActionDelCur", "ActionCopyMld", "ActionPasteMld", "ActionCreateMld"})
        EXPECT_TRUE(form->action(QLatin1StringView(name))->isEnabled()) << name;
    focusCell(1, TITLE);
    // Alt+Insert marks the current board, record 2 on row 1.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(stored(2, "MARK"), QStringLiteral("T"));
    // Alt+Backspace deletes the board, and a second press recalls it.
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(boards().IsDeletedAt(2));
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_FALSE(boards().IsDeletedAt(2));

    // Adding a board takes the address box and the window's caption; it becomes current.
    form->findChild<QComboBox*>(QStringLiteral("URLs"))->setEditText(QStringLiteral("http://new.example/"));
    form->setWindowTitle(QStringLiteral("Новая доска"));
    // Ctrl+F2 adds a board from the URLs box and the window caption. It becomes record 13, and the
    // grid's current row points at it.
    QTest::keyClick(grid, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(boards().RecordCount(), 13);
    EXPECT_EQ(boards().RecNo(), 13);
    EXPECT_EQ(stored(13, "TITLE"), QStringLiteral("Новая доска"));
    EXPECT_EQ(grid->currentIndex().data(TableModel::RecNoRole).toInt(), 13);

    // Deleting three selected rows.
    grid->clearSelection();
    for (int row : {0, 2, 4}) grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Ctrl+F3 deletes all three selected rows: 13 - 3 leaves 10 records.
    QTest::keyClick(grid, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(boards().RecordCount(), 10);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(ListEditingGuiTest, FieldListRowsDroppedOnMappingBoxes) {
    auto* list = form->findChild<QTreeView*>(QStringLiteral("LbFields"));
    auto* model = static_cast<FieldListModel*>(list->model());
    // Three fields in the list; the first is selected before the form opens.
    model->setRows({FieldRow{"subject", "text", "INPUT", {}, {}}, FieldRow{"body", "textarea", "TEXTAREA", {}, {}},
                    FieldRow{"price", "text", "INPUT", {}, {}}});
    list->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    boards().SetRecNo(5);
    showForm();
    QLineEdit* ftitle = box("DBEdit6");
    // Drag data from the list's model for its first row, reused for every drop below.
    std::unique_ptr<QMimeData> row(model->mimeData({model->index(0, 0)}));
    QMimeData text;
    text.setText(QStringLiteral("from elsewhere"));
    // Sends DragEnter, and only if it is accepted, Drop. Returns whether the target accepted.
    auto drag = [&](QWidget* target, const QMimeData* data, QPoint at = QPoint(5, 5)) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return true;
    };
    // A mapping box does not take plain text.
    EXPECT_FALSE(drag(ftitle, &text));
    EXPECT_EQ(ftitle->text(), QString());
    EXPECT_FALSE(drag(box("DBEdit4"), row.get()));  // the board's own data takes no names
    EXPECT_TRUE(drag(ftitle, row.get()));
    EXPECT_EQ(stored(5, "FTITLE"), QStringLiteral("subject"));  // stored at once
    EXPECT_EQ(ftitle->text(), QStringLiteral("subject"));
    // With the third row selected, the same drag data stores "price": the box takes the name from
    // the list's selection, not from the dragged row.
    list->selectionModel()->select(model->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(drag(box("DBEdit38"), row.get()));
    EXPECT_EQ(stored(5, "BTSUBMIT"), QStringLiteral("price"));

    // Within the list: the third row dropped on the first goes to the top.
    pages()->setCurrentIndex(0);
    auto* fieldsTabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    fieldsTabs->setCurrentWidget(list);
    // Lets pending events run so the shown list's rows have geometry before the drop at a row's
    // centre.
    QTest::qWait(10);
    EXPECT_TRUE(drag(list->viewport(), &text));  // the list takes every drag, and moves only its own rows
    EXPECT_EQ(model->rows()[0].Name, QStringLiteral("subject"));
    // The selected third row moves above the first, where the drop lands.
    EXPECT_TRUE(drag(list->viewport(), row.get(), list->visualRect(model->index(0, 0)).center()));
    EXPECT_EQ(model->rows()[0].Name, QStringLiteral("price"));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

/*
 * Drives the main window's boards grid through a fixture that opens a fresh window over a
 * temporary folder and appends board records straight into its first table. The tests cover
 * several things: the grid's columns and headers, how a padded address and a memo cell are shown,
 * and the status panels after an idle refresh. They also cover the order in which cell colour
 * rules are chosen. Finally, they check what opening a list in another folder stores, what a
 * restart finds, and how a damaged boards file is handled. Each test sees only the error messages
 * collected since SetUp cleared them.
 */
#include "GuiTestMain.h"
#include "app/TMainForm.h"
#include "boards/ListGrid.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"

#include <QAction>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ListGridTest : public ::testing::Test {
protected:
    // The collected errors are cleared before the window is built, so a test counts only the
    // messages that its own start and actions produce.
    void SetUp() override {
        shownErrors().clear();
        form = open(dir.path());
    }
    // Kept apart from SetUp so a test can drop the window and start a new one over the same
    // settings folder, as the folder test does to check a restart.
    std::unique_ptr<TMainForm> open(const QString& folder) {
        const StartOptions options = TestStartOptions(folder);
        return std::make_unique<TMainForm>(options);
    }
    // Appends and posts one board with only ID, WWWADD and MARK set; the tests refresh the grid's
    // model afterwards before they read it.
    void addBoard(int id, const char* www, bool mark) {
        DbfTable& t = form->boards().Table1;
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), id);
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QString::fromUtf8(www));
        t.SetAsBoolean(t.FieldByName(QStringLiteral("MARK")), mark);
        t.Post();
    }
    // Declared before `form`, so the window is destroyed first while its folder still exists.
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};

}  // namespace

TEST_F(ListGridTest, StartUpOpensBothListsAndShowsThem) {
    ListGrid* grid = form->grid1();
    EXPECT_EQ(grid->model()->columnCount(), 50);
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("САЙТ ДОСКИ"));
    EXPECT_EQ(form->grid2()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ДАТА ПОДАЧИ"));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);

    // The trailing blanks are stored with the address; cell (0,4) and status panel 0 are expected
    // to show it without them.
    addBoard(7, "http://board.example/post   ", false);
    grid->listModel()->refresh();
    grid->showCurrent(1);
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("http://board.example/post"));
    EXPECT_EQ(grid->model()->index(0, 48).data().toString(), QStringLiteral("(memo)"));
    // The status panels are read only after the idle refresh; with one board added, panels 1 and 2
    // both read 1.
    form->IdleRefresh();
    EXPECT_EQ(form->StatusText(0), QStringLiteral("http://board.example/post"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("1"));
    EXPECT_EQ(form->StatusText(2), QStringLiteral("1"));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(ListGridTest, ColourRulesInTheirOrder) {
    // The cases below take rows 0, 1 and 2 to be boards 1, 2 and 3.
    addBoard(1, "a", false);
    addBoard(2, "b", true);
    addBoard(3, "c", true);
    DbfTable& t = form->boards().Table1;
    // Record 3 was marked and is now deleted, so row 2 meets both rules and the expected red shows
    // the deleted rule chosen over the teal of a marked row.
    t.SetRecNo(3);
    t.Delete();
    form->boards().ResortTable(t, BoardsSchema(), form->boards().boardsIndex(), false, -1);
    // Column 5 becomes the sort column, the one painted yellow.
    form->boards().state.SortField = 5;
    ListGrid* grid = form->grid1();
    grid->listModel()->refresh();
    form->show();
    // Colours that depend on keyboard focus need an active window, so the test waits for it before
    // focusing the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();
    // With the grid focused, cell (2,7) becomes current, which is the case that turns it green.
    grid->setCurrentIndex(grid->model()->index(2, 7));

    // The tooltip base colour comes from the platform palette, so it is read at run time rather
    // than written as a fixed value.
    const QColor tooltip = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor cream(255, 251, 240), yellow(255, 255, 0), teal(0, 128, 128), red(255, 0, 0), blue(0, 0, 255),
        green(0, 128, 0);
    // Each case is one cell; `none` means coloursFor returns no value at all for it.
    const struct {
        int row, column;
        QColor background, text;
        bool none;
    } cases[] = {
        {0, 0, tooltip, Qt::black, false},  // ID
        {0, 3, cream, Qt::black, false},    // TITLE
        {0, 4, cream, Qt::black, false},    // WWWADD
        {0, 5, yellow, Qt::black, false},   // the sort column
        {0, 6, {}, {}, true},               // nothing applies
        {1, 4, teal, Qt::white, false},     // marked
        {2, 4, red, Qt::white, false},      // marked and deleted: red
        {2, 7, green, Qt::white, false},    // the focused cell of it: green
    };
    for (const auto& c : cases) {
        const auto colours = grid->gridDelegate()->coloursFor(grid->model()->index(c.row, c.column));
        if (c.none) {
            EXPECT_FALSE(colours.has_value()) << c.row << "," << c.column;
            continue;
        }
        ASSERT_TRUE(colours.has_value()) << c.row << "," << c.column;
        EXPECT_EQ(colours->background, c.background) << c.row << "," << c.column;
        EXPECT_EQ(colours->text, c.text) << c.row << "," << c.column;
    }
    // Without the focus the current cell is only selected: blue.
    form->findChild<QWidget*>(QStringLiteral("URLs"))->setFocus();
    // Once the focus moves to another widget, (2,7) is still current but shows blue rather than
    // green, even on the deleted row; the report grid keeps a deleted row red instead.
    EXPECT_EQ(grid->gridDelegate()->coloursFor(grid->model()->index(2, 7))->background, blue);
    Q_UNUSED(green);

    // The focused cell is tracked.
    grid->setFocus();
    // Making (1,9) current records column 9 as FocusedField and moves the table to the record of
    // row 1, number 2.
    grid->setCurrentIndex(grid->model()->index(1, 9));
    EXPECT_EQ(form->boards().state.FocusedField, 9);
    EXPECT_EQ(t.RecNo(), 2);  // and its row is the table's current record
}

TEST_F(ListGridTest, OpenListOfAnotherFolder) {
    QTemporaryDir other;
    // The folder dialog is replaced by a callback, so the action picks `other` without showing
    // anything.
    form->chooseFolder = [&] { return other.path(); };
    form->action(QStringLiteral("ActionListOpen"))->trigger();
    // The data folder is kept with a trailing slash, and the PATH/DBF setting read after close
    // carries the same form.
    EXPECT_EQ(form->folders.dataFolder, other.path() + u'/');
    EXPECT_EQ(form->pickLists.category, other.path() + QStringLiteral("/category.ini"));
    // The folder was empty, so these table files exist only because opening the list created them.
    EXPECT_TRUE(QFile::exists(other.filePath(QStringLiteral("adcaster.dbf"))));
    EXPECT_TRUE(QFile::exists(other.filePath(QStringLiteral("advertis.dbt"))));
    EXPECT_TRUE(form->boards().Table1.Active());
    // The settings file in the program folder is read only after the window is closed.
    form->close();
    EXPECT_EQ(IniFile(dir.filePath(QStringLiteral("adcaster.ini"))).readString(QStringLiteral("PATH"), QStringLiteral("DBF"), {}),
              other.path() + u'/');
    form.reset();
    // The next start finds the tables there.
    form = open(dir.path());
    EXPECT_EQ(form->folders.dataFolder, other.path() + u'/');

    // A damaged boards file there is reported and left alone; the report still opens.
    form.reset();
    // The boards table is overwritten with a few bytes that are no table; the next start must
    // report one error naming that file, leave Table1 closed and still open Table2 with an empty
    // grid.
    writeFileSafely(other.filePath(QStringLiteral("adcaster.dbf")), "garbage");
    form = open(dir.path());
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].contains(other.filePath(QStringLiteral("adcaster.dbf"))));
    EXPECT_FALSE(form->boards().Table1.Active());
    EXPECT_TRUE(form->boards().Table2.Active());
    EXPECT_EQ(form->grid1()->model()->rowCount(), 0);
}

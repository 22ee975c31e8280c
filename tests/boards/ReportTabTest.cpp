// The tab of the report in the main window: the filter by board, the colours and the editor
// over the focused cell.
#include "GuiTestMain.h"
#include "app/TMainForm.h"
#include "boards/ReportTab.h"

#include <QApplication>
#include <QDate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Column numbers of the report grid used by the cases; ID and FNOTES are the two columns that
// refuse the editor.
enum Column { ID = 0, DATEBEG = 1, DATEEND = 2, NAME = 3, URL = 4, FNOTES = 5 };

class ReportTabTest : public ::testing::Test {
protected:
    // Boards 7 and 12 are added in that order, so board record 1 is 7 and record 2 is 12. Then
    // three postings follow as report records 1 to 3, for boards 12, 7 and 12.
    void SetUp() override {
        shownErrors().clear();
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        tab = form->findChild<ReportTab*>();
        ASSERT_TRUE(tab);
        grid = form->grid2();
        for (int id : {7, 12}) {
            DbfTable& b = form->boards().Table1;
            b.Append();
            b.SetAsInteger(b.FieldByName(QStringLiteral("ID")), id);
            b.Post();
        }
        // Two postings of board 12, one of board 7.
        for (const auto& [id, name] : {std::pair{12, "Продам велосипед"}, {7, "Куплю лодку"}, {12, "Сдам гараж"}}) {
            DbfTable& r = report();
            r.Append();
            r.SetAsInteger(r.FieldByName(QStringLiteral("ID")), id);
            r.SetAsDateTime(r.FieldByName(QStringLiteral("DATEBEG")), QDate(2026, 12, 1));
            r.SetAsString(r.FieldByName(QStringLiteral("NAME")), QString::fromUtf8(name));
            r.SetAsString(r.FieldByName(QStringLiteral("URL")), QStringLiteral("http://board.example/ad"));
            r.Post();
        }
        // The editor and the focus colours depend on keyboard focus, which needs an active window.
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    DbfTable& report() { return form->boards().Table2; }
    QTabWidget* pages() { return form->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }

    // The report filter is applied on entering page 2. Going through page 1 makes each call a real
    // change of tab even when page 2 is already current, since setting the same index again emits
    // no change.
    void enterTabWithBoard(int recNo) {
        pages()->setCurrentIndex(1);
        form->boards().Table1.SetRecNo(recNo);
        pages()->setCurrentIndex(2);
    }
    QStringList visibleNames() {
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row) names << grid->model()->index(row, NAME).data().toString();
        return names;
    }
    // Focus is given first so that the new current cell counts as the focused one.
    void focusCell(int row, int column) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
    // The single click makes the cell current under the pointer before the double click. The wait
    // afterwards keeps the next test click from being read as a second double click.
    void doubleClickCurrent() {
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(QApplication::doubleClickInterval());  // the next click is no part of this one
    }
    // Reads the report's current record by the schema's field name, so the text comes back as
    // stored, with padding and dates in yyyyMMdd form.
    QString stored(int column) {
        const int field = report().FieldIndex(QLatin1StringView(ReportSchema()[column].name));
        return report().AsString(field);
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    ReportTab* tab = nullptr;
    ListGrid* grid = nullptr;
};

}  // namespace

TEST_F(ReportTabTest, EnteringTheTabListsThePostingsOfTheCurrentBoard) {
    enterTabWithBoard(2);  // board 12
    // The filter compares the board ID as quoted text.
    EXPECT_EQ(report().Filter(), QStringLiteral("ID=\"12\""));
    EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("Продам велосипед"), QStringLiteral("Сдам гараж")}));
    // Dates are shown as dd.MM.yyyy.
    EXPECT_EQ(grid->model()->index(0, DATEBEG).data().toString(), QStringLiteral("01.12.2026"));

    enterTabWithBoard(1);  // board 7
    EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("Куплю лодку")});

    // A board list without a current record filters to no board at all.
    form->boards().Table1.Close();
    pages()->setCurrentIndex(1);
    pages()->setCurrentIndex(2);
    EXPECT_TRUE(visibleNames().isEmpty());
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(ReportTabTest, ColourRulesInTheirOrder) {
    enterTabWithBoard(2);
    // With board 12 shown, report record 3 is row 1, so deleting it puts a deleted row beside a
    // live row 0.
    report().SetRecNo(3);
    report().Delete();
    grid->listModel()->refresh();
    // ReportSortField chooses the column painted yellow.
    form->boards().state.ReportSortField = NAME;
    // URL of row 0 becomes the focused cell, the green case.
    focusCell(0, URL);

    const QColor tooltip = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor yellow(255, 255, 0), blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0);
    const struct {
        int row, column;
        QColor background, text;
    } cases[] = {
        {0, ID, tooltip, Qt::black},
        {0, NAME, yellow, Qt::black},  // the sort column
        {0, URL, green, Qt::white},    // the focused cell
        {1, ID, red, Qt::white},       // a deleted row is red over every other rule...
        {1, NAME, red, Qt::white},
    };
    for (const auto& c : cases) {
        const auto colours = grid->gridDelegate()->coloursFor(grid->model()->index(c.row, c.column));
        ASSERT_TRUE(colours.has_value()) << c.row << "," << c.column;
        EXPECT_EQ(colours->background, c.background) << c.row << "," << c.column;
        EXPECT_EQ(colours->text, c.text) << c.row << "," << c.column;
    }
    // DATEEND on the live row matches no rule, so no colours are returned.
    EXPECT_FALSE(grid->gridDelegate()->coloursFor(grid->model()->index(0, DATEEND)).has_value());
    // ...even where it is selected; the focused cell stays green.
    focusCell(1, DATEEND);
    form->findChild<QWidget*>(QStringLiteral("URLs"))->setFocus();
    EXPECT_EQ(grid->gridDelegate()->coloursFor(grid->model()->index(1, DATEEND))->background, red);
    // On the live row, the same unfocused current cell is blue.
    focusCell(0, DATEEND);
    form->findChild<QWidget*>(QStringLiteral("URLs"))->setFocus();
    EXPECT_EQ(grid->gridDelegate()->coloursFor(grid->model()->index(0, DATEEND))->background, blue);
    // With focus back in the grid, the current cell is green even on the deleted row, and
    // ReportFocusedField follows it.
    focusCell(1, DATEEND);
    EXPECT_EQ(grid->gridDelegate()->coloursFor(grid->model()->index(1, DATEEND))->background, green);
    EXPECT_EQ(form->boards().state.ReportFocusedField, DATEEND);
}

TEST_F(ReportTabTest, EditorOpensOverTheFocusedCellExceptOnIdAndNotes) {
    enterTabWithBoard(2);
    QLineEdit* edit = tab->editor();
    // On ID and FNOTES, neither the double click nor a typed key may open the editor.
    for (int column : {ID, FNOTES}) {
        focusCell(0, column);
        doubleClickCurrent();
        QTest::keyClick(grid, Qt::Key_A);
        EXPECT_FALSE(edit->isVisible()) << column;
    }

    focusCell(1, NAME);
    doubleClickCurrent();
    ASSERT_TRUE(edit->isVisible());
    // The editor shows the value untrimmed: NAME is stored padded with blanks to 80 characters.
    // Nothing is selected, so typing does not replace the value.
    EXPECT_EQ(edit->text(), QStringLiteral("Сдам гараж").leftJustified(80, u' '));  // as stored
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_TRUE(edit->hasFocus());
    // The cell rectangle is in viewport coordinates; it is moved by the viewport's offset inside
    // the grid and then by the grid's position. The editor sits one pixel inside that rectangle
    // and is one pixel larger each way.
    const QRect cell = grid->visualRect(grid->currentIndex()).translated(grid->viewport()->pos());
    EXPECT_EQ(edit->geometry(), QRect(grid->pos() + cell.topLeft() + QPoint(1, 1), cell.size() + QSize(1, 1)));

    // Enter stores the edit on the row where the editor was opened.
    edit->setText(QStringLiteral("Сдам гараж в центре"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(grid->hasFocus());
    // The table stays on record 3, the record of row 1 where the edit began.
    EXPECT_EQ(report().RecNo(), 3);
    EXPECT_EQ(stored(NAME).trimmed(), QStringLiteral("Сдам гараж в центре"));

    // Enter in the grid opens the editor with the value as stored.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(edit->text().trimmed(), QStringLiteral("Сдам гараж в центре"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(ReportTabTest, TypingStartsAnEditThatEscDrops) {
    enterTabWithBoard(2);
    QLineEdit* edit = tab->editor();
    focusCell(0, URL);
    // A printable key on an editable cell opens the editor holding just that character, with the
    // cursor after it.
    QTest::keyClicks(grid, QStringLiteral("h"));
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("h"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClicks(edit, QStringLiteral("ttp://x"));
    EXPECT_EQ(edit->text(), QStringLiteral("http://x"));
    // Escape hides the editor and the stored URL keeps its old value.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(stored(URL).trimmed(), QStringLiteral("http://board.example/ad"));

    // Leaving the editor by a click elsewhere stores it.
    QTest::keyClicks(grid, QStringLiteral("w"));
    form->findChild<QWidget*>(QStringLiteral("URLs"))->setFocus();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(stored(URL).trimmed(), QStringLiteral("w"));
}

TEST_F(ReportTabTest, DatesAreCheckedAndATextThatIsNoDateIsNotStored) {
    enterTabWithBoard(2);
    QLineEdit* edit = tab->editor();
    // The cases run in order on one record, each reopening the editor with Enter on DATEEND of row
    // 0. A refused text therefore leaves the date that the first case stored, and an empty text
    // stores eight blanks.
    const struct {
        const char* typed;
        const char* stored;  // yyyyMMdd, blank when empty
        bool error;
    } cases[] = {
        {"31.12.2026", "20261231", false},
        {"32.13.2026", "20261231", true},  // refused: the last good date stays
        {"завтра", "20261231", true},
        {"", "        ", false},
    };
    for (const auto& c : cases) {
        shownErrors().clear();
        focusCell(0, DATEEND);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(edit->isVisible()) << c.typed;
        edit->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(edit->isVisible()) << c.typed;
        // A refused text shows exactly one error and still ends with the table in Browse state,
        // not in an unfinished edit.
        EXPECT_EQ(shownErrors().size(), c.error ? 1 : 0) << c.typed;
        EXPECT_EQ(report().state(), DbfTable::State::Browse) << c.typed;
        EXPECT_EQ(stored(DATEEND), QLatin1StringView(c.stored)) << c.typed;
    }
}

TEST_F(ReportTabTest, AnEditStaysWithItsRowWhileARunAddsRows) {
    enterTabWithBoard(2);
    QLineEdit* edit = tab->editor();
    // Row 0 under board 12 is report record 1.
    focusCell(0, NAME);  // record 1
    QTest::keyClicks(grid, QStringLiteral("Z"));
    ASSERT_TRUE(edit->isVisible());
    // A posting finishes meanwhile: its row becomes the table's current record.
    DbfTable& r = report();
    // Appending and posting moves the table to the new record 4 while the editor is still open.
    r.Append();
    r.SetAsInteger(r.FieldByName(QStringLiteral("ID")), 12);
    r.SetAsString(r.FieldByName(QStringLiteral("NAME")), QStringLiteral("Новая"));
    r.Post();
    // The commit goes to record 1, where the edit began, not to the current record 4.
    QTest::keyClick(edit, Qt::Key_Return);
    const int name = r.FieldByName(QStringLiteral("NAME"));
    EXPECT_EQ(r.ValueAt(1, name).trimmed(), QStringLiteral("Z"));
    EXPECT_EQ(r.ValueAt(4, name).trimmed(), QStringLiteral("Новая"));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// Finding, sorting and filtering the lists from the main window, on a small boards table.
#include "GuiTestMain.h"
#include "app/TMainForm.h"
#include "boards/FindDialog1.h"
#include "boards/ListGrid.h"
#include "boards/TfFilters.h"
#include "core/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FindSortFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        shownErrors().clear();
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        form->show();
        DbfTable& t = form->boards().Table1;
        const struct {
            int id;
            const char *prior, *title, *address;
        } boards[] = {
            {1, "5", "Доска Москва", "http://a.example/"},
            {2, "3", "Другое", "http://www.a.example/"},
            {3, "5", "Москва", "http://b.example/"},
        };
        for (const auto& b : boards) {
            t.Append();
            t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), b.id);
            t.SetAsString(t.FieldByName(QStringLiteral("PRIOR")), QString::fromUtf8(b.prior));
            t.SetAsString(t.FieldByName(QStringLiteral("TITLE")), QString::fromUtf8(b.title));
            t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QString::fromUtf8(b.address));
            t.Post();
        }
        // In record order, the first board current.
        tabs()->setCurrentIndex(1);
        // With PRIOR both sorted and focused, the next sort command takes its switch-off branch,
        // so every test starts from record order.
        form->boards().state.SortField = 1;
        form->boards().state.FocusedField = 1;  // the sort column: sorting it again switches sorting off
        act("ActionSortUp");
        t.First();
        // Makes grid row 0 show the first record as current.
        grid()->showCurrent(0);
    }
    void TearDown() override { form.reset(); }
    void act(const char* name) { form->action(QLatin1StringView(name))->trigger(); }
    QTabWidget* tabs() { return form->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
    ListGrid* grid() { return form->grid1(); }
    // Makes a cell of the boards grid the focused one.
    void focusCell(int row, int column) {
        grid()->setFocus();
        // The grid must hold the focus, because ActionFind opens its dialog only from there.
        grid()->setCurrentIndex(grid()->model()->index(row, column));
    }
    int currentId() { return form->boards().Table1.AsInteger(form->boards().Table1.FieldByName(QStringLiteral("ID"))); }
    QStringList shownIds() {
        QStringList out;
        // Column 0 holds the ID; trimming removes any padding in the cell text.
        for (int row = 0; row < grid()->model()->rowCount(); ++row) out << grid()->model()->index(row, 0).data().toString().trimmed();
        return out;
    }
    template <class W>
    W* child(QWidget* in, const char* name) {
        return in->findChild<W*>(QLatin1StringView(name));
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};

// Each list command exists, is enabled and carries its shortcut.
TEST_F(FindSortFilterTest, TheCommandsAreThereAndEnabled) {
    const struct {
        const char *name, *key;
    } actions[] = {{"ActionFind", "Ctrl+F4"}, {"ActionSortUp", "Ctrl+F5"}, {"ActionSortDn", "Ctrl+F6"},
                   {"ActionFilter", "Ctrl+F7"}, {"ActionForm", "F8"}};
    for (const auto& a : actions) {
        QAction* action = form->action(QLatin1StringView(a.name));
        EXPECT_TRUE(action->isEnabled()) << a.name;
        EXPECT_EQ(action->shortcut().toString(), QLatin1StringView(a.key)) << a.name;
    }
}

TEST_F(FindSortFilterTest, FindWorksOnlyFromTheGridAndSearchesTheColumnFocusedThen) {
    auto* dialog = form->findChild<FindDialog1*>(QStringLiteral("FindDialog1"));
    ASSERT_NE(dialog, nullptr);
    form->findChild<QWidget*>(QStringLiteral("URLs"))->setFocus();
    act("ActionFind");
    EXPECT_FALSE(dialog->isVisible());  // the grid does not have the focus

    focusCell(0, 3);  // TITLE
    act("ActionFind");
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(child<QRadioButton>(dialog, "FindDialog1Down")->isChecked());
    focusCell(0, 4);  // another column now: the search stays on the title
    dialog->setText(QStringLiteral("москва"));
    QTest::mouseClick(child<QPushButton>(dialog, "FindDialog1Find"), Qt::LeftButton);
    // Board 3 is found rather than the current board 1. The status text and SearchField are
    // printed to help read a failure.
    EXPECT_EQ(currentId(), 3) << form->StatusText(2).toStdString() << " " << form->boards().state.SearchField;
    EXPECT_EQ(grid()->currentIndex().column(), 3);
    // Status panel 2 shows the searched text and whether it was found.
    EXPECT_EQ(form->StatusText(2), QStringLiteral("Поиск:  \"москва\" - удачный"));
    QTest::mouseClick(child<QPushButton>(dialog, "FindDialog1Find"), Qt::LeftButton);
    EXPECT_EQ(currentId(), 3);  // nothing further down: the last board stays
    EXPECT_EQ(form->StatusText(2), QStringLiteral("Поиск:  \"москва\" - неудачный"));

    // Closed and opened again, the dialog keeps its text and options.
    child<QCheckBox>(dialog, "FindDialog1Word")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(dialog, "FindDialog1Close"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    focusCell(0, 3);
    act("ActionFind");
    EXPECT_EQ(dialog->text(), QStringLiteral("москва"));
    EXPECT_TRUE(dialog->options().wholeWord);
}

TEST_F(FindSortFilterTest, SortingOnTheBoardsAndTheReportTabs) {
    focusCell(0, 1);  // PRIOR
    // Descending by priority puts boards 1 and 3 (priority 5) before board 2, with the tie kept in
    // record order.
    act("ActionSortDn");
    EXPECT_EQ(form->boards().state.SortField, 1);
    EXPECT_EQ(shownIds(), (QStringList{"1", "3", "2"}));
    act("ActionSortUp");  // the sort column again: record order
    EXPECT_EQ(form->boards().state.SortField, -1);
    EXPECT_EQ(shownIds(), (QStringList{"1", "2", "3"}));
    // With sorting off, the focused PRIOR column is sorted again: board 2 (priority 3) first, then
    // boards 1 and 3 in record order, with SortDescending expected set.
    act("ActionSortUp");
    EXPECT_EQ(shownIds(), (QStringList{"2", "1", "3"}));
    EXPECT_TRUE(form->boards().state.SortDescending);

    tabs()->setCurrentIndex(0);  // the advertisement: nothing
    form->boards().state.FocusedField = 3;
    act("ActionSortUp");
    // The board sort field is left as it was.
    EXPECT_EQ(form->boards().state.SortField, 1);

    tabs()->setCurrentIndex(2);
    form->boards().state.ReportFocusedField = 2;
    act("ActionSortUp");
    // The report tab sorts by its own focused column and leaves the board sort alone.
    EXPECT_EQ(form->boards().state.ReportSortField, 2);
    EXPECT_EQ(form->boards().state.SortField, 1);
}

TEST_F(FindSortFilterTest, FilterWindowAndTheStateItLeaves) {
    auto* filters = form->findChild<TfFilters*>(QStringLiteral("fFilters"));
    ASSERT_NE(filters, nullptr);
    // Answers the modal window once it shows: chooses an item, types its text, presses a button.
    const auto answer = [&](const char* item, const char* edit, const QString& text, const char* button) {
        // The zero-delay timer fires inside the modal window's event loop, after act has opened
        // the window, so the answer reaches an open window.
        QTimer::singleShot(0, filters, [=, this] {
            child<QRadioButton>(filters, item)->setChecked(true);
            child<QLineEdit>(filters, edit)->setText(text);
            QTest::mouseClick(child<QPushButton>(filters, button), Qt::LeftButton);
        });
        act("ActionFilter");
    };
    answer("RadioGroup1Item2", "Edit2", QStringLiteral("http://a"), "Button1");
    EXPECT_EQ(shownIds(), QStringList{"1"});
    EXPECT_EQ(form->boards().state.FilterExpression, QStringLiteral("WWWADD=\"http://a*\""));
    EXPECT_EQ(child<QPushButton>(filters, "Button1")->text(), QStringLiteral("Фильтр"));
    EXPECT_EQ(child<QRadioButton>(filters, "RadioGroup1Item2")->text(), QStringLiteral("Сайт"));

    // "Close" after a new text: the list stays; saving the settings stores the text with mode 0.
    answer("RadioGroup1Item3", "Edit3", QStringLiteral("Мос"), "Button3");
    EXPECT_EQ(shownIds(), QStringList{"1"});
    act("mnSaveSetup");
    IniFile saved(dir.filePath(QStringLiteral("adcaster.ini")));
    // The saved expression is built from the Edit3 text with a trailing wildcard, in the same form
    // as the site filter.
    EXPECT_EQ(saved.readString(QStringLiteral("FILTER"), QStringLiteral("STRING"), {}), QStringLiteral("TITLE=\"Мос*\""));
    EXPECT_EQ(saved.readString(QStringLiteral("FILTER"), QStringLiteral("NUMBER"), {}), QStringLiteral("0"));
    EXPECT_EQ(child<QLineEdit>(filters, "Edit2")->text(), QStringLiteral("http://a"));  // the window keeps its texts

    answer("RadioGroup1Item1", "Edit1", QStringLiteral(" "), "Button1");  // an empty box: all boards
    EXPECT_EQ(shownIds(), (QStringList{"1", "2", "3"}));
    // A blank text shows every board and leaves FilterMode at 2.
    EXPECT_EQ(form->boards().state.FilterMode, 2);

    tabs()->setCurrentIndex(2);  // the report tab: no filter window
    act("ActionFilter");
    // The report tab opens no filter window, and no error was shown during the whole test.
    EXPECT_FALSE(filters->isVisible());
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

}  // namespace

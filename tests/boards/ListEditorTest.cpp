/*
 * ListEditor is exercised against a real BoardsList kept in a temporary folder and a FakeWindow
 * that answers the editor's questions from a queue and logs what it is told. Each test drives one
 * group of commands: adding boards and report rows, deleting and packing, marks, mapping templates
 * and the clear buttons. It then reads Table1 and Table2 directly to check ids, record order,
 * shown text and the window's log. SetUp opens both tables with an identity message function, so
 * every expected caption or status is a message key such as msgAdd. Some tests close and reopen
 * the boards file to start from an empty table or to see what was written.
 */
#include "boards/ListEditor.h"
#include "core/AppError.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers the questions from a list (OK when it runs out) and keeps what the window was told.
class FakeWindow : public ListWindow {
public:
    // Queue of replies for Ask, used from the front. An empty queue means yes, so tests fill it
    // only where a No is wanted.
    QList<bool> answers;
    // With the identity message function, the entries read like "msgStr: msgAdd", caption first.
    QStringList asked;  // caption: text
    QStringList statuses;
    // The second argument of each SetListEnabled call, in order. A delete is expected to log false
    // then true, even when it throws.
    QList<bool> enabled;
    // Counters that let a test check that the gauge is hidden as often as it is shown.
    int gaugeShown = 0, gaugeHidden = 0, recordFormShown = 0;

    bool Ask(const QString& text, const QString& caption) override {
        asked << caption + QStringLiteral(": ") + text;
        // Because of the short-circuit, takeFirst runs only when the queue is not empty.
        return answers.isEmpty() || answers.takeFirst();
    }
    void Status(int, const QString& text) override { statuses << text; }
    void ShowGauge(int) override { ++gaugeShown; }
    void GaugePosition(int) override {}
    void HideGauge() override { ++gaugeHidden; }
    void LetEventsRun() override {}
    void SetListEnabled(bool, bool on) override { enabled << on; }
    void ShowBoardsRecordForm() override { ++recordFormShown; }

    // Decides which list the editor's commands act on; ShownList reports it back.
    Shown shown = Shown::Boards;
    // Indexed by the bool passed to SelectedRecords: element 0 for the boards grid, element 1 for
    // the report grid.
    QList<int> selected[2];  // in the boards grid, in the report grid
    QList<bool> formsToggled;  // true: the report's
    Shown ShownList() const override { return shown; }
    QList<int> SelectedRecords(bool report) const override { return selected[report]; }
    void ToggleRecordForm(bool report) override { formsToggled << report; }
};

class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        lists.dataFolder = dir.path() + u'/';
        lists.setPasswords(QStringLiteral("Qw7rTz2mPx9vLb4"), QStringLiteral("Vn3sYe8cWq1uRa6"));
        // Messages come back as their keys, so expectations compare keys rather than translated
        // text.
        lists.message = [](const QString& key) { return key; };
        lists.OpenBoth();
    }
    DbfTable& t() { return lists.Table1; }
    int field(const char* name) { return t().FieldByName(QLatin1StringView(name)); }
    void addBoard(int id, const QString& www = {}, const QString& ftitle = {}) {
        t().Append();
        t().SetAsInteger(field("ID"), id);
        t().SetAsString(field("WWWADD"), www);
        t().SetAsString(field("FTITLE"), ftitle);
        t().Post();
    }
    QString value(const char* name) { return t().AsString(field(name)); }
    QString shown(const char* name) { return t().DisplayText(field(name)); }
    int currentId() { return t().AsInteger(field("ID")); }
    // Walks record numbers 1 to RecordCount through DisplayTextAt, so the list follows record
    // numbers, which is the file's order, rather than the grid's order.
    QList<int> idsInFileOrder() {
        QList<int> ids;
        for (int r = 1; r <= t().RecordCount(); ++r) ids << t().DisplayTextAt(r, field("ID")).toInt();
        return ids;
    }

    // Declared before lists, so the folder exists when the tables open and is removed only after
    // lists is destroyed.
    QTemporaryDir dir;
    BoardsList lists;
    FakeWindow window;
    // Members initialise in declaration order, so the editor is built after the lists and the
    // window it is given.
    ListEditor editor{lists, window};
};

}  // namespace

TEST_F(ListEditorTest, NewIdFollowsTheLastRecordUnlessItsNumberIsTaken) {
    struct Case {
        QList<int> ids;  // in record-number order
        int deletedRecNo;  // 0: none
        int expected;
    };
    // Each case gives the ids in record order and the record to mark deleted. For {3,4,3} the last
    // id is 3, but 4 is taken, so the highest (4) plus one gives 5. For {2,1}, 2 is taken, giving
    // 3. For {1,9,2} with record 2 (id 9) marked, the last id is 2 and 3 is free, giving 3.
    const Case cases[] = {
        {{}, 0, 1},
        {{1, 2, 3}, 0, 4},
        {{1, 5, 3}, 0, 4},     // 4 is free: the last record's number rules
        {{3, 4, 3}, 0, 5},     // 4 is taken: one more than the highest
        {{2, 1}, 0, 3},
        {{1, 2, 3}, 3, 4},     // a record marked deleted still counts
        {{1, 9, 2}, 2, 3},
    };
    for (const Case& c : cases) {
        // Closing, removing the file and reopening gives each case an empty boards table, which
        // the empty case's expected 1 relies on.
        lists.Table1.Close();
        QFile::remove(lists.boardsFile());
        lists.OpenBoth();
        for (int id : c.ids) addBoard(id);
        if (c.deletedRecNo) {
            t().SetRecNo(c.deletedRecNo);
            t().Delete();
        }
        // The streamed size only labels a failing case.
        EXPECT_EQ(ListEditor::NewId(t()), c.expected) << c.ids.size();
    }
}

TEST_F(ListEditorTest, AddingABoardAsksAndTakesTheAddressAsTyped) {
    // The first board of an empty list gets 1, the next 2 even while a filter hides the first.
    editor.InsertBoard(QStringLiteral("http://one.example/"), QStringLiteral("Доска один"));
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(shown("TITLE"), QStringLiteral("Доска один"));
    // The filter ID="5" hides board 1, yet the next insert still gets 2: numbering looks past the
    // filter.
    t().SetFilter(QStringLiteral("ID=\"5\""));
    t().SetFiltered(true);
    editor.InsertBoard(QStringLiteral("http://two.example/"), QStringLiteral("Two"));
    t().SetFiltered(false);
    EXPECT_EQ(idsInFileOrder(), (QList<int>{1, 2}));
    // One add question is logged per insert, and both are answered yes by the empty queue.
    EXPECT_EQ(window.asked, (QStringList{QStringLiteral("msgStr: msgAdd"), QStringLiteral("msgStr: msgAdd")}));

    // An address differing in case (Cyrillic too) and outer blanks is a duplicate: asked again.
    addBoard(3, QStringLiteral("http://сайт.example/Пост"));
    const QString typed = QStringLiteral("  HTTP://САЙТ.example/пост ");
    window.asked.clear();
    // Yes to adding, then No to the duplicate question, so nothing is appended.
    window.answers = {true, false};
    editor.InsertBoard(typed, QStringLiteral("x"));
    EXPECT_EQ(window.asked.last(), QStringLiteral("msgIsList: msgSeek"));
    EXPECT_EQ(t().RecordCount(), 3);
    EXPECT_EQ(currentId(), 3);  // Cancel leaves the found board current
    window.answers = {true, true};
    editor.InsertBoard(typed, QStringLiteral("x"));
    EXPECT_EQ(t().RecordCount(), 4);
    EXPECT_EQ(currentId(), 4);
    // The duplicate check ignores case and outer blanks, but the stored address keeps its leading
    // blanks; the trailing blank does not show.
    EXPECT_EQ(shown("WWWADD"), QStringLiteral("  HTTP://САЙТ.example/пост"));  // as typed, leading blanks kept

    // Cancel at the first question changes nothing; a blank address gets no title.
    window.answers = {false};
    editor.InsertBoard(QStringLiteral("http://new.example/"), QStringLiteral("t"));
    EXPECT_EQ(t().RecordCount(), 4);
    window.answers = {true};
    editor.InsertBoard(QStringLiteral("   "), QStringLiteral("Заголовок окна"));
    EXPECT_EQ(t().RecordCount(), 5);
    // The title passed in is dropped when the address is blank.
    EXPECT_EQ(shown("TITLE"), QString());
    // A blank address is a duplicate of a board whose address is blank.
    window.asked.clear();
    // The empty address matches the blank-address board added above, so two questions are logged:
    // add, then duplicate.
    editor.InsertBoard(QString(), QStringLiteral("t"));
    EXPECT_EQ(window.asked.size(), 2);
    // Every insert above hid the gauge as often as it showed it, cancels included.
    EXPECT_EQ(window.gaugeShown, window.gaugeHidden);
}

TEST_F(ListEditorTest, APageTitleOutsideTheCodePageIsKeptAsNearAsItCan) {
    editor.InsertBoard(QStringLiteral("http://a.example/"), QStringLiteral("Café 😀"));
    // The é becomes e and the emoji becomes a single question mark.
    EXPECT_EQ(shown("TITLE"), QStringLiteral("Cafe ?"));
}

TEST_F(ListEditorTest, AddingAfterTheNewestBoardWasDeletedAndPackedReusesItsNumber) {
    addBoard(1);
    addBoard(2);
    t().SetRecNo(2);
    // An empty selection deletes the current record (board 2). The pack removes it from the file,
    // so NewId again sees 1 as the last id and gives 2.
    editor.DeleteRows(false, {});
    editor.InsertBoard(QStringLiteral("http://x.example/"), {});
    EXPECT_EQ(idsInFileOrder(), (QList<int>{1, 2}));
}

TEST_F(ListEditorTest, DeletingRemovesTheRowsAndEveryRecordMarkedBefore) {
    for (int id = 1; id <= 6; ++id) addBoard(id);
    t().SetRecNo(6);
    editor.ToggleDeletionMark(false);  // marked earlier
    t().SetRecNo(1);
    // Selected rows 2, 3 and 5 go, along with record 6 marked earlier. Boards 1 and 4 remain, and
    // board 1 stays current.
    editor.DeleteRows(false, {2, 3, 5});
    EXPECT_EQ(idsInFileOrder(), (QList<int>{1, 4}));
    EXPECT_EQ(currentId(), 1);
    // The delete shows msgDel while it runs and then clears the status. The grid is disabled, then
    // enabled again.
    EXPECT_EQ(window.statuses, (QStringList{QStringLiteral("msgDel"), QString()}));
    EXPECT_EQ(window.enabled, (QList<bool>{false, true}));

    // Deleting the last record leaves the first one current.
    t().SetRecNo(2);
    // Record 2 (board 4) is the last record; once it goes, record 1 becomes current.
    editor.DeleteRows(false, {});
    EXPECT_EQ(idsInFileOrder(), QList<int>{1});
    EXPECT_EQ(t().RecNo(), 1);

    // Cancel deletes nothing.
    window.answers = {false};
    editor.DeleteRows(false, {});
    EXPECT_EQ(t().RecordCount(), 1);
}

TEST_F(ListEditorTest, DeletingOnAnEmptyListIsRefusedAndLeavesTheGridUsable) {
    // Cleared so that only this call's toggles are compared.
    window.enabled.clear();
    // Even though the delete throws, the grid is re-enabled and the status cleared.
    EXPECT_THROW(editor.DeleteRows(false, {}), AppError);
    EXPECT_EQ(window.enabled, (QList<bool>{false, true}));
    EXPECT_EQ(window.statuses.last(), QString());
    EXPECT_THROW(editor.ToggleDeletionMark(false), AppError);
}

TEST_F(ListEditorTest, MarksTurnOverAndAnEmptyListGetsANewRecord) {
    editor.ToggleMark();  // empty list: a new record holding the mark
    ASSERT_EQ(t().RecordCount(), 1);
    EXPECT_TRUE(t().AsBoolean(field("MARK")));
    editor.ToggleMark();
    EXPECT_FALSE(t().AsBoolean(field("MARK")));

    editor.ToggleDeletionMark(false);
    EXPECT_TRUE(t().IsDeleted());
    editor.ToggleDeletionMark(false);
    EXPECT_FALSE(t().IsDeleted());  // twice leaves it as it was
}

TEST_F(ListEditorTest, TheCommandsWorkOnTheListWhoseTabIsShowing) {
    using Shown = ListWindow::Shown;
    struct Case {
        Shown shown;
        int boardsAdded, rowsAdded;
        QList<bool> formsToggled;
    };
    // None adds nothing and toggles no form. Boards adds one board and toggles the boards form
    // (false). Report adds a report row and toggles the report form (true).
    const Case cases[] = {{Shown::None, 0, 0, {}}, {Shown::Boards, 1, 0, {false}}, {Shown::Report, 0, 1, {true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shown));
        window.shown = c.shown;
        window.formsToggled.clear();
        // Counts are taken before the command, so each case checks only what it added.
        const int boards = t().RecordCount(), rows = lists.Table2.RecordCount();
        editor.ActionInsDnExecute(QStringLiteral("http://one.example/"), QStringLiteral("One"), QDate(2026, 12, 16));
        EXPECT_EQ(t().RecordCount() - boards, c.boardsAdded);
        EXPECT_EQ(lists.Table2.RecordCount() - rows, c.rowsAdded);
        editor.ActionNotesExecute();
        EXPECT_EQ(window.formsToggled, c.formsToggled);
    }

    // The report has no user's mark; its deletion mark is its own.
    editor.ActionMarkInsExecute();
    EXPECT_FALSE(t().AsBoolean(field("MARK")));
    editor.ActionMarkDelExecute();
    EXPECT_TRUE(lists.Table2.IsDeleted());
    EXPECT_FALSE(t().IsDeleted());
    window.shown = Shown::Boards;
    editor.ActionMarkInsExecute();
    EXPECT_TRUE(t().AsBoolean(field("MARK")));

    // A delete takes the rows selected in the grid of the list shown.
    addBoard(7);
    // Record 1 is board 1, added by the Boards case; it is the selected row.
    window.selected[0] = {1};
    editor.ActionDelCurExecute();
    EXPECT_EQ(idsInFileOrder(), QList<int>{7});
    // The report still holds its one row after a delete on the boards list.
    EXPECT_EQ(lists.Table2.RecordCount(), 1);
}

TEST_F(ListEditorTest, AReportRowBelongsToTheCurrentBoard) {
    addBoard(7);
    // The new row takes ID 7 from the current board and the date as DATEBEG, with no question
    // asked.
    editor.InsertReportRow(QDate(2026, 12, 16));
    DbfTable& r = lists.Table2;
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.AsInteger(r.FieldByName(QStringLiteral("ID"))), 7);
    EXPECT_EQ(r.AsDateTime(r.FieldByName(QStringLiteral("DATEBEG"))), QDate(2026, 12, 16));
    EXPECT_TRUE(window.asked.isEmpty());
}

TEST_F(ListEditorTest, TemplatesCopyPasteAndCreate) {
    const QStringList& fields = MappingTemplate::Fields();
    // There are 37 mapping fields, and FDAY is not one of them.
    ASSERT_EQ(fields.size(), 37);
    EXPECT_FALSE(fields.contains(QStringLiteral("FDAY")));
    // Fills each mapping field with the prefix and its lowercased name. Six fields outside the
    // mapping get the prefix and their name, so a test can tell which fields a command touched.
    auto fillBoard = [&](const QString& prefix) {
        t().Edit();
        for (const QString& f : fields) t().SetAsString(t().FieldByName(f), prefix + f.toLower());
        for (const char* keep : {"FDAY", "LOGIN", "PWD", "BTLOGIN", "BTSUBMIT", "FNOTES"})
            t().SetAsString(field(keep), prefix + QLatin1StringView(keep));
        t().Post();
    };
    auto mapping = [&] {
        QStringList out;
        for (const QString& f : fields) out << t().AsString(t().FieldByName(f));
        return out;
    };
    addBoard(1);
    fillBoard(QStringLiteral("a_"));
    addBoard(2);
    fillBoard(QStringLiteral("b_"));

    // Paste before any copy empties the 37 fields and nothing else.
    t().SetRecNo(2);
    editor.PasteMapping();
    // With no copy yet, the template is empty and each field reads back as 40 blanks, as stored.
    EXPECT_EQ(mapping(), QStringList(37, QString(40, u' ')));
    for (const char* keep : {"FDAY", "LOGIN", "PWD", "BTLOGIN", "BTSUBMIT", "FNOTES"})
        EXPECT_EQ(shown(keep), QStringLiteral("b_") + QLatin1StringView(keep)) << keep;

    // Copy on A, paste on B: B's mapping is A's, as stored; B keeps its FDAY.
    t().SetRecNo(1);
    const QStringList a = mapping();
    editor.CopyMapping();
    // The template holds A's values as stored, blanks included.
    EXPECT_EQ(editor.mappingTemplate().values(), a);
    t().SetRecNo(2);
    editor.PasteMapping();
    EXPECT_EQ(mapping(), a);
    EXPECT_EQ(shown("FDAY"), QStringLiteral("b_FDAY"));

    // Create on B refills the template; a paste on C then gives B's mapping.
    t().Edit();
    t().SetAsString(field("FTITLE"), QStringLiteral("b_only"));
    t().Post();
    // The caption passed in titles the question. The new board takes id 3 from NewId and keeps
    // only the mapping (FTITLE); WWWADD, FDAY and MARK are left empty, and the record form opens
    // once.
    editor.CreateFromMapping(QStringLiteral("Создать по шаблону"));
    EXPECT_EQ(window.asked.last(), QStringLiteral("Создать по шаблону: msgAdd"));
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(shown("FTITLE"), QStringLiteral("b_only"));
    EXPECT_EQ(shown("WWWADD"), QString());
    EXPECT_EQ(shown("FDAY"), QString());
    EXPECT_FALSE(t().AsBoolean(field("MARK")));
    EXPECT_EQ(window.recordFormShown, 1);
    addBoard(4);
    // Board 4 gets FTITLE b_only, so Create refilled the template from board 2 before copying it.
    editor.PasteMapping();
    EXPECT_EQ(shown("FTITLE"), QStringLiteral("b_only"));

    // Cancel at Create changes neither the table nor the template.
    const QStringList before = editor.mappingTemplate().values();
    t().SetRecNo(1);
    window.answers = {false};
    // Answering No to the Create question.
    editor.CreateFromMapping(QStringLiteral("c"));
    EXPECT_EQ(t().RecordCount(), 4);
    EXPECT_EQ(editor.mappingTemplate().values(), before);
}

TEST_F(ListEditorTest, CreateOnAnEmptyListGivesBoardOneWithAnEmptyMapping) {
    // Nothing has been copied yet, so the new board 1 gets an empty mapping.
    editor.CreateFromMapping(QStringLiteral("c"));
    ASSERT_EQ(t().RecordCount(), 1);
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(shown("FTITLE"), QString());
}

TEST_F(ListEditorTest, APasteOnAnEmptyListStartsABoardHoldingTheMapping) {
    addBoard(1, QStringLiteral("http://a.example/"), QStringLiteral("subject"));
    editor.CopyMapping();
    // Deletes and packs the only board, leaving an empty list.
    editor.DeleteRows(false, {});
    ASSERT_EQ(t().RecordCount(), 0);
    // On an empty list the paste appends a board holding the copied mapping; the address is not
    // part of it.
    editor.PasteMapping();
    ASSERT_EQ(t().RecordCount(), 1);
    EXPECT_EQ(shown("FTITLE"), QStringLiteral("subject"));
    EXPECT_EQ(shown("WWWADD"), QString());
}

TEST_F(ListEditorTest, ClearButtonsEmptyTheirFieldsOnly) {
    addBoard(5, QStringLiteral("http://a.example/"), QStringLiteral("subject"));
    // Sets every field but ID: logical fields to T, the rest to v.
    auto setAll = [&] {
        t().Edit();
        for (int f = 0; f < t().FieldCount(); ++f) {
            const DbfFieldDef& d = t().Field(f);
            if (d.name == QLatin1StringView("ID")) continue;
            t().SetAsString(f, d.type == 'L' ? QStringLiteral("T") : QStringLiteral("v"));
        }
        t().Post();
    };
    struct Case {
        bool own;
        QStringList cleared;
    };
    QStringList mappingAndMore;
    const auto schema = BoardsSchema();
    // Schema entries 6 through 48, 43 names, are what ClearMapping is expected to empty. That is
    // more than the 37 template fields.
    for (int n = 6; n <= 48; ++n) mappingAndMore << QLatin1StringView(schema[n].name);
    const Case cases[] = {
        {true, {QStringLiteral("TYPE"), QStringLiteral("PRIOR"), QStringLiteral("TITLE"), QStringLiteral("WWWADD")}},
        {false, mappingAndMore},
    };
    for (const Case& c : cases) {
        setAll();
        if (c.own) editor.ClearOwnData();
        else editor.ClearMapping();
        for (int f = 0; f < t().FieldCount(); ++f) {
            const QString name = t().Field(f).name;
            if (name == QLatin1StringView("ID")) continue;
            // Among the untouched fields, MARK is expected to show T and every other one v.
            const QString expected = c.cleared.contains(name) ? QString() : name == QLatin1StringView("MARK") ? QStringLiteral("T") : QStringLiteral("v");
            EXPECT_EQ(t().DisplayText(f), expected) << name.toStdString() << (c.own ? " own" : " mapping");
        }
        // Clearing edits the current board in place, so it stays board 5.
        EXPECT_EQ(currentId(), 5);
    }
}

TEST_F(ListEditorTest, APackOverManyBlocksKeepsEveryValueOrderAndFilter) {
    // More records than one block of the pack holds, half of them added since the table was opened.
    for (int id = 1; id <= 700; ++id) addBoard(id, QStringLiteral("http://b%1.example/").arg(id), QStringLiteral("f%1").arg(id % 7));
    lists.Table1.Close();
    lists.OpenBoth();
    for (int id = 701; id <= 1400; ++id) addBoard(id, QStringLiteral("http://b%1.example/").arg(id), QStringLiteral("f%1").arg(id % 7));
    t().SetRecNo(2);
    editor.ToggleDeletionMark(false);  // marked before, and hidden by the filter below
    // Sorts descending by ID through the index; record numbers are unchanged.
    lists.ResortTable(t(), BoardsSchema(), lists.boardsIndex(), true, 0);  // by ID, descending
    // Shows only the ids with id mod 7 equal to 3.
    t().SetFilter(QStringLiteral("FTITLE=\"f3\""));
    t().SetFiltered(true);
    QList<int> selected;
    // The step of 91 is 7 times 13, so every selected record number (3, 94, 185 up to 1368, 16 in
    // all) is a shown row. Record numbers equal ids here.
    for (int recNo = 3; recNo <= 1400; recNo += 7 * 13) selected << recNo;  // shown rows, in every block
    editor.DeleteRows(false, selected);
    QList<int> deleted = selected;
    deleted << 2;
    // The 16 selected records plus record 2 make 17, leaving 1383.
    EXPECT_EQ(t().RecordCount(), 1400 - deleted.size());
    QList<int> shown;
    // The grid after the pack is still descending and still filtered.
    for (t().First(); !t().Eof(); t().Next()) shown << currentId();
    QList<int> expected;
    for (int id = 1400; id >= 1; --id)
        if (id % 7 == 3 && !deleted.contains(id)) expected << id;
    EXPECT_EQ(shown, expected);

    // A second table opened on the same file with the same password checks what the pack wrote:
    // every remaining board, in id order, with its address.
    DbfTable reopened;
    reopened.FileName = lists.boardsFile();
    reopened.Password = t().Password;
    reopened.Open();
    int r = 0;
    for (int id = 1; id <= 1400; ++id) {
        if (deleted.contains(id)) continue;
        ++r;
        ASSERT_EQ(reopened.DisplayTextAt(r, reopened.FieldByName(QStringLiteral("ID"))).toInt(), id);
        ASSERT_EQ(reopened.DisplayTextAt(r, reopened.FieldByName(QStringLiteral("WWWADD"))), QStringLiteral("http://b%1.example/").arg(id));
    }
    EXPECT_EQ(r, reopened.RecordCount());
}

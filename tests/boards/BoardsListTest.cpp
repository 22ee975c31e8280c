/*
 * Tests BoardsList: opening creates missing tables, ResortTable and OpenTable sort the boards
 * table through an index file, ApplyListFilter applies the saved filter in its modes, a damaged
 * boards file is reported rather than replaced, and Status and AddressToOpen describe the current
 * record. The fixture points the list at a temporary data folder, records every status text, and
 * makes message return its key unchanged, so tests can look for message keys among the statuses.
 */
#include "boards/BoardsList.h"
#include "core/AppError.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class BoardsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        lists.dataFolder = dir.path() + u'/';
        // With passwords set, the boards table created on opening is encrypted, as the first test
        // checks.
        lists.setPasswords(QStringLiteral("Qw7rTz2mPx9vLb4"), QStringLiteral("Vn3sYe8cWq1uRa6"));
        lists.setStatus = [this](const QString& s) { statuses << s; };
        lists.message = [](const QString& key) { return key; };
    }
    // Appends one board; PRIOR is set as text, so ratings sort as text.
    void addBoard(int id, const char* prior, const char* login = "", const char* title = "") {
        DbfTable& t = lists.Table1;
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), id);
        t.SetAsString(t.FieldByName(QStringLiteral("PRIOR")), QString::fromUtf8(prior));
        t.SetAsString(t.FieldByName(QStringLiteral("LOGIN")), QString::fromUtf8(login));
        t.SetAsString(t.FieldByName(QStringLiteral("TITLE")), QString::fromUtf8(title));
        t.Post();
    }
    // IDs in the table's current order, with any sort and filter in effect.
    QStringList ids() {
        QStringList out;
        DbfTable& t = lists.Table1;
        for (t.First(); !t.Eof(); t.Next()) out << t.DisplayText(t.FieldByName(QStringLiteral("ID")));
        return out;
    }
    QTemporaryDir dir;
    BoardsList lists;
    QStringList statuses;
};

}  // namespace

// An empty folder gets both tables with their memo files, 50 and 6 fields.
TEST_F(BoardsListTest, AFolderWithoutTablesGetsEmptyOnes) {
    lists.OpenBoth();
    for (const char* name : {"adcaster.dbf", "adcaster.dbt", "advertis.dbf", "advertis.dbt"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1StringView(name)))) << name;
    EXPECT_EQ(lists.Table1.RecordCount(), 0);
    EXPECT_EQ(lists.Table1.FieldCount(), 50);
    EXPECT_EQ(lists.Table2.FieldCount(), 6);
    EXPECT_TRUE(lists.Table1.Encrypted());
    EXPECT_EQ(lists.Table1.Field(43).name, QStringLiteral("LOGIN"));  // the file keeps LOGIN before FPWD
    EXPECT_EQ(lists.Table1.Field(44).name, QStringLiteral("FPWD"));
    EXPECT_EQ(lists.Table2.Field(1).type, 'D');
    // Opening sorts the new table and reports msgSort on the status line.
    EXPECT_TRUE(statuses.contains(QStringLiteral("msgSort")));
}

TEST_F(BoardsListTest, SortingByListNumbers) {
    lists.OpenBoth();
    addBoard(1, "1", "c");
    addBoard(2, "10", "a");
    addBoard(3, "9", "b");
    // Descending by rating as text: "9" sorts above "10" above "1", giving IDs 3, 2, 1.
    lists.ResortTable(lists.Table1, BoardsSchema(), lists.boardsIndex(), true, 1);
    EXPECT_EQ(ids(), (QStringList{"3", "2", "1"}));  // ratings as text, from the highest

    // Record 2 is made current to check that it stays current through the re-sort.
    lists.Table1.SetRecNo(2);
    lists.ResortTable(lists.Table1, BoardsSchema(), lists.boardsIndex(), false, 44);  // LOGIN, not what the file holds there
    EXPECT_EQ(lists.Table1.RecNo(), 2);  // the current record stays current
    // Ascending by login a, b, c gives IDs 2, 3, 1.
    EXPECT_EQ(ids(), (QStringList{"2", "3", "1"}));

    // Cleared so the message about the refused memo key is the last status.
    statuses.clear();
    lists.ResortTable(lists.Table1, BoardsSchema(), lists.boardsIndex(), false, 48);  // the memo cannot be a key
    // The refused key leaves the table in record order.
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.last().contains(QStringLiteral("FNOTES")));

    // Sort field -1 means no sort: with the index removed, the table opens in record order and no
    // index file is written again.
    QFile::remove(lists.boardsIndex());
    lists.OpenTable(lists.Table1, BoardsSchema(), lists.boardsFile(), lists.boardsIndex(), true, -1);
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(QFile::exists(lists.boardsIndex()));
}

TEST_F(BoardsListTest, FilterModes) {
    lists.OpenBoth();
    addBoard(1, "5", "", "Доска А");
    addBoard(2, "7", "", "Другая");
    addBoard(3, "5", "", "Доска Б");
    const struct {
        const char* expression;
        int mode;
        QStringList ids;
    } cases[] = {
        {"TITLE = \"Доска*\"", 1, {"1", "3"}}, {"PRIOR = \"5\"", 1, {"1", "3"}}, {"PRIOR = \"5\"", 2, {"2", "1", "3"}},  // sorted by rating, from the highest
        {"PRIOR = 5", 1, {"2", "1", "3"}},  // rejected: filtering off, no message
    };
    // Cases run in order on the same table, so the order left by one case is the order expected in
    // the next.
    for (const auto& c : cases) {
        lists.state.FilterExpression = QString::fromUtf8(c.expression);
        lists.state.FilterMode = c.mode;
        lists.ApplyListFilter();
        EXPECT_EQ(ids(), c.ids) << c.expression << " mode " << c.mode;
    }
    // Mode 0 leaves the table's filter as it is.
    lists.state.FilterExpression = QStringLiteral("PRIOR = \"7\"");
    lists.state.FilterMode = 1;
    lists.ApplyListFilter();
    lists.state.FilterMode = 0;
    lists.state.FilterExpression = QStringLiteral("PRIOR = \"5\"");
    lists.ApplyListFilter();
    EXPECT_EQ(ids(), QStringList{"2"});
}

// A boards file that is not a table must raise an error naming the file and keep its bytes; the
// report table still opens.
TEST_F(BoardsListTest, ADamagedBoardsFileIsNeverReplaced) {
    const QByteArray junk = "this is not a table at all, but it is somebody's file";
    writeFileSafely(lists.boardsFile(), junk);
    try {
        lists.OpenBoth();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(lists.boardsFile()));
    }
    QByteArray after;
    readWholeFile(lists.boardsFile(), after);
    EXPECT_EQ(after, junk);
    EXPECT_FALSE(lists.Table1.Active());
    EXPECT_TRUE(lists.Table2.Active());  // the report opens on its own
}

// Covers a closed list, an empty one and one with a board and a report row; true asks
// AddressToOpen for the report row's URL instead of the board's address.
TEST_F(BoardsListTest, TheCurrentRecordsAddressAndTheStatusLine) {
    EXPECT_FALSE(lists.Status().has_value());  // closed: nothing to show
    EXPECT_EQ(lists.AddressToOpen(false), QString());
    lists.state.SortField = -1;
    lists.OpenBoth();
    ASSERT_TRUE(lists.Status().has_value());
    EXPECT_EQ(lists.Status()->recordCount, 0);
    EXPECT_EQ(lists.AddressToOpen(false), QString());  // no current record
    EXPECT_EQ(lists.AddressToOpen(true), QString());

    DbfTable& t = lists.Table1;
    t.Append();
    t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QStringLiteral("  http://board.example/ "));
    t.Post();
    DbfTable& r = lists.Table2;
    r.Append();
    r.SetAsString(r.FieldByName(QStringLiteral("URL")), QStringLiteral("http://posted.example/1"));
    r.Post();
    EXPECT_EQ(lists.AddressToOpen(false), QStringLiteral("http://board.example/"));  // trimmed
    EXPECT_EQ(lists.AddressToOpen(true), QStringLiteral("http://posted.example/1"));
    const auto status = lists.Status();
    EXPECT_EQ(status->recordCount, 1);
    EXPECT_EQ(status->recordNumber, 1);
    // The status address is compared trimmed, so padding in it is allowed.
    EXPECT_EQ(status->address.trimmed(), QStringLiteral("http://board.example/"));
}

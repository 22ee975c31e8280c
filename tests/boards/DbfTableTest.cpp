/*
 * Tests DbfTable against real files in a temporary folder. Each parameterised test creates a
 * seven-field table and opens it through the fixture. It then writes through Append or Edit, the
 * typed setters and Post, and reads back through the same table or through a second DbfTable
 * opened on the same file. The suite runs once per Variant. Separate tests hand Open damaged bytes
 * and wrong passwords, and check that the error names the file and that the file is left
 * unchanged.
 */
#include "boards/dbf/DbfTable.h"
#include "core/AppError.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One field of each type the table supports. The widths matter below: TITLE is 20 wide, so a
// longer value is cut, and ID is 8 wide, so nine digits are refused.
const QList<DbfFieldDef> kFields = {
    {"ID", 'N', 8, 0}, {"PRIOR", 'C', 3, 0}, {"TITLE", 'C', 20, 0}, {"PRICE", 'N', 10, 2},
    {"WHEN", 'D', 8, 0}, {"MARK", 'L', 1, 0}, {"NOTES", 'M', 10, 0},
};
// Positions of the fields in kFields, kept in the same order, since every setter and getter here
// takes a position rather than a name.
enum { ID, PRIOR, TITLE, PRICE, WHEN, MARK, NOTES };

struct Variant {
    DbfVersion version;
    const char* password;
};

class DbfTableTest : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("t.dbf"));
        // Each test starts from an empty table created with the variant's version and password.
        DbfTable::CreateTable(path, GetParam().version, kFields, QLatin1StringView(GetParam().password));
        open(table);
    }
    // FileName, Version and Password are all set before Open. The second readers use the same
    // helper, so they open the file exactly as the fixture's table does.
    void open(DbfTable& t) {
        t.FileName = path;
        t.Version = GetParam().version;
        t.Password = QLatin1StringView(GetParam().password);
        t.Open();
    }
    // Leaves PRICE, WHEN and NOTES unset. Each call posts, so the record is in the file when add
    // returns.
    void add(int id, const char* prior, const char* title, bool mark = false) {
        table.Append();
        table.SetAsInteger(ID, id);
        table.SetAsString(PRIOR, QString::fromUtf8(prior));
        table.SetAsString(TITLE, QString::fromUtf8(title));
        table.SetAsBoolean(MARK, mark);
        table.Post();
    }
    // Walks from First until Eof, so the result follows whatever index and filter are in force.
    QStringList walk(int field = ID) {
        QStringList out;
        for (table.First(); !table.Eof(); table.Next()) out << table.DisplayText(field);
        return out;
    }
    QTemporaryDir dir;
    QString path;
    DbfTable table;
};

}  // namespace

TEST_P(DbfTableTest, ValuesSurviveReopening) {
    table.Append();
    table.SetAsInteger(ID, 42);
    table.SetAsString(PRIOR, QStringLiteral("9"));
    table.SetAsString(TITLE, QStringLiteral("Доска объявлений и ещё текст"));
    table.SetAsString(PRICE, QStringLiteral("12.5"));
    table.SetAsDateTime(WHEN, QDate(2026, 12, 16));
    table.SetAsBoolean(MARK, true);
    // Two CRLF lines followed by a megabyte of one Cyrillic letter, far longer than the 10
    // declared for NOTES.
    const QString memo = QStringLiteral("строка 1\r\nстрока 2\r\n") + QString(1024 * 1024, u'ж');
    table.SetAsString(NOTES, memo);
    table.Post();
    table.Close();

    DbfTable again;
    open(again);
    ASSERT_EQ(again.RecordCount(), 1);
    EXPECT_EQ(again.AsInteger(ID), 42);
    EXPECT_EQ(again.AsString(PRIOR), QStringLiteral("9  "));  // character values come padded
    EXPECT_EQ(again.DisplayText(PRIOR), QStringLiteral("9"));
    EXPECT_EQ(again.DisplayText(TITLE), QStringLiteral("Доска объявлений и е"));  // cut to the width
    EXPECT_EQ(again.DisplayText(PRICE), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(again.AsFloat(PRICE), 12.5);
    EXPECT_EQ(again.AsDateTime(WHEN), QDate(2026, 12, 16));
    EXPECT_EQ(again.DisplayText(WHEN), QStringLiteral("16.12.2026"));
    EXPECT_TRUE(again.AsBoolean(MARK));
    EXPECT_EQ(again.AsString(NOTES), memo);
    // An empty password gives an unencrypted table; any other gives an encrypted one.
    EXPECT_EQ(again.Encrypted(), *GetParam().password != 0);

    // Editing a memo keeps the others; an empty memo is empty.
    again.Edit();
    again.SetAsString(NOTES, QString());
    again.SetAsString(TITLE, QStringLiteral("x"));
    again.Post();
    EXPECT_EQ(again.AsString(NOTES), QString());
    EXPECT_EQ(again.DisplayText(TITLE), QStringLiteral("x"));
}

TEST_P(DbfTableTest, EveryPostIsOnDiskAtOnce) {
    add(1, "5", "a");
    add(2, "7", "b");
    DbfTable reader;  // another look at the same file while the first stays open
    open(reader);
    EXPECT_EQ(reader.RecordCount(), 2);
    reader.Last();
    EXPECT_EQ(reader.DisplayText(TITLE), QStringLiteral("b"));
}

TEST_P(DbfTableTest, BadValuesAreRefused) {
    table.Append();
    const struct {
        int field;
        const char* value;
    } cases[] = {{ID, "abc"}, {ID, "123456789"}, {PRICE, "1,5"}, {WHEN, "31.02.2026"}, {WHEN, "tomorrow"}, {TITLE, "emoji 😀"}};
    for (const auto& c : cases) EXPECT_THROW(table.SetAsString(c.field, QString::fromUtf8(c.value)), AppError) << c.value;
    // Cancel drops the appended record, so nothing reaches the file.
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_THROW(table.SetAsString(TITLE, QStringLiteral("x")), AppError);  // not editing
    EXPECT_THROW(table.Delete(), AppError);                                 // no record shown
}

TEST_P(DbfTableTest, NavigationOrderFilterAndDeletion) {
    // PRIOR is text, so "10" sorts before "9"; record 5 has an empty PRIOR.
    add(1, "1", "Alpha");
    add(2, "10", "beta", true);
    add(3, "9", "Alpine");
    add(4, "10", "gamma");
    add(5, "", "alpha");
    EXPECT_EQ(walk(), (QStringList{"1", "2", "3", "4", "5"}));

    table.AddIndex(dir.filePath(QStringLiteral("t.ntx")), PRIOR, true);
    // Descending text order: "9" (record 3), then the two "10" in record order (2 before 4), then
    // "1", then the empty value.
    EXPECT_EQ(walk(), (QStringList{"3", "2", "4", "1", "5"}));  // text order from the highest, equal keys stable
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("t.ntx"))));
    table.AddIndex(QString(), ID, true);
    EXPECT_EQ(walk(), (QStringList{"5", "4", "3", "2", "1"}));
    // Ascending MARK puts false before true; only record 2 is marked, so it goes last.
    table.AddIndex(QString(), MARK, false);
    EXPECT_EQ(walk(), (QStringList{"1", "3", "4", "5", "2"}));
    // A memo field cannot be an index key.
    EXPECT_THROW(table.AddIndex(QString(), NOTES, false), AppError);
    EXPECT_EQ(walk(), (QStringList{"1", "3", "4", "5", "2"}));  // a failed sort leaves the order
    table.ClearIndex();
    EXPECT_EQ(walk(), (QStringList{"1", "2", "3", "4", "5"}));

    // Cursor edges.
    table.First();
    EXPECT_TRUE(table.Bof());
    // Prior on the first record does not move before it.
    table.Prior();
    EXPECT_EQ(table.RecNo(), 1);
    table.MoveBy(3);
    EXPECT_EQ(table.RecNo(), 4);
    table.Last();
    // Last sets Eof while RecNo stays on record 5.
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 5);
    table.SetRecNo(2);
    EXPECT_EQ(table.RecNo(), 2);

    // Filters: a prefix (case-sensitive) or an equal value; numbers as numbers.
    const struct {
        const char* filter;
        QStringList ids;
    } filters[] = {
        {"TITLE = \"Alp*\"", {"1", "3"}},
        {"TITLE=\"alpha\"", {"5"}},
        {"PRIOR = \"10\"", {"2", "4"}},
        {"ID = \"3.0\"", {"3"}},
        {"ID = \"03\"", {"3"}},
        {"TITLE = \"*\"", {"1", "2", "3", "4", "5"}},
        {"MARK = \"T\"", {"2"}},
    };
    table.SetFiltered(true);
    for (const auto& f : filters) {
        table.SetFilter(QString::fromUtf8(f.filter));
        EXPECT_EQ(walk(), f.ids) << f.filter;
    }
    // Refused in turn: an unquoted value, an unknown field, a non-number for ID, an operator other
    // than =, a memo field, and a dangling AND. After each, MARK = "T" from the loop above is
    // still in force.
    for (const char* bad : {"TITLE = Alpha", "NOPE = \"x\"", "ID = \"x\"", "TITLE > \"a\"", "NOTES = \"a\"", "TITLE = \"a\" AND"}) {
        EXPECT_THROW(table.SetFilter(QString::fromUtf8(bad)), AppError) << bad;
        EXPECT_EQ(walk(), QStringList{"2"}) << bad;  // the filter in force stays
    }
    // A record added while filtered and sorted takes its place, or stays out of view.
    table.SetFilter(QStringLiteral("TITLE = \"Alp*\""));
    // Ascending TITLE under the Alp* filter: "Alpha" < "Alpha2" < "Alpine", so new record 6 lands
    // between 1 and 3.
    table.AddIndex(QString(), TITLE, false);
    add(6, "2", "Alpha2");
    EXPECT_EQ(walk(), (QStringList{"1", "6", "3"}));
    // "zzz" fails the filter, yet RecordCount still counts all seven records.
    add(7, "2", "zzz");
    EXPECT_EQ(walk(), (QStringList{"1", "6", "3"}));
    EXPECT_EQ(table.RecordCount(), 7);
    table.SetFiltered(false);
    table.ClearIndex();

    // Deleted records stay visible and counted until the pack.
    EXPECT_TRUE(table.Locate(TITLE, QStringLiteral("gam"), true));
    EXPECT_EQ(table.RecNo(), 4);
    EXPECT_FALSE(table.Locate(TITLE, QStringLiteral("Gam"), true));
    EXPECT_TRUE(table.Locate(ID, QStringLiteral("4"), false));
    table.Delete();
    EXPECT_TRUE(table.IsDeleted());
    // Record 2 is deleted and recalled, so only record 4 is marked when Pack runs.
    table.SetRecNo(2);
    table.Delete();
    table.Recall();
    EXPECT_FALSE(table.IsDeleted());
    EXPECT_EQ(walk().size(), 7);
    table.Pack();
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(walk(), (QStringList{"1", "2", "3", "5", "6", "7"}));
    DbfTable reopened;
    open(reopened);
    EXPECT_EQ(reopened.RecordCount(), 6);
}

TEST_P(DbfTableTest, EditWithNoRecordStartsANewOne) {
    table.Edit();
    // With no record, Edit behaves as Append.
    EXPECT_EQ(table.state(), DbfTable::State::Insert);
    table.SetAsInteger(ID, 9);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, DbfTableTest,
                         ::testing::Values(Variant{DbfVersion::DBase4, ""}, Variant{DbfVersion::DBase4, "Qw7rTz2mPx9vLb4"},
                                           Variant{DbfVersion::DBase3, ""}, Variant{DbfVersion::DBase3, "Vn3sYe8cWq1uRa6"}));

// Every damaged file must fail Open with an AppError whose message starts with the path. Its bytes
// must be the same afterwards, so a failed open never rewrites the file.
TEST(DbfTableDamage, DamagedFilesGiveAClearErrorAndStayAsTheyAre) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.dbf"));
    DbfTable::CreateTable(path, DbfVersion::DBase4, kFields, QString());
    {
        DbfTable t;
        t.FileName = path;
        t.Open();
        t.Append();
        t.SetAsInteger(ID, 1);
        t.SetAsString(NOTES, QStringLiteral("memo"));
        t.Post();
    }
    QByteArray good;
    readWholeFile(path, good);
    QByteArray goodMemo;
    readWholeFile(DbfTable::memoPathFor(path), goodMemo);

    // Copies the good file and overwrites bytes from the given offset; per the case labels, the
    // first field descriptor starts at 32.
    const auto patched = [&](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    QByteArray binary;
    // Three thousand bytes with no header structure: 97 is odd, so each run of 256 covers every
    // byte value, starting 13, 110, 207.
    for (int i = 0; i < 3000; ++i) binary.append(char((i * 97 + 13) % 256));
    const struct {
        const char* what;
        QByteArray dbf;
    } cases[] = {
        {"truncated header", good.left(40)},
        {"truncated records", good.left(good.size() - 60)},
        {"count larger than the file", patched(4, QByteArray("\x10\x27\x00\x00", 4))},
        {"descriptors overrun the header", patched(8, QByteArray("\x60\x00", 2))},
        {"width 0", patched(32 + 16, QByteArray(1, '\0'))},
        {"binary", binary},
        {"empty", QByteArray()},
        {"unknown type", patched(32 + 11, "X")},
    };
    for (const auto& c : cases) {
        writeFileSafely(path, c.dbf);
        DbfTable t;
        t.FileName = path;
        try {
            t.Open();
            FAIL() << c.what << " opened";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().startsWith(path)) << c.what << ": " << e.message().toStdString();
        }
        QByteArray after;
        readWholeFile(path, after);
        EXPECT_EQ(after, c.dbf) << c.what;
    }

    // A memo pointer past the end of the memo file, and a missing memo file.
    writeFileSafely(path, good);
    // The record's memo pointer now points past the end of the memo file. Open still succeeds, and
    // the error only comes when NOTES is read.
    writeFileSafely(DbfTable::memoPathFor(path), goodMemo.left(512));
    DbfTable t;
    t.FileName = path;
    t.Open();
    EXPECT_THROW(t.AsString(NOTES), AppError);
    t.Close();
    QFile::remove(DbfTable::memoPathFor(path));
    // With the memo file gone, Open itself fails.
    EXPECT_THROW(t.Open(), AppError);

    // The wrong password, or none, for an encrypted table.
    DbfTable::CreateTable(path, DbfVersion::DBase3, kFields, QStringLiteral("right"));
    t.Password = QStringLiteral("wrong");
    EXPECT_THROW(t.Open(), AppError);
    t.Password.clear();
    EXPECT_THROW(t.Open(), AppError);
    t.Password = QStringLiteral("right");
    EXPECT_NO_THROW(t.Open());
}

// The widest field width; a 300-character value is cut to 255.
TEST(DbfTableDamage, AWidth255FieldIsFine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.dbf"));
    DbfTable::CreateTable(path, DbfVersion::DBase3, {{"WIDE", 'C', 255, 0}}, QString());
    DbfTable t;
    t.FileName = path;
    t.Open();
    t.Append();
    t.SetAsString(0, QString(300, u'x'));
    t.Post();
    EXPECT_EQ(t.DisplayText(0).size(), 255);
}

// Tables written by other dBase tools open here, and ours open there.
#include "boards/dbf/DbfTable.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs a program for up to 60 seconds and returns its standard output followed by its standard
// error; on timeout, or when it cannot start, it returns the marker and leaves exitCode untouched.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QStringLiteral("<timeout>");
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Tools are looked up at fixed paths, not on PATH.
bool have(const QString& program) { return QFile::exists(program); }

const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

// shapelib's dbfcreate, dbfadd and dbfdump check both directions: their plain table opens here and
// takes a record they can dump, and a dBase III table created here is dumped by them.
TEST(DbfInterop, ShapelibTablesBothWays) {
    if (!have(QStringLiteral("/usr/bin/dbfcreate"))) GTEST_SKIP() << "shapelib tools are not installed";
    QTemporaryDir dir;
    const QString theirs = dir.filePath(QStringLiteral("theirs.dbf"));
    run(QStringLiteral("/usr/bin/dbfcreate"), {theirs, QStringLiteral("-s"), QStringLiteral("TITLE"), QStringLiteral("20"),
                                               QStringLiteral("-n"), QStringLiteral("ID"), QStringLiteral("8"), QStringLiteral("0")});
    run(QStringLiteral("/usr/bin/dbfadd"), {theirs, QStringLiteral("first board"), QStringLiteral("12")});
    run(QStringLiteral("/usr/bin/dbfadd"), {theirs, QStringLiteral("second"), QStringLiteral("-7")});
    DbfTable t;
    t.FileName = theirs;
    // A password must not make Open treat a plain table as encrypted.
    t.Password = QStringLiteral("ignored for a plain table");
    t.Open();
    EXPECT_FALSE(t.Encrypted());
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.DisplayText(t.FieldByName(QStringLiteral("TITLE"))), QStringLiteral("first board"));
    t.Next();
    EXPECT_EQ(t.AsInteger(t.FieldByName(QStringLiteral("ID"))), -7);
    t.Append();  // and it stays plain and readable by them
    // Fields are addressed by position: 0 is TITLE and 1 is ID, in dbfcreate's argument order.
    t.SetAsString(0, QStringLiteral("added here"));
    t.SetAsInteger(1, 99);
    t.Post();
    EXPECT_TRUE(run(QStringLiteral("/usr/bin/dbfdump"), {theirs}).contains(QStringLiteral("added here")));

    const QString ours = dir.filePath(QStringLiteral("ours.dbf"));
    // Created with an empty password and opened without one.
    DbfTable::CreateTable(ours, DbfVersion::DBase3, {{"NAME", 'C', 30, 0}, {"NUM", 'N', 8, 0}}, QString());
    DbfTable o;
    o.FileName = ours;
    o.Open();
    o.Append();
    o.SetAsString(0, QStringLiteral("written by us"));
    o.SetAsInteger(1, 31337);
    o.Post();
    const QString dump = run(QStringLiteral("/usr/bin/dbfdump"), {ours});
    EXPECT_TRUE(dump.contains(QStringLiteral("written by us"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("31337"))) << dump.toStdString();
}

// python3-dbf writes a cp1251 dBase III table with date, logical and memo fields that is read
// here; python3-dbfread then reads dBase IV and dBase III tables written here.
TEST(DbfInterop, DatesLogicalsAndMemosWithPythonTools) {
    int rc = 1;
    // The import check decides whether the test can run; any nonzero exit skips it.
    run(kPython, {QStringLiteral("-c"), QStringLiteral("import dbf, dbfread")}, &rc);
    if (rc != 0) GTEST_SKIP() << "python3-dbf and python3-dbfread are not installed";
    QTemporaryDir dir;

    // dBase III with D, L and M written by python3-dbf, read here.
    const QString theirs = dir.filePath(QStringLiteral("theirs.dbf"));
    // The doubled backslashes leave \r\n escapes in the Python source, so the memo holds a CRLF
    // line break, checked below.
    const QString write = QStringLiteral(
        "import dbf, datetime, sys\n"
        "t = dbf.Table(sys.argv[1], 'name C(20); born D; ok L; notes M', dbf_type='db3', codepage='cp1251')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append(('Иван', datetime.date(2020, 1, 2), True, 'первая\\r\\nвторая'))\n"
        "t.append(('Пётр', None, False, ''))\n"
        "t.close()\n");
    // The script receives the table path as sys.argv[1].
    const QString out = run(kPython, {QStringLiteral("-c"), write, theirs}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    DbfTable t;
    t.FileName = theirs;
    t.Open();
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.DisplayText(0), QStringLiteral("Иван"));
    EXPECT_EQ(t.AsDateTime(1), QDate(2020, 1, 2));
    EXPECT_TRUE(t.AsBoolean(2));
    EXPECT_EQ(t.AsString(3), QStringLiteral("первая\r\nвторая"));
    t.Next();
    EXPECT_FALSE(t.AsBoolean(2));
    // An empty memo reads back as an empty string.
    EXPECT_EQ(t.AsString(3), QString());

    // Our dBase IV and dBase III tables with memos, read by python3-dbfread.
    const QString read = QStringLiteral(
        "import dbfread, sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1251'):\n"
        "    print(r['NAME'], r['WHEN'], r['OK'], repr(r['NOTES']))\n");
    // Both versions get the same four fields, and dbfread must print each value, including a memo
    // of 2007 characters, intact.
    for (DbfVersion version : {DbfVersion::DBase4, DbfVersion::DBase3}) {
        const QString ours = dir.filePath(version == DbfVersion::DBase4 ? QStringLiteral("ours4.dbf") : QStringLiteral("ours3.dbf"));
        DbfTable::CreateTable(ours, version, {{"NAME", 'C', 20, 0}, {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTES", 'M', 10, 0}},
                              QString());
        DbfTable o;
        o.FileName = ours;
        o.Open();
        o.Append();
        o.SetAsString(0, QStringLiteral("Доска"));
        o.SetAsDateTime(1, QDate(2026, 12, 16));
        o.SetAsBoolean(2, true);
        o.SetAsString(3, QStringLiteral("заметка") + QString(2000, u'z'));
        o.Post();
        const QString printed = run(kPython, {QStringLiteral("-c"), read, ours}, &rc);
        EXPECT_EQ(rc, 0) << printed.toStdString();
        // repr puts the memo in single quotes, so the expected line ends with a closing quote.
        EXPECT_TRUE(printed.startsWith(QStringLiteral("Доска 2026-12-16 True 'заметка") + QString(2000, u'z') + u'\''))
            << printed.left(200).toStdString();
    }
}

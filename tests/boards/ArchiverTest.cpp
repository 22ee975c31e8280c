/*
 * Exercises Archiver, which saves a data folder's boards and report tables with their memo files
 * and its .dcl advertisement files into a zip archive, restores such an archive in place of the
 * folder's tables, or merges an archive's boards into the open list. The fixture builds a
 * BoardsList through ListFixture with three boards and one report row, and gives Archiver a test
 * window and progress listener that count list detaches, reopenings and per-file reports and can
 * cancel after a set number of reports. Helpers build archives directly with libzip and compare
 * folder contents byte for byte, so tests can check what a failed operation leaves behind.
 */
#include "TestFiles.h"
#include "ListFixture.h"
#include "boards/Archiver.h"
#include "boards/Schemas.h"
#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

namespace {

// ZipStarted resets the count, so cancelling is measured within one operation; ZipCancelled turns
// true once cancelAtFileReport file reports have arrived, and never while it is negative.
struct Progress : ZipProgress {
    int cancelAtFileReport = -1;
    int fileReports = 0;
    void ZipStarted() override { fileReports = 0; }
    void ZipOverall(double) override {}
    void ZipFile(const QString&, double) override { ++fileReports; }
    bool ZipCancelled() override { return cancelAtFileReport >= 0 && fileReports >= cancelAtFileReport; }
};

// detached rises on each detach and falls on each reattach, so zero after an operation means every
// detach was undone; gaugeShown tells whether the gauge was left visible.
struct Window : ArchiveWindow {
    int detached = 0, reopened = 0;
    bool gaugeShown = false;
    void Status(int, const QString&) override {}
    void ShowGauge(int) override { gaugeShown = true; }
    void GaugePosition(int) override {}
    void HideGauge() override { gaugeShown = false; }
    void ProcessEvents() override {}
    void DetachList(bool d) override { detached += d ? 1 : -1; }
    void ListsReopened() override { ++reopened; }
};

// Every file of a folder with its bytes.
QHash<QString, QByteArray> snapshot(const QString& folder) {
    QHash<QString, QByteArray> files;
    // Hidden files are included, so a leftover dot file from a failed operation shows up in the
    // comparison.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) files.insert(name, readAll(folder + u'/' + name));
    return files;
}

// Subfolders, hidden ones too, reveal a private working folder left behind.
QStringList dirsIn(const QString& folder) { return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden); }

// Reads entry names back through the program's own ZipReader, in the order it returns them.
QStringList entriesOf(const QString& archive) {
    QStringList names;
    const ZipReader zip(archive);
    for (const ZipEntry& e : zip.entries()) names << e.name;
    return names;
}

// Writes an archive with any entry names and contents, bypassing Archiver, so tests can build
// archives it would never produce. With freep 0 the buffers are neither copied nor freed; libzip
// reads them at zip_close, so the caller's data must live until then.
void zipOf(const QString& archive, const QList<std::pair<QByteArray, QByteArray>>& entries) {
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries)
        zip_file_add(za, name.constData(), zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0), ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(za), 0);
}

class ArchiverTest : public ::testing::Test, public ListFixture {
protected:
    // Board 90 is marked and has the only report row; the two .dcl files, one with a Cyrillic
    // name, are what Save should pick up beside the tables.
    ArchiverTest() {
        add({1, QStringLiteral("http://a.ru/x"), false, QStringLiteral("Первая")});
        add({90, QStringLiteral("http://b.ru/"), true, QStringLiteral("Вторая")});
        add({7, QStringLiteral("http://c.ru/"), false, QStringLiteral("Третья")});
        addReport(90, QStringLiteral("Объявление"));
        put(lists.dataFolder + QStringLiteral("default.dcl"), "[Ad]\r\n");
        put(lists.dataFolder + QStringLiteral("Продам.dcl"), "[Ad]\r\nTitle=x\r\n");
    }
    QString archive(const QString& name = QStringLiteral("adcaster.zip")) const { return out.filePath(name); }
    // Changes one board's title through the edit and post cycle, leaving that record current.
    void setTitle(int recNo, const QString& title) {
        DbfTable& t = lists.Table1;
        t.SetRecNo(recNo);
        t.Edit();
        t.SetAsString(t.FieldByName(QStringLiteral("TITLE")), title);
        t.Post();
    }

    QTemporaryDir out, temp;
    Progress progress;
    Window window;
    // Declared after out, temp, progress and window, and the base ListFixture is built before any
    // member, so everything it refers to exists when it is constructed.
    Archiver archiver{lists, window, progress, temp.path()};
};

}  // namespace

// Save, change the folder, Restore: rows, the .dcl file and the index come back, while
// adcaster.ini, which is not archived, keeps its new content.
TEST_F(ArchiverTest, AnArchiveRestoredGivesBackTheSameRowsAndRebuildsTheIndexes) {
    lists.state.SortField = 1;
    // A sort field makes OpenBoth write index files, so the test can check that Restore rebuilds
    // them.
    lists.OpenBoth();  // sorted: the index files exist
    ASSERT_TRUE(QFileInfo::exists(lists.boardsIndex()));
    const QStringList boards = rows(), report = reportRows();
    archiver.Save(archive());
    // The four table files come first, then the .dcl files.
    EXPECT_EQ(entriesOf(archive()), (QStringList{"adcaster.dbf", "adcaster.dbt", "advertis.dbf", "advertis.dbt", "default.dcl",
                                                 QStringLiteral("Продам.dcl")}));
    add({500, QStringLiteral("http://new.ru/")});
    addReport(500, QStringLiteral("Новое"));
    put(lists.dataFolder + QStringLiteral("default.dcl"), "changed");
    put(lists.dataFolder + QStringLiteral("adcaster.ini"), "settings stay");
    archiver.Restore(archive());
    EXPECT_EQ(rows(), boards);
    EXPECT_EQ(reportRows(), report);
    EXPECT_EQ(readAll(lists.dataFolder + QStringLiteral("default.dcl")), QByteArray("[Ad]\r\n"));
    EXPECT_EQ(readAll(lists.dataFolder + QStringLiteral("adcaster.ini")), QByteArray("settings stay"));
    EXPECT_TRUE(QFileInfo::exists(lists.boardsIndex()));
    // Restore reopens the lists exactly once.
    EXPECT_EQ(window.reopened, 1);
    EXPECT_TRUE(dirsIn(lists.dataFolder).isEmpty());  // the private folder is gone
}

// Without .dcl files only the two tables and their memo files are archived.
TEST_F(ArchiverTest, AFolderWithoutAdvertisementFilesGivesTheFourTableFiles) {
    QFile::remove(lists.dataFolder + QStringLiteral("default.dcl"));
    QFile::remove(lists.dataFolder + QStringLiteral("Продам.dcl"));
    archiver.Save(archive());
    EXPECT_EQ(entriesOf(archive()), (QStringList{"adcaster.dbf", "adcaster.dbt", "advertis.dbf", "advertis.dbt"}));
}

// Every bad archive must throw AppError and leave the data folder byte for byte as it was, without
// a private subfolder, with both tables open and the same rows.
TEST_F(ArchiverTest, RestoreIsAllOrNothing) {
    archiver.Save(archive(QStringLiteral("good.zip")));
    const QByteArray good = readAll(archive(QStringLiteral("good.zip")));
    // A boards table of another password, and a report table where the boards table belongs.
    ListFixture other;
    other.lists.Table1.Close();
    other.lists.Table2.Close();
    DbfTable::CreateTable(other.dir.filePath(QStringLiteral("wrong.dbf")), DbfVersion::DBase4, FileOrder(BoardsSchema()),
                          QStringLiteral("another password"));
    const QByteArray foreign = readAll(other.lists.reportFile());
    const QByteArray wrongPassword = readAll(other.dir.filePath(QStringLiteral("wrong.dbf")));
    const QByteArray report = readAll(lists.reportFile());
    const QByteArray memo = readAll(lists.dataFolder + QStringLiteral("adcaster.dbt"));
    const QByteArray reportMemo = readAll(lists.dataFolder + QStringLiteral("advertis.dbt"));

    // Added after the good archive was saved, so a restore that went through would drop this board
    // and fail the comparison.
    add({500, QStringLiteral("http://kept.ru/")});  // what the data folder holds now
    const QHash<QString, QByteArray> before = snapshot(lists.dataFolder);
    const QStringList boards = rows();

    // Cases: bytes that are not a zip, an empty file, the first half of a good archive, unknown
    // entry names, a report table in the boards table's place, a boards table with another
    // password, an entry name leading out of the folder, a cancel at the second file report, and
    // tight ZipLimits values.
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        int cancelAt;
        ZipLimits limits;
    } cases[] = {
        {"not an archive", [](const QString& p) { put(p, "no archive"); }, -1, {}},
        {"empty file", [](const QString& p) { put(p, {}); }, -1, {}},
        {"truncated", [&](const QString& p) { put(p, good.left(good.size() / 2)); }, -1, {}},
        {"wrong names", [](const QString& p) { zipOf(p, {{"readme.txt", "x"}, {"boards.dbf", "y"}}); }, -1, {}},
        {"foreign table",
         [&](const QString& p) {
             zipOf(p, {{"adcaster.dbf", foreign}, {"adcaster.dbt", memo}, {"advertis.dbf", report}, {"advertis.dbt", reportMemo}});
         },
         -1, {}},
        {"wrong password",
         [&](const QString& p) {
             zipOf(p, {{"adcaster.dbf", wrongPassword}, {"adcaster.dbt", memo}, {"advertis.dbf", report}, {"advertis.dbt", reportMemo}});
         },
         -1, {}},
        {"hostile entry", [&](const QString& p) { zipOf(p, {{"adcaster.dbf", report}, {"../adcaster.dbf", report}}); }, -1, {}},
        {"cancelled", [&](const QString& p) { put(p, good); }, 2, {}},
        {"too large", [&](const QString& p) { put(p, good); }, -1, {1024, 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = archive(QStringLiteral("bad.zip"));
        c.make(path);
        // Each case sets its own cancel point and limits, so values from an earlier case do not
        // carry over.
        progress.cancelAtFileReport = c.cancelAt;
        archiver.limits = c.limits;
        EXPECT_THROW(archiver.Restore(path), AppError);
        EXPECT_EQ(snapshot(lists.dataFolder), before);
        EXPECT_TRUE(dirsIn(lists.dataFolder).isEmpty());
        ASSERT_TRUE(lists.Table1.Active());
        ASSERT_TRUE(lists.Table2.Active());
        EXPECT_EQ(rows(), boards);
    }
}

// Merging the list's own archive: every address already exists, so nothing is appended and each
// matched board takes its archived values back, as the changed title shows.
TEST_F(ArchiverTest, MergingTheListsOwnArchiveAddsNothingAndPutsBackEveryArchivedValue) {
    archiver.Save(archive());
    setTitle(2, QStringLiteral("changed"));
    const QStringList boards = rows();
    // Record 3 is made current to check that Merge returns to it.
    lists.Table1.SetRecNo(3);
    archiver.Merge(archive());
    EXPECT_EQ(lists.Table1.RecordCount(), 3);
    EXPECT_EQ(at(2, "TITLE"), QStringLiteral("Вторая"));
    EXPECT_EQ(at(2, "ID"), QStringLiteral("90"));
    EXPECT_EQ(lists.Table1.RecNo(), 3);  // the remembered record is current again
    // Merge works through TableTMP and a folder under temp; both must be gone afterwards, every
    // detach undone and the gauge hidden.
    EXPECT_FALSE(lists.TableTMP.Active());
    EXPECT_EQ(window.detached, 0);
    EXPECT_FALSE(window.gaugeShown);
    EXPECT_TRUE(dirsIn(temp.path()).isEmpty());
}

TEST_F(ArchiverTest, NewAddressesAreAppendedAboveTheHighestIdAndMatchIsExact) {
    ListFixture other;
    other.add({1, QStringLiteral("http://a.ru"), false, QStringLiteral("prefix of a.ru/x")});
    other.add({2, QStringLiteral("HTTP://B.RU/"), false, QStringLiteral("other case")});
    other.add({3, QStringLiteral("http://c.ru/"), true, QStringLiteral("c archived")});
    other.add({4, QStringLiteral("http://d.ru/"), true, QStringLiteral("d new")});
    Window w;
    Archiver(other.lists, w, progress, temp.path()).Save(archive());
    // Sorted by title: the last record in the list's order is not the one with the highest ID.
    lists.state.SortField = 1;
    lists.OpenBoth();
    archiver.Merge(archive());
    EXPECT_EQ(rows(), (QStringList{"1 http://a.ru/x Первая", "90 http://b.ru/ Вторая", "7 http://c.ru/ c archived",
                                   "91 http://a.ru prefix of a.ru/x", "92 HTTP://B.RU/ other case", "93 http://d.ru/ d new"}));
    EXPECT_EQ(lists.Table1.AsBoolean(lists.Table1.FieldByName(QStringLiteral("MARK"))), false);  // remembered record
}

// With a filter on, a board it hides is appended in full, the one matched board is updated, the
// filter stays on and record 1 stays current.
TEST_F(ArchiverTest, ABoardTheFilterHidesIsAddedWholeAndNoOtherRecordIsTouched) {
    ListFixture other;
    other.add({1, QStringLiteral("http://hidden.ru/"), true, QStringLiteral("hidden by the filter")});
    other.add({2, QStringLiteral("http://a.ru/x"), true, QStringLiteral("Первая archived")});
    Window w;
    Archiver(other.lists, w, progress, temp.path()).Save(archive());
    lists.Table1.SetFilter(QStringLiteral("TITLE = \"П*\""));
    lists.Table1.SetFiltered(true);
    lists.Table1.First();
    archiver.Merge(archive());
    EXPECT_EQ(rows(), (QStringList{"1 http://a.ru/x Первая archived", "90 http://b.ru/ Вторая", "7 http://c.ru/ Третья",
                                   "91 http://hidden.ru/ hidden by the filter"}));
    EXPECT_TRUE(lists.Table1.Filtered());
    EXPECT_EQ(lists.Table1.RecNo(), 1);
    // ValueAt reads record 4 although the filter hides it; its MARK text starts with T, the stored
    // logical true.
    EXPECT_TRUE(lists.Table1.ValueAt(4, lists.Table1.FieldByName(QStringLiteral("MARK"))).startsWith(u'T'));
}

// An archived boards table with fields the list lacks must be refused before any change, with an
// error naming the first such field in name order, YYY before ZZZ.
TEST_F(ArchiverTest, AnArchivedFieldTheListLacksStopsTheMergeBeforeAnyChange) {
    QTemporaryDir made;
    QList<DbfFieldDef> fields = FileOrder(BoardsSchema());
    fields << DbfFieldDef{QStringLiteral("ZZZ"), 'C', 10, 0} << DbfFieldDef{QStringLiteral("YYY"), 'C', 10, 0};
    const QString dbf = made.filePath(QStringLiteral("adcaster.dbf"));
    // Same password as the list's boards table, so the only difference is the two extra fields.
    DbfTable::CreateTable(dbf, DbfVersion::DBase4, fields, lists.Table1.Password);
    DbfTable t;
    t.FileName = dbf;
    t.Password = lists.Table1.Password;
    t.Open();
    t.Append();
    t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QStringLiteral("http://new.ru/"));
    t.Post();
    t.Close();
    // Only the boards table and its memo are archived, no report table.
    zipOf(archive(), {{"adcaster.dbf", readAll(dbf)}, {"adcaster.dbt", readAll(DbfTable::memoPathFor(dbf))}});
    const QStringList boards = rows();
    try {
        archiver.Merge(archive());
        ADD_FAILURE() << "merged";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("YYY"))) << e.message().toStdString();  // the first in name order
    }
    EXPECT_EQ(rows(), boards);
    EXPECT_FALSE(lists.TableTMP.Active());
    EXPECT_TRUE(dirsIn(temp.path()).isEmpty());
}

// A save that fails part way must leave the older archive as it was and no temporary file beside
// it.
TEST_F(ArchiverTest, AFullDiskWhileArchivingLeavesTheOlderArchive) {
    QByteArray random(2 * 1024 * 1024, Qt::Uninitialized);
    // Two megabytes of seeded random bytes hardly compress, so the archive cannot fit under the
    // one megabyte limit set below; fillRange fills the buffer four bytes at a time.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    put(lists.dataFolder + QStringLiteral("big.dcl"), random);
    put(archive(), "the older archive");
    // A file size limit stands for the full disk: writes past it fail.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool failed = false;
    try {
        archiver.Save(archive());
    } catch (const AppError&) {
        failed = true;
    }
    // The limit and handler are put back before any expectation runs, so later tests run without
    // them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(readAll(archive()), QByteArray("the older archive"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"adcaster.zip"});
}

// A merge that runs out of room part way keeps the boards appended so far and says how many in its
// message.
TEST_F(ArchiverTest, AFailureInTheMiddleOfAMergeKeepsWhatWasMergedAndSaysSo) {
    for (int i = 0; i < 100; ++i) add({100 + i, QStringLiteral("http://old%1.ru/").arg(i)});
    ListFixture other;
    for (int i = 0; i < 20; ++i) other.add({i + 1, QStringLiteral("http://new%1.ru/").arg(i)});
    Window w;
    Archiver(other.lists, w, progress, temp.path()).Save(archive());
    const qint64 size = QFileInfo(lists.boardsFile()).size();
    // Room for two and a half more records: the third new board finds the disk full.
    const qint64 perRecord = (size - QFileInfo(other.lists.boardsFile()).size()) / (103 - 20);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Room for two and a half records: two new boards fit and the third write fails, so 103 + 2 =
    // 105 records remain.
    small.rlim_cur = rlim_t(size + perRecord * 5 / 2);
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        archiver.Merge(archive());
    } catch (const AppError& e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(message.contains(QStringLiteral("The 2 boards merged before this error are kept"))) << message.toStdString();
    EXPECT_EQ(lists.Table1.RecordCount(), 105);
    // The failed append must not leave the table in an edit or insert state.
    EXPECT_EQ(lists.Table1.state(), DbfTable::State::Browse);
    EXPECT_FALSE(lists.TableTMP.Active());
    EXPECT_EQ(window.detached, 0);
}

// With the data folder limited to read and search, Restore must throw, change no file and leave
// the boards table open.
TEST_F(ArchiverTest, ADataFolderThatCannotBeWrittenRestoresNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    archiver.Save(archive());
    const QHash<QString, QByteArray> before = snapshot(lists.dataFolder);
    QFile::setPermissions(lists.dataFolder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(archiver.Restore(archive()), AppError);
    // Write permission is given back before the checks, so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(lists.dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(snapshot(lists.dataFolder), before);
    EXPECT_TRUE(lists.Table1.Active());
}

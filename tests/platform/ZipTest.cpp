/*
 * Tests archive writing and reading. ZipFiles packs named files from a folder, and ZipReader lists
 * and unpacks entries, with progress reported through a ZipProgress recorder. Archives with
 * unusual entries are built byte by byte with libzip directly, so the reader meets names, flags,
 * modes and sizes the writer would never produce. Each test checks results and what is left on
 * disk: no temporary files beside a written archive, and no partial file after a refusal, cancel,
 * damage or size limit.
 */
#include "TestFiles.h"
#include "core/AppError.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Hidden files are listed too, so a leftover whose name starts with a dot still makes a comparison
// fail.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Records what the operation showed; cancels when told to at the n-th file report.
struct Recorder : ZipProgress {
    QStringList files;
    QList<double> overall;
    int started = 0, ended = 0;
    int cancelAtFileReport = -1;
    int fileReports = 0;
    void ZipStarted() override { ++started; }
    void ZipOverall(double p) override { overall << p; }
    void ZipFile(const QString& name, double) override {
        ++fileReports;
        // Consecutive reports for the same file collapse to one name, so files ends up as the
        // order in which files were handled.
        if (files.isEmpty() || files.last() != name) files << name;
    }
    // With -1 it never cancels; with n, every query from the n-th file report on answers true,
    // e.g. at 2 the second report onward.
    bool ZipCancelled() override { return cancelAtFileReport >= 0 && fileReports >= cancelAtFileReport; }
    void ZipEnded() override { ++ended; }
};

// An archive made entry by entry in the test, names as raw bytes with the flags given.
struct Entry {
    QByteArray name;
    QByteArray data;
    // Tests pass ZIP_FL_ENC_CP437 here to store a name without the UTF-8 flag.
    zip_flags_t nameFlags = ZIP_FL_ENC_UTF_8;
    unsigned unixMode = 0;  // 0: libzip's default
};

// A name ending in '/' becomes a directory entry, and its unused buffer source is freed by hand.
// The entries' bytes must outlive the call, because libzip reads the sources only at zip_close. A
// failed ASSERT returns only from this function.
void makeArchive(const QString& path, const QList<Entry>& entries) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = e.name.endsWith('/') ? zip_dir_add(za, e.name.constData(), e.nameFlags)
                                                   : zip_file_add(za, e.name.constData(), src, e.nameFlags);
        if (e.name.endsWith('/')) zip_source_free(src);
        ASSERT_GE(i, 0) << zip_strerror(za);
        // Zip external attributes keep the Unix mode in their upper 16 bits, which is how the link
        // case marks a symlink.
        if (e.unixMode) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.unixMode) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Inputs go in source and archives or output in target; both folders vanish with the fixture.
class ZipTest : public ::testing::Test {
protected:
    QString in(const QString& name) const { return source.filePath(name); }
    QString out(const QString& name) const { return target.filePath(name); }
    QTemporaryDir source, target;
};

}  // namespace

TEST_F(ZipTest, FilesComeBackAsTheyWereWithTheirNamesAndProgress) {
    QByteArray table(300000, ' ');
    // Spaces with a letter every 97 bytes: highly repetitive, so it compresses far more than 20 to
    // 1.
    for (int i = 0; i < table.size(); i += 97) table[i] = char('A' + i % 26);
    QByteArray random(100000, Qt::Uninitialized);
    // A fixed seed keeps the bytes the same on every run; 100000 / 4 words fill the whole array.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    const QStringList names = {"adcaster.dbf", "adcaster.dbt", QStringLiteral("Объявление.dcl"), "empty.dcl"};
    put(in(names[0]), table);
    put(in(names[1]), random);
    put(in(names[2]), "[Ad]\r\nTitle=x\r\n");
    put(in(names[3]), QByteArray());
    Recorder written;
    ZipFiles(out("a.zip"), source.path(), names, &written);
    EXPECT_EQ(written.files, names);
    EXPECT_EQ(written.started, 1);
    EXPECT_EQ(written.ended, 1);
    ASSERT_FALSE(written.overall.isEmpty());
    // Overall progress is a percentage that ends at exactly 100.
    EXPECT_DOUBLE_EQ(written.overall.last(), 100);
    // is_sorted checks that overall progress never goes backwards; equal steps are allowed.
    EXPECT_TRUE(std::is_sorted(written.overall.begin(), written.overall.end()));
    EXPECT_EQ(filesIn(target.path()), QStringList{"a.zip"});  // no temporary file left beside it

    ZipReader zip(out("a.zip"));
    QStringList listed;
    for (const ZipEntry& e : zip.entries()) listed << e.name;
    EXPECT_EQ(listed, names);
    QTemporaryDir back;
    Recorder read;
    zip.Extract(zip.entries(), back.path(), &read);
    EXPECT_EQ(read.files, names);
    EXPECT_DOUBLE_EQ(read.overall.last(), 100);
    for (const QString& name : names) EXPECT_EQ(readAll(back.filePath(name)), readAll(in(name))) << name.toStdString();
    EXPECT_EQ(filesIn(back.path()).size(), names.size());

    // Blank-padded tables shrink a lot; random bytes (an encrypted table) hardly grow.
    zip_t* za = zip_open(QFile::encodeName(out("a.zip")).constData(), ZIP_RDONLY, nullptr);
    zip_stat_t st;
    zip_stat(za, "adcaster.dbf", 0, &st);
    // The compressed size must be under a twentieth of the original.
    EXPECT_LT(st.comp_size * 20, st.size);
    zip_stat(za, "adcaster.dbt", 0, &st);
    // Incompressible bytes may grow by at most 256 bytes.
    EXPECT_LE(st.comp_size, st.size + 256);
    zip_discard(za);
}

TEST_F(ZipTest, ACancelOrAMissingFileLeavesTheOlderArchiveAsItWas) {
    put(in("adcaster.dbf"), QByteArray(500000, 'x'));
    put(in("b.dcl"), QByteArray(500000, 'y'));
    put(out("a.zip"), "an older archive");
    Recorder cancelling;
    // The second file report cancels, so the first file has started and the second is under way.
    cancelling.cancelAtFileReport = 2;
    EXPECT_THROW(ZipFiles(out("a.zip"), source.path(), {"adcaster.dbf", "b.dcl"}, &cancelling), AppError);
    EXPECT_EQ(cancelling.ended, 1);  // the window is hidden again
    EXPECT_THROW(ZipFiles(out("a.zip"), source.path(), {"adcaster.dbf", "missing.dcl"}), AppError);
    // Both failures must leave the older archive's bytes untouched.
    EXPECT_EQ(readAll(out("a.zip")), QByteArray("an older archive"));
    EXPECT_EQ(filesIn(target.path()), QStringList{"a.zip"});
}

// Each crafted archive must be refused when it is opened, with a message naming the offending
// entry.
TEST_F(ZipTest, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* what;
        QList<Entry> entries;
        const char* named;
    } cases[] = {
        {"parent folder", {{"a.dcl", "x"}, {"../evil.dcl", "x"}}, "../evil.dcl"},
        {"absolute path", {{"/tmp/evil.dcl", "x"}}, "/tmp/evil.dcl"},
        {"folder part", {{"sub/a.dcl", "x"}}, "sub/a.dcl"},
        {"backslash folder", {{"..\\evil.dcl", "x"}}, "..\\evil.dcl"},
        {"drive", {{"C:evil.dcl", "x"}}, "C:evil.dcl"},
        {"dot dot", {{"..", "x"}}, ".."},
        {"directory", {{"a.dcl", "x"}, {"dir/", ""}}, "dir/"},
        {"link", {{"adcaster.dbf", "/etc/passwd", ZIP_FL_ENC_UTF_8, S_IFLNK | 0777}}, "adcaster.dbf"},
        {"twice", {}, "h.zip"},  // libzip refuses the archive itself when it is opened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir made;
        const QString archive = made.filePath(QStringLiteral("h.zip"));
        // libzip refuses to add a name twice: the second name is patched in the stored bytes.
        if (QLatin1StringView(c.what) == QLatin1StringView("twice")) {
            makeArchive(archive, {{"a.dcl", "x"}, {"b.dcl", "y"}});
            QByteArray bytes = readAll(archive);
            // Every occurrence of the name is replaced, in the local header and in the central
            // directory alike, so both entries carry the same name.
            bytes.replace("b.dcl", "a.dcl");
            put(archive, bytes);
        } else {
            makeArchive(archive, c.entries);
        }
        try {
            ZipReader zip(archive);
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
        // Opening is the only step taken, so the target folder must stay empty.
        EXPECT_TRUE(filesIn(target.path()).isEmpty());
    }
}

TEST_F(ZipTest, NamesWithoutTheUtf8FlagAreReadAsCodePage866) {
    // "Доска.dcl" in code page 866, stored without the UTF-8 flag as Windows archivers do.
    const QByteArray cp866("\x84\xae\xe1\xaa\xa0.dcl");
    // The first name is flagged CP437, so it is stored without the UTF-8 flag; the second has the
    // flag and must be read as UTF-8.
    makeArchive(out("w.zip"), {{cp866, "a", ZIP_FL_ENC_CP437}, {QStringLiteral("Ёлка.dcl").toUtf8(), "b", ZIP_FL_ENC_UTF_8}});
    ZipReader zip(out("w.zip"));
    ASSERT_EQ(zip.entries().size(), 2);
    EXPECT_EQ(zip.entries()[0].name, QStringLiteral("Доска.dcl"));
    EXPECT_EQ(zip.entries()[1].name, QStringLiteral("Ёлка.dcl"));
    EXPECT_EQ(ZipEntryName("\xf0\xf1\x9f\xef", false), QStringLiteral("ЁёЯя"));
    // Plain ASCII reads the same either way.
    EXPECT_EQ(ZipEntryName("plain.dcl", false), QStringLiteral("plain.dcl"));
}

TEST_F(ZipTest, PlainFileNames) {
    for (const char* name : {"a.dcl", "adcaster.dbf", ".hidden", "a..b", "имя файла.dcl"})
        EXPECT_TRUE(IsPlainFileName(QString::fromUtf8(name))) << name;
    // Refused names include the empty name, dot, dot-dot, either slash, a drive colon and a
    // control character.
    for (const char* name : {"", ".", "..", "a/b", "/a", "a\\b", "c:a", "a\nb"})
        EXPECT_FALSE(IsPlainFileName(QString::fromUtf8(name))) << name;
}

TEST_F(ZipTest, BrokenArchivesFailWithAMessage) {
    put(in("data.dcl"), QByteArray(200000, 'q'));
    ZipFiles(in("good.zip"), source.path(), {"data.dcl"});
    const QByteArray good = readAll(in("good.zip"));
    put(out("empty.zip"), QByteArray());
    put(out("text.zip"), "this is no archive at all");
    // Half the bytes drop the central directory at the end, so the archive cannot even be listed.
    put(out("truncated.zip"), good.left(good.size() / 2));
    for (const char* name : {"empty.zip", "text.zip", "truncated.zip", "missing.zip"})
        EXPECT_THROW(ZipReader{out(QLatin1StringView(name))}, AppError) << name;

    // A damaged entry: its compressed bytes changed, its checksum no longer matches.
    QByteArray damaged = good;
    // Offset just past the first occurrence of the name, in the entry's local header; the bytes 40
    // to 80 further on are taken to lie in the compressed data.
    const qsizetype data = damaged.indexOf("data.dcl") + 8;
    // XOR with 0x5A flips bits without changing the length, so only the checksum can tell.
    for (qsizetype i = data + 40; i < data + 80; ++i) damaged[i] = char(damaged[i] ^ 0x5A);
    put(out("damaged.zip"), damaged);
    QTemporaryDir back;
    try {
        ZipReader zip(out("damaged.zip"));
        zip.Extract(zip.entries(), back.path());
        ADD_FAILURE() << "a damaged entry was unpacked";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("data.dcl")) || e.message().contains(QStringLiteral("damaged")))
            << e.message().toStdString();
    }
    // The entry that fails its check must not be left in the folder.
    EXPECT_TRUE(filesIn(back.path()).isEmpty());
}

// Reading the limits off the cases: in the first, c.dcl (3 MiB) is over the 1 MiB first limit. In
// the second, a.dcl (600 KiB) passes, then a.dcl plus b.dcl (1200 KiB) is over the 1 MiB second
// limit. So a.dcl stays, and b.dcl is stopped and removed.
TEST_F(ZipTest, AnEntryOrAnArchiveThatUnpacksTooLargeIsStoppedAndRemoved) {
    // Zeros compress a thousand times: the declared sizes are small limits' only witness.
    makeArchive(out("bomb.zip"), {{"a.dcl", QByteArray(600 * 1024, '\0')}, {"b.dcl", QByteArray(600 * 1024, '\0')},
                                  {"c.dcl", QByteArray(3 * 1024 * 1024, '\0')}});
    const struct {
        const char* what;
        ZipLimits limits;
        QStringList entries;
        QStringList left;
    } cases[] = {
        {"entry", {1024 * 1024, 100 * 1024 * 1024}, {"c.dcl"}, {}},
        {"archive", {10 * 1024 * 1024, 1024 * 1024}, {"a.dcl", "b.dcl"}, {"a.dcl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir back;
        ZipReader zip(out("bomb.zip"), c.limits);
        QList<ZipEntry> chosen;
        for (const ZipEntry& e : zip.entries())
            if (c.entries.contains(e.name)) chosen << e;
        try {
            zip.Extract(chosen, back.path());
            ADD_FAILURE() << "unpacked";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("more than"))) << e.message().toStdString();
        }
        EXPECT_EQ(filesIn(back.path()), c.left);  // nothing of the stopped entry stays
    }
}

TEST_F(ZipTest, ACancelWhileUnpackingLeavesNoPartOfTheEntry) {
    makeArchive(out("a.zip"), {{"a.dcl", QByteArray(1024 * 1024, 'a')}});
    ZipReader zip(out("a.zip"));
    Recorder cancelling;
    // The third report falls while the 1 MiB entry is being unpacked, so that entry is only partly
    // written.
    cancelling.cancelAtFileReport = 3;
    QTemporaryDir back;
    EXPECT_THROW(zip.Extract(zip.entries(), back.path(), &cancelling), AppError);
    EXPECT_EQ(cancelling.ended, 1);
    // The partly written entry must be removed after the cancel.
    EXPECT_TRUE(filesIn(back.path()).isEmpty());
}

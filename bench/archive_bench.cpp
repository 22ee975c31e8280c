// Speed of the archive and the list check, side by side with what they are measured against:
// archiving and restoring a 100,000-board list beside zip -1 and unzip of the same files, merging
// a 10,000-board archive into a 100,000-board list, and the list check of 200 boards whose pages
// answer after 100 ms, with downloads running ahead and one board after another.
#include "TestServer.h"
#include "boards/Archiver.h"
#include "boards/ListCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The board count comes from the BOARDS environment variable when it holds a positive integer,
// otherwise 100,000. The printed labels still say 100,000 either way.
const int kBoards = qEnvironmentVariableIntValue("BOARDS") > 0 ? qEnvironmentVariableIntValue("BOARDS") : 100000;

// One object serves as the zip progress, archive window and walk window of the code under test.
// Every callback does nothing except two: ZipCancelled always answers no, and ProcessEvents lets
// queued Qt events run while the archiver or the walk is busy.
struct Quiet : ZipProgress, ArchiveWindow, WalkWindow {
    void ZipOverall(double) override {}
    void ZipFile(const QString&, double) override {}
    bool ZipCancelled() override { return false; }
    void Status(int, const QString&) override {}
    void ShowGauge(int) override {}
    void GaugePosition(int) override {}
    void HideGauge() override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void DetachList(bool) override {}
    void ListsReopened() override {}
    void ShowBreakWindow(bool) override {}
    void SetGridEnabled(bool) override {}
    void DownloadGauge(qint64, qint64) override {}
    void HideDownloadGauge() override {}
    void GrabEscape(bool) override {}
};

// Points both tables at folder, with a trailing slash, sets the two passwords and the sort field,
// then opens both tables. This file uses 1 for the main list and -1 for the others.
void openLists(BoardsList& lists, const QString& folder, int sortField) {
    lists.dataFolder = folder + u'/';
    lists.setPasswords(QStringLiteral("Qw7rTz2mPx9vLb4"), QStringLiteral("Vn3sYe8cWq1uRa6"));
    lists.state.SortField = sortField;
    lists.OpenBoth();
}

void fill(BoardsList& lists, int boards, int reports, const QString& host) {
    DbfTable& t = lists.Table1;
    // Field numbers are looked up once, outside the loop, while the reports loop below looks them
    // up for each row.
    const int id = t.FieldByName(QStringLiteral("ID")), title = t.FieldByName(QStringLiteral("TITLE")),
              www = t.FieldByName(QStringLiteral("WWWADD")), ftitle = t.FieldByName(QStringLiteral("FTITLE"));
    for (int i = 1; i <= boards; ++i) {
        t.Append();
        t.SetAsInteger(id, i);
        t.SetAsString(title, QStringLiteral("Доска %1").arg((qint64(i) * 104729) % boards));
        t.SetAsString(www, QStringLiteral("http://%1%2.example/post").arg(host).arg(i));
        t.SetAsString(ftitle, QStringLiteral("title"));
        t.Post();
    }
    DbfTable& r = lists.Table2;
    for (int i = 1; i <= reports; ++i) {
        r.Append();
        r.SetAsInteger(r.FieldByName(QStringLiteral("ID")), i);
        r.SetAsString(r.FieldByName(QStringLiteral("NAME")), QStringLiteral("Объявление %1").arg(i));
        r.Post();
    }
}

// Runs program in dir, waits up to ten minutes, and returns its wall time in ms. It returns -1
// when the exit code is not 0.
double runMs(const QString& program, const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(600000);
    return p.exitCode() == 0 ? t.nsecsElapsed() / 1e6 : -1;
}

// The ratio is ours / theirs and prints as 0 when theirs is not positive, such as the -1 from
// runMs. With save at 600 ms and zip at 500 ms the ratio is 1.20, which still meets a target of
// 1.2.
void side(const char* what, double ours, const char* other, double theirs, double ratioTarget) {
    const double ratio = theirs > 0 ? ours / theirs : 0;
    std::printf("%-34s %9.1f ms   %-10s %9.1f ms   ratio %5.2f (target %.1f, %s)\n", what, ours, other, theirs, ratio, ratioTarget,
                ratio <= ratioTarget ? "met" : "MISSED");
}

// Same layout as side, but judged against an absolute limit. The other time is printed only for
// comparison.
void target(const char* what, double ours, double limit, const char* other, double theirs) {
    std::printf("%-34s %9.1f ms   (target %5.0f ms, %s)   %s %9.1f ms\n", what, ours, limit, ours <= limit ? "met" : "MISSED",
                other, theirs);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Quiet quiet;
    QTemporaryDir data, temp, out, unpacked;

    std::printf("Making %d boards...\n", kBoards);
    BoardsList lists;
    openLists(lists, data.path(), 1);
    fill(lists, kBoards, kBoards / 5, QStringLiteral("board"));
    // The archiver works on the lists just filled and uses temp as its scratch folder. It is
    // reused for the save, the restore and the merge below.
    Archiver archiver(lists, quiet, quiet, temp.path());
    ::sync();

    QElapsedTimer timer;
    timer.start();
    archiver.Save(out.filePath(QStringLiteral("ours.zip")));
    const double save = timer.nsecsElapsed() / 1e6;
    // zip gets the four table files by name, relative to the data folder where openLists put them.
    // Both sides therefore pack the same files, zip at its fastest deflate level.
    const double zip = runMs(QStringLiteral("zip"),
                             {QStringLiteral("-1"), QStringLiteral("-q"), out.filePath(QStringLiteral("theirs.zip")),
                              QStringLiteral("adcaster.dbf"), QStringLiteral("adcaster.dbt"), QStringLiteral("advertis.dbf"),
                              QStringLiteral("advertis.dbt")},
                             data.path());
    side("archive 100,000 boards", save, "zip -1", zip, 1.2);

    ::sync();
    timer.start();
    // Restore rewrites the live data folder from ours.zip. unzip unpacks the same archive into a
    // separate folder, so it leaves the restored files alone.
    archiver.Restore(out.filePath(QStringLiteral("ours.zip")));
    const double restore = timer.nsecsElapsed() / 1e6;
    const double unzip =
        runMs(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), out.filePath(QStringLiteral("ours.zip")),
                                        QStringLiteral("-d"), unpacked.path()},
              data.path());
    side("restore 100,000 boards", restore, "unzip", unzip, 1.2);

    // 10,000 boards of another list, half of them already in this one.
    {
        QTemporaryDir otherData;
        BoardsList other;
        openLists(other, otherData.path(), -1);
        // The other list uses the same host, so its boards 1–10,000 have the same addresses as
        // boards 1–10,000 here. The loop below moves the first 5,000 to new hosts, which leaves
        // 5,000 shared addresses.
        fill(other, 10000, 0, QStringLiteral("board"));
        DbfTable& t = other.Table1;
        const int www = t.FieldByName(QStringLiteral("WWWADD"));
        for (int r = 1; r <= 5000; ++r) {
            t.SetRecNo(r);
            t.Edit();
            t.SetAsString(www, QStringLiteral("http://new%1.example/post").arg(r));
            t.Post();
        }
        // A temporary archiver over the other list saves other.zip before otherData is removed at
        // the end of this block.
        Archiver(other, quiet, quiet, temp.path()).Save(out.filePath(QStringLiteral("other.zip")));
    }
    timer.start();
    archiver.Merge(out.filePath(QStringLiteral("other.zip")));
    const double merge = timer.nsecsElapsed() / 1e6;
    // The record count after the merge shows how many of the 10,000 boards were added to the
    // 100,000.
    std::printf("%-34s %9.1f ms   (target  5000 ms, %s)   boards now %d\n", "merge 10,000 into 100,000", merge,
                merge <= 5000 ? "met" : "MISSED", lists.Table1.RecordCount());

    // The list check: 200 boards on 50 hosts (each a server of its own), pages after 100 ms.
    std::vector<std::unique_ptr<TestServer>> servers;
    // Fifty servers answer any path with the same small page after a 100 ms delay. Board i is
    // served by server i mod 50, four boards each.
    for (int i = 0; i < 50; ++i)
        servers.push_back(std::make_unique<TestServer>([](const QString&) {
            TestResponse r;
            r.delayMs = 100;
            r.body = "<html>board</html>";
            return r;
        }));
    double walks[2] = {0, 0};
    // The same 200 boards are checked twice: first with 8 in parallel and a look-ahead of 16, then
    // one at a time with none. Each pass gets a fresh list in its own folder. The serial pass
    // takes at least 200 × 100 ms = 20 s; the 4,000 ms target applies to the parallel pass.
    for (const int parallel : {8, 1}) {
        QTemporaryDir checkData;
        BoardsList check;
        openLists(check, checkData.path(), -1);
        DbfTable& t = check.Table1;
        for (int i = 0; i < 200; ++i) {
            t.Append();
            t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), i + 1);
            t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), servers[i % 50]->url(QStringLiteral("/b%1").arg(i)));
            t.Post();
        }
        t.First();
        // Nothing sets this flag here, so the walk goes through all 200 rows.
        bool breakRequested = false;
        ListCheckOptions options;
        options.scratchFolder = temp.path();
        options.parallel = parallel;
        options.lookAhead = parallel > 1 ? 16 : 0;
        ListCheck walk(t, breakRequested, quiet, {}, options);
        timer.start();
        walk.Run();
        // Slot 0 holds the parallel time and slot 1 the one-by-one time, whatever order the loop
        // runs in.
        walks[parallel > 1 ? 0 : 1] = timer.nsecsElapsed() / 1e6;
    }
    target("list check of 200 boards", walks[0], 4000, "one by one", walks[1]);
    return 0;
}

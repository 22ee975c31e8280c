// Speed of the boards table with 100,000 boards, beside sqlite3 doing the same work on the same
// rows (the import is not timed). Prints one line per operation with both times and their ratio.
#include "boards/BoardsList.h"
#include "boards/ListFind.h"
#include "boards/ListEditor.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The board count comes from BOARDS when it is positive, otherwise 100,000.
const int kBoards = qEnvironmentVariableIntValue("BOARDS") > 0 ? qEnvironmentVariableIntValue("BOARDS") : 100000;

double msSince(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Runs statements in sqlite3 with its timer on; returns the real time of the last statement in ms.
double sqliteMs(const QString& db, const QString& statement) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db});
    p.waitForStarted();
    // Query output goes to /dev/null, so printing rows is not in the measured time. With the timer
    // on, sqlite3 prints a "Run Time: real" line in seconds after each statement.
    p.write((".output /dev/null\n.timer on\n" + statement + "\n").toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(600000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // Both output streams are scanned, and each match overwrites last. The value returned is the
    // final statement's time, converted to ms: "real 0.042" gives 42. With no match the result is
    // -1.
    const auto m = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).globalMatch(out);
    double last = -1;
    for (auto it = m; it.hasNext();) last = it.next().captured(1).toDouble() * 1000;
    return last;
}

// The ratio prints as 0 when sqlite3 gave no positive time.
void report(const char* what, double ours, double target, double sqlite) {
    std::printf("%-34s %9.1f ms  (target %5.0f ms, %s)   sqlite3 %8.1f ms   ratio %5.2f\n", what, ours, target,
                ours <= target ? "met" : "MISSED", sqlite, sqlite > 0 ? ours / sqlite : 0.0);
}

// List editing's window, answering every question with OK.
class QuietWindow : public ListWindow {
public:
    bool Ask(const QString&, const QString&) override { return true; }
    void Status(int, const QString&) override {}
    void ShowGauge(int) override {}
    void GaugePosition(int) override {}
    void HideGauge() override {}
    // Passes the editor's periodic yields on to the Qt event loop.
    void LetEventsRun() override { QCoreApplication::processEvents(); }
    void SetListEnabled(bool, bool) override {}
    void ShowBoardsRecordForm() override {}
    // Reports the boards list as shown and no selection. DeleteRows below gets its rows passed in
    // explicitly.
    Shown ShownList() const override { return Shown::Boards; }
    QList<int> SelectedRecords(bool) const override { return {}; }
    void ToggleRecordForm(bool) override {}
};

// A plain copy of a file, synced to the disk: what a rewrite of the whole table costs at least.
double copyAndSyncMs(const QString& from, const QString& to) {
    QFile::remove(to);  // an earlier copy goes before the clock starts
    QElapsedTimer timer;
    timer.start();
    QFile::copy(from, to);
    // QFile::copy does not sync, so the copy is reopened and fsync'd to count its write to disk.
    // If the open fails, the time covers the copy alone.
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return msSince(timer);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    BoardsList lists;
    lists.dataFolder = dir.path() + u'/';
    lists.setPasswords(QStringLiteral("Qw7rTz2mPx9vLb4"), QStringLiteral("Vn3sYe8cWq1uRa6"));
    lists.state.SortField = -1;
    lists.OpenBoth();

    std::printf("Making %d boards...\n", kBoards);
    DbfTable& t = lists.Table1;
    const int id = t.FieldByName(QStringLiteral("ID")), prior = t.FieldByName(QStringLiteral("PRIOR")),
              title = t.FieldByName(QStringLiteral("TITLE")), www = t.FieldByName(QStringLiteral("WWWADD")),
              type = t.FieldByName(QStringLiteral("TYPE"));
    // The CSV gets exactly the rows written to the table, so sqlite3 works on the same data. Its
    // header line is skipped at import.
    QString csv = QStringLiteral("id,prior,type,title,wwwadd\n");
    for (int i = 1; i <= kBoards; ++i) {
        // The rating is i × 7919 mod 100, stored as text: i = 1 gives "19" and i = 2 gives "38".
        // Sorting by it therefore compares strings.
        const QString p = QString::number((i * 7919) % 100);
        const QString name = QStringLiteral("Доска %1").arg((qint64(i) * 104729) % kBoards);
        const QString address = QStringLiteral("http://board%1.example/post").arg(i);
        // Every third board is of type N and the others are A.
        const QString kind = i % 3 ? QStringLiteral("A") : QStringLiteral("N");
        t.Append();
        t.SetAsInteger(id, i);
        t.SetAsString(prior, p);
        t.SetAsString(type, kind);
        t.SetAsString(title, name);
        t.SetAsString(www, address);
        t.Post();
        // The multi-argument arg fills %2 to %5 in a single pass, so a percent sign inside a value
        // is never substituted again.
        csv += QStringLiteral("%1,%2,%3,%4,%5\n").arg(i).arg(p, kind, name, address);
        if (i % 20000 == 0) std::fprintf(stderr, "  %d\n", i);
    }
    // The table is closed after filling, so the timed open below starts from the file on disk.
    t.Close();
    const QString db = dir.filePath(QStringLiteral("boards.sqlite"));
    writeFileSafely(dir.filePath(QStringLiteral("boards.csv")), csv.toUtf8());
    // This call only creates and imports the sqlite3 table; its time is thrown away.
    sqliteMs(db, QStringLiteral("CREATE TABLE boards(id INTEGER, prior TEXT, type TEXT, title TEXT, wwwadd TEXT);\n"
                                ".import --csv --skip 1 %1 boards").arg(dir.filePath(QStringLiteral("boards.csv"))));

    ::sync();  // the freshly written files reach the disk before anything is timed
    QElapsedTimer timer;
    timer.start();
    lists.state.SortField = 1;
    lists.state.SortDescending = true;
    // The reopen is timed with the sort state set to rating, descending. It is compared with a
    // full SELECT ordered by prior DESC.
    lists.OpenTable(t, BoardsSchema(), lists.boardsFile(), lists.boardsIndex(), true, 1);
    double ours = msSince(timer);
    report("open, sorted by rating (desc)", ours, 500, sqliteMs(db, QStringLiteral("SELECT * FROM boards ORDER BY prior DESC;")));

    timer.restart();
    lists.ResortTable(t, BoardsSchema(), lists.boardsIndex(), false, 3);
    ours = msSince(timer);
    report("re-sort by title", ours, 300, sqliteMs(db, QStringLiteral("SELECT * FROM boards ORDER BY title;")));

    timer.restart();
    // The trailing asterisk makes this a prefix filter. The visible count is read under FilterMode
    // 1, before mode 2 is applied after the timing.
    lists.state.FilterExpression = QStringLiteral("TITLE = \"Доска 77*\"");
    lists.state.FilterMode = 1;
    lists.ApplyListFilter();
    ours = msSince(timer);
    const int shown = t.VisibleCount();
    report("filter by a prefix", ours, 300,
           sqliteMs(db, QStringLiteral("SELECT * FROM boards WHERE title GLOB 'Доска 77*' ORDER BY title;")));
    lists.state.FilterMode = 2;
    lists.ApplyListFilter();

    timer.restart();
    // The board searched for is kBoards - 1, near the end in insertion order, so the scan reads
    // almost the whole table. found must be true for exit code 0.
    const bool found = t.Locate(www, QStringLiteral("http://board%1.example/post").arg(kBoards - 1), false);
    ours = msSince(timer);
    report("search through the whole table", ours, 300,
           sqliteMs(db, QStringLiteral("SELECT * FROM boards WHERE wwwadd = 'http://board%1.example/post';").arg(kBoards - 1)));

    timer.restart();
    t.First();
    // The key function returns its input unchanged and the progress callback does nothing. The
    // word is absent from every title, so searchHit must be false for exit code 0.
    const bool searchHit = SearchTable(t, title, QStringLiteral("отсутствует"), FindOptions{},
                                       [](const QString& key) { return key; }, [](const QString&) {});
    ours = msSince(timer);
    report("find a word that is not there", ours, 300,
           sqliteMs(db, QStringLiteral("SELECT * FROM boards WHERE lower(title) LIKE '%отсутствует%';")));

    timer.restart();
    t.Append();
    t.SetAsInteger(id, kBoards + 1);
    t.SetAsString(title, QStringLiteral("Новая доска"));
    t.Post();
    ours = msSince(timer);
    report("append and post one record", ours, 1,
           sqliteMs(db, QStringLiteral("INSERT INTO boards VALUES(100001, '', 'A', 'Новая доска', '');")));
    std::printf("(%d boards shown by the filter; search %s)\n", shown, found ? "found its board" : "FAILED");

    // List editing: the duplicate walk of "add a board" (window events let through now and then),
    // and deleting 1,000 selected rows with the pack, beside a plain copy and sync of the table file.
    QuietWindow window;
    ListEditor editor(lists, window);
    int ticks = 0;
    timer.restart();
    // The address has spaces and capitals and matches no board, so FindEqual should return a
    // negative row. The callback counts its calls and runs pending events. "met" needs both the
    // time limit and that negative result.
    const int duplicate = ListEditor::FindEqual(t, www, QStringLiteral(" HTTP://NOWHERE.example/ "), [&](int) {
        ++ticks;
        QCoreApplication::processEvents();
    });
    ours = msSince(timer);
    std::printf("%-34s %9.1f ms  (target %5.0f ms, %s)   %d pauses for window events\n", "duplicate check of a new address",
                ours, 300.0, ours <= 300 && duplicate < 0 ? "met" : "MISSED", ticks);

    // Three rounds, each timing the copy right before the delete; the median of the ratios counts.
    QList<double> ratios;
    for (int round = 1; round <= 3; ++round) {
        QList<int> selected;
        // Rows are 1 + (i × 97 + round) mod RecordCount; in round 1, i = 0 gives 2 and i = 1 gives
        // 99. Sorting and unique remove repeats. Each round runs on a table already shrunk by the
        // one before.
        for (int i = 0; i < 1000; ++i) selected << 1 + (i * 97 + round) % t.RecordCount();
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        // The copy is timed just before each delete, on the table file as it is at that moment.
        const double copy = copyAndSyncMs(lists.boardsFile(), dir.filePath(QStringLiteral("copy.dbf")));
        const int before = t.RecordCount();
        timer.restart();
        editor.DeleteRows(false, selected);
        ours = msSince(timer);
        ratios << ours / copy;
        std::printf("%-34s %9.1f ms  copy and sync %8.1f ms   ratio %5.2f   %d of %d left\n", "delete 1,000 selected rows, pack",
                    ours, copy, ours / copy, t.RecordCount(), before);
    }
    std::sort(ratios.begin(), ratios.end());
    // After sorting three ratios, ratios[1] is their median.
    std::printf("%-34s %9.2f     (target 2.00, %s)\n", "delete: median ratio to copy", ratios[1], ratios[1] <= 2 ? "met" : "MISSED");
    // The exit code depends on the search results only; missed time targets do not change it.
    return found && !searchHit ? 0 : 1;
}

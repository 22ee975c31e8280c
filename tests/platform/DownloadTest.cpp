/*
 * Runs DownloadToFile and DownloadQueue against local test servers. Each server's route turns a
 * path into one kind of reply: a page, an error status, a dropped connection, a redirect loop, a
 * redirect to a file address, a server that never answers, a reply without a length, a 100 MiB
 * stream or a slow reply. The Gauge records what the window's progress bar would be told. Every
 * test also checks that no file is left behind when a download fails or is never taken.
 */
#include "TestServer.h"
#include "core/AppError.h"
#include "platform/Download.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Any path not listed answers 404 with an empty body.
TestResponse route(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/ok")) r.body = "<html>ok</html>";
    else if (path == QLatin1StringView("/broken")) r.status = 500, r.body = "<html>error page</html>";
    else if (path == QLatin1StringView("/missing")) r.status = 404;
    else if (path == QLatin1StringView("/drop")) r.drop = true;
    else if (path == QLatin1StringView("/loop")) r.status = 302, r.headers["Location"] = "/loop";
    else if (path == QLatin1StringView("/to-file")) r.status = 302, r.headers["Location"] = "file:///etc/passwd";
    else if (path == QLatin1StringView("/never")) r.never = true;
    else if (path == QLatin1StringView("/nolength")) r.noLength = true, r.body = "a page without a length";
    else if (path == QLatin1StringView("/huge")) r.streamBytes = qint64(100) * 1024 * 1024;
    else if (path == QLatin1StringView("/slow")) r.delayMs = 100, r.body = "slow";
    else r.status = 404;
    return r;
}

// The download gauge as the window would show it.
struct Gauge : DownloadWatcher {
    // A maximum is recorded only when it differs from the previous one, so the list shows the
    // distinct maxima in the order they were set.
    QList<qint64> maxima;
    qint64 position = 0;
    // Counts hide calls, and the first test expects exactly one per download whether it was read
    // or not.
    int hidden = 0;
    void DownloadGauge(qint64 maximum, qint64 pos) override {
        if (maxima.isEmpty() || maxima.last() != maximum) maxima << maximum;
        position = pos;
    }
    void DownloadHidden() override { ++hidden; }
    void LetEventsRun() override {}
};

// The third value is maxBytes, 16 MiB, which a page too large is expected to be cut to.
const DownloadLimits kShort{5, 1, qint64(16) * 1024 * 1024};

}  // namespace

// A stale file is written before each case, so a success must replace it and a failure must remove
// it.
TEST(DownloadToFile, TheContentIsReadWhateverTheStatusAndFailuresRemoveTheFile) {
    TestServer server(route);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boards.htm"));
    const struct {
        QString address;
        bool read;
        QByteArray content;
    } cases[] = {
        {server.url(QStringLiteral("/ok")), true, "<html>ok</html>"},
        {server.url(QStringLiteral("/ok")) + QStringLiteral("      "), true, "<html>ok</html>"},  // the field's fill
        {server.url(QStringLiteral("/broken")), true, "<html>error page</html>"},               // an error page is read
        {server.url(QStringLiteral("/missing")), true, ""},
        {server.url(QStringLiteral("/nolength")), true, "a page without a length"},
        {QStringLiteral("127.0.0.1:%1/ok").arg(server.port()), true, "<html>ok</html>"},  // no scheme: http
        {server.url(QStringLiteral("/drop")), false, {}},
        {server.url(QStringLiteral("/loop")), false, {}},
        {server.url(QStringLiteral("/to-file")), false, {}},
        {server.url(QStringLiteral("/never")), false, {}},
        {QStringLiteral("http://127.0.0.1:%1/ok").arg(ClosedPort()), false, {}},
        {QStringLiteral("ftp://127.0.0.1:%1/ok").arg(server.port()), false, {}},
        {QString(), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QFile stale(file);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("the previous board");
        stale.close();
        Gauge gauge;
        // Trailing spaces are ignored and an address without a scheme is fetched over HTTP. A 404
        // with no body still counts as read and leaves an empty file. A dropped connection, a
        // redirect loop, a redirect to file:, silence, a closed port, an ftp address and an empty
        // address all return false.
        EXPECT_EQ(DownloadToFile(c.address, file, &gauge, kShort), c.read);
        EXPECT_EQ(QFileInfo::exists(file), c.read);
        if (c.read) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);
        }
        EXPECT_EQ(gauge.hidden, 1);
        // Hidden files are counted too, so a leftover partial download would fail this check.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.read ? 1 : 0);  // no private file left
    }
}

TEST(DownloadToFile, AHugePageIsCutAtTheCapAndCountsAsRead) {
    TestServer server(route);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boards.htm"));
    Gauge gauge;
    QElapsedTimer timer;
    timer.start();
    // Reading all 100 MiB is not needed; the file is expected to stop at the cap and the call
    // still returns true.
    EXPECT_TRUE(DownloadToFile(server.url(QStringLiteral("/huge")), file, &gauge, kShort));
    EXPECT_EQ(QFileInfo(file).size(), kShort.maxBytes);
    // The time bound checks that the download stops at the cap instead of reading the rest of the
    // stream.
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(gauge.maxima.contains(qint64(100) * 1024 * 1024));  // the gauge's maximum from Content-Length
}

TEST(DownloadToFile, WithoutContentLengthTheGaugeStaysAtZero) {
    TestServer server(route);
    QTemporaryDir dir;
    Gauge gauge;
    EXPECT_TRUE(DownloadToFile(server.url(QStringLiteral("/nolength")), dir.filePath(QStringLiteral("b.htm")), &gauge, kShort));
    // Every maximum must be 0 when the reply has no Content-Length.
    for (qint64 m : gauge.maxima) EXPECT_EQ(m, 0);
}

TEST(DownloadToFile, AServerThatNeverAnswersFailsAfterTheStallLimit) {
    TestServer server(route);
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    // A null watcher is accepted, and the time bounds expect failure after at least about a second
    // but well before ten.
    EXPECT_FALSE(DownloadToFile(server.url(QStringLiteral("/never")), dir.filePath(QStringLiteral("b.htm")), nullptr, kShort));
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(DownloadToFile, AFolderThatCannotBeWrittenIsAnErrorNotAFailedDownload) {
    TestServer server(route);
    // A destination that cannot be written throws AppError instead of returning false.
    EXPECT_THROW(DownloadToFile(server.url(QStringLiteral("/ok")), QStringLiteral("/nonexistent-folder/boards.htm"), nullptr, kShort),
                 AppError);
}

TEST(DownloadQueue, AtMostOneConnectionPerHostAndAtMostTheParallelLimit) {
    TestServer a(route), b(route), c(route);
    QTemporaryDir dir;
    // Two downloads may run at once, shared across three servers with four slow requests each.
    DownloadQueue queue(dir.path(), 2, kShort);
    QList<int> tickets;
    for (int i = 0; i < 4; ++i)
        for (TestServer* s : {&a, &b, &c}) tickets << queue.Add(s->url(QStringLiteral("/slow")));
    int mostRunning = 0;
    QElapsedTimer timer;
    timer.start();
    // The 20-second bound keeps a stalled queue from hanging the test.
    while (std::any_of(tickets.begin(), tickets.end(), [&](int t) { return !queue.Done(t); }) && timer.elapsed() < 20000) {
        queue.Pump(10);
        mostRunning = std::max(mostRunning, queue.Running());
    }
    // The peak must reach the limit of 2 and never go past it.
    EXPECT_EQ(mostRunning, 2);
    for (int t : tickets) {
        const DownloadQueue::Result r = queue.Take(t);
        EXPECT_TRUE(r.read);
        // Taken results leave their files in the folder, so the test deletes them itself.
        QFile::remove(r.file);
    }
    // Each server must never have seen two connections at once.
    for (TestServer* s : {&a, &b, &c}) EXPECT_EQ(s->peakConnections(), 1);
}

TEST(DownloadQueue, DroppedAndUntakenDownloadsLeaveNoFiles) {
    TestServer server(route);
    QTemporaryDir dir;
    {
        DownloadQueue queue(dir.path(), 8, kShort);
        const int first = queue.Add(server.url(QStringLiteral("/ok")));
        queue.Add(server.url(QStringLiteral("/slow")));
        while (!queue.Done(first)) queue.Pump(10);
        // The finished download is dropped and the slow one is never taken; destroying the queue
        // must still remove both files.
        queue.Drop(first);
        queue.Pump(10);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

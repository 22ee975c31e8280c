/*
 * Runs ListCheck over boards served by a local TestServer, where each path fails in its own way,
 * and checks which records end up marked deleted. The fixture builds each walk with a scratch
 * folder, a parallel count with look-ahead, download limits and a text lookup that wraps keys in
 * brackets. The walk reports to a Window double that records gauge, status and enabling calls.
 * Window's onEvents runs wherever the walk pumps window messages, so a test can press Break or
 * edit the table in the middle of a walk.
 */
#include "ListFixture.h"
#include "TestServer.h"
#include "boards/ListCheck.h"
#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each path gives one behaviour: a page, a 500 with a body, a dropped connection, a redirect to
// itself, no answer, a 100 MiB stream, or a 50 ms delay. Anything else gives a 404.
TestResponse route(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/ok")) r.body = "<html>ok</html>";
    else if (path == QLatin1StringView("/error")) r.status = 500, r.body = "<html>error page</html>";
    else if (path == QLatin1StringView("/drop")) r.drop = true;
    else if (path == QLatin1StringView("/loop")) r.status = 302, r.headers["Location"] = "/loop";
    else if (path == QLatin1StringView("/never")) r.never = true;
    else if (path == QLatin1StringView("/huge")) r.streamBytes = qint64(100) * 1024 * 1024;
    else if (path == QLatin1StringView("/slow")) r.delayMs = 50, r.body = "slow";
    else r.status = 404;
    return r;
}

// The walk's window, recording what it was told; `onEvents` runs where window messages would.
struct Window : WalkWindow {
    QStringList log;
    bool gridEnabled = true, breakShown = false, gaugeShown = false, escape = false;
    QString panels[4];
    std::function<void()> onEvents;
    void ShowBreakWindow(bool shown) override { breakShown = shown; }
    void SetGridEnabled(bool on) override { gridEnabled = on; }
    void Status(int panel, const QString& text) override { panels[panel] = text; }
    void ShowGauge(int maximum) override {
        gaugeShown = true;
        log << QStringLiteral("gauge %1").arg(maximum);
    }
    void GaugePosition(int position) override { log << QStringLiteral("at %1").arg(position); }
    void HideGauge() override { gaugeShown = false; }
    void DownloadGauge(qint64, qint64) override {}
    void HideDownloadGauge() override {}
    void GrabEscape(bool on) override { escape = on; }
    void ProcessEvents() override {
        if (onEvents) onEvents();
    }
};

class ListCheckTest : public ::testing::Test, public ListFixture {
protected:
    // Walks Table1 from its current record. Look-ahead is 16 for a parallel walk and 0 for a
    // serial one.
    ListCheck check(int parallel = 8) {
        ListCheckOptions options;
        options.scratchFolder = scratch.path();
        options.parallel = parallel;
        options.lookAhead = parallel > 1 ? 16 : 0;
        options.limits = DownloadLimits{5, 1, qint64(16) * 1024 * 1024};
        return ListCheck(lists.Table1, breakRequested, window, [](const QString& key) { return QStringLiteral("[%1]").arg(key); },
                         options);
    }
    // After any walk, whether it finished, was broken or threw, the grid is enabled again and the
    // break window, gauge and escape grab are gone.
    void expectPutBack() const {
        EXPECT_TRUE(window.gridEnabled);
        EXPECT_FALSE(window.breakShown);
        EXPECT_FALSE(window.gaugeShown);
        EXPECT_FALSE(window.escape);
    }
    // IDs of the records marked deleted, in record order.
    QStringList deleted() const {
        QStringList out;
        for (int r = 1; r <= lists.Table1.RecordCount(); ++r)
            if (lists.Table1.IsDeletedAt(r)) out << at(r, "ID");
        return out;
    }

    TestServer server{route};
    QTemporaryDir scratch;
    Window window;
    bool breakRequested = false;
};

}  // namespace

TEST_F(ListCheckTest, TheRuleTableOverTheServersFaults) {
    const struct {
        const char* path;
        bool read;
    } pages[] = {{"/ok", true}, {"/error", true}, {"/missing", true}, {"/huge", true},
                 {"/drop", false}, {"/loop", false}, {"/never", false}};
    // Seven paths times unmarked and marked gives 14 records, and the closed port makes 15.
    // expected collects each ID that Deletes says goes.
    int id = 0;
    QStringList expected;
    for (const auto& p : pages)
        for (const bool marked : {false, true}) {
            add({++id, server.url(QLatin1StringView(p.path)), marked});
            if (ListCheck::Deletes(p.read, marked)) expected << QString::number(id);
        }
    // Nothing listens on this port, so the fetch fails; as the record is unmarked, it is deleted.
    add({++id, QStringLiteral("http://127.0.0.1:%1/ok").arg(ClosedPort()), false});
    expected << QString::number(id);
    lists.Table1.First();
    for (const int parallel : {1, 8}) {
        SCOPED_TRACE(parallel);
        // Recalls every record so the serial and parallel runs start from the same table.
        for (int r = 1; r <= lists.Table1.RecordCount(); ++r) {
            lists.Table1.SetRecNo(r);
            lists.Table1.Recall();
        }
        lists.Table1.First();
        ListCheck walk = check(parallel);
        walk.Run();
        EXPECT_EQ(deleted(), expected);
        EXPECT_EQ(walk.Judged(), id);
        expectPutBack();
        EXPECT_EQ(window.panels[0], QStringLiteral("[msgESC]"));
        EXPECT_EQ(window.panels[2], QString::number(id));
        // The gauge is shown once, with the number of records to judge: 15 here.
        EXPECT_EQ(window.log.first(), QStringLiteral("gauge %1").arg(id));
        // The last board failed: no scratch file; nothing fetched ahead is left behind.
        EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    // A read page is deleted only when its record is marked, and a failed one only when it is not.
    EXPECT_EQ(QList<bool>({ListCheck::Deletes(true, true), ListCheck::Deletes(true, false), ListCheck::Deletes(false, true),
                           ListCheck::Deletes(false, false)}),
              QList<bool>({true, false, false, true}));
}

TEST_F(ListCheckTest, StartingOnTheLastRecordChecksOnlyThatRecord) {
    for (int i = 1; i <= 3; ++i) add({i, server.url(QStringLiteral("/drop"))});
    // The walk starts at the current record, not the first.
    lists.Table1.SetRecNo(3);
    ListCheck walk = check();
    walk.Run();
    EXPECT_EQ(walk.Judged(), 1);
    EXPECT_EQ(deleted(), QStringList{"3"});
}

TEST_F(ListCheckTest, ABreakEndsTheWalkAfterTheCurrentRecordIsJudged) {
    for (int i = 1; i <= 12; ++i) add({i, server.url(QLatin1StringView(i % 2 ? "/drop" : "/slow"))});
    lists.Table1.First();
    for (const int parallel : {1, 8}) {
        SCOPED_TRACE(parallel);
        for (int r = 1; r <= 12; ++r) {
            lists.Table1.SetRecNo(r);
            lists.Table1.Recall();
        }
        lists.Table1.First();
        // The user presses Break while board 5 downloads.
        window.onEvents = [this] {
            if (lists.Table1.RecNo() == 5) breakRequested = true;
        };
        ListCheck walk = check(parallel);
        walk.Run();
        EXPECT_EQ(walk.Judged(), 5);
        // Odd boards hit /drop and are unmarked, so each one judged is deleted.
        EXPECT_EQ(deleted(), (QStringList{"1", "3", "5"}));  // board 5 judged, the rest untouched
        EXPECT_EQ(lists.Table1.RecNo(), 5);
        EXPECT_TRUE(window.panels[0].isEmpty());
        EXPECT_TRUE(window.panels[3].isEmpty());
        expectPutBack();
        // What was fetched ahead of the break is gone.
        EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(ListCheckTest, AnAddressChangedAfterItWasFetchedAheadIsFetchedAgain) {
    for (int i = 1; i <= 4; ++i) add({i, server.url(QStringLiteral("/slow"))});
    lists.Table1.First();
    bool changed = false;
    // Fires once, while the cursor is on record 2: it points record 3's address at /drop and puts
    // the cursor back.
    window.onEvents = [&] {
        // While board 1 is judged, board 3's address changes to one that fails.
        if (changed || lists.Table1.RecNo() != 2) return;
        changed = true;
        DbfTable& t = lists.Table1;
        t.SetRecNo(3);
        t.Edit();
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), server.url(QStringLiteral("/drop")));
        t.Post();
        t.SetRecNo(2);
    };
    check().Run();
    EXPECT_TRUE(changed);
    // Only record 3 fails, so any page fetched ahead for its old address was not used.
    EXPECT_EQ(deleted(), QStringList{"3"});
    EXPECT_TRUE(QFileInfo::exists(scratch.filePath(QStringLiteral("boards.htm"))));  // the last board was read
}

TEST_F(ListCheckTest, AScratchFolderThatCannotBeWrittenEndsTheWalkWithoutDeleting) {
    for (int i = 1; i <= 3; ++i) add({i, server.url(QStringLiteral("/drop"))});
    lists.Table1.First();
    ListCheck walk = check();
    // A folder that does not exist, so the first scratch write fails.
    walk.options.scratchFolder = scratch.filePath(QStringLiteral("missing/folder"));
    EXPECT_THROW(walk.Run(), AppError);
    EXPECT_TRUE(deleted().isEmpty());
    expectPutBack();
}

TEST_F(ListCheckTest, AnEmptyListIsNoWalk) {
    ListCheck walk = check();
    walk.Run();
    EXPECT_EQ(walk.Judged(), 0);
    expectPutBack();
}

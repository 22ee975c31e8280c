// Recorded orders of the browser engine's events, driven into the navigation bookkeeping and
// the posting run without a real page: for every navigation that ends, the run sees exactly the
// completions it expects, and never one of an older page.
#include "advert/Advertisement.h"
#include "boards/BoardsList.h"
#include "pageform/NavigationTracker.h"
#include "posting/PostingRun.h"

#include <QQueue>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = NavigationTracker::Kind;
using End = NavigationTracker::End;

// The engine side of the browser view: the same bookkeeping, the same held queue of
// completions dropped when a newer navigation has replaced theirs.
class TraceRig : PageNavigator, FormActions, ReportSink, RunWindow {
public:
    explicit TraceRig(int boardCount) {
        lists.dataFolder = dir.path() + u'/';
        lists.state.SortField = -1;
        lists.OpenBoth();
        for (int id = 1; id <= boardCount; ++id) {
            DbfTable& t = lists.Table1;
            t.Append();
            t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), id);
            t.SetAsString(t.FieldByName(QStringLiteral("TYPE")), QStringLiteral("A"));
            t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QStringLiteral("http://b%1/").arg(id));
            t.SetAsString(t.FieldByName(QStringLiteral("BTSUBMIT")), QStringLiteral("send"));
            t.Post();
        }
        lists.Table1.First();
        run = std::make_unique<PostingRun>(lists.Table1, lists.Table2, flags,
                                           PostingParts{*this, *this, *this, *this, ad, [](const QString& key) { return key; }});
    }

    // One recorded event: "accept ADDRESS program|redirect|page", "start ADDRESS",
    // "commit ADDRESS", "end ADDRESS ok|failed|stopped", "download", "deliver" (the held
    // completions reach the run one by one), "deliver1" (only the first of them), "retry".
    void play(const QString& event) {
        const QStringList w = event.split(u' ');
        const QString& verb = w[0];
        if (verb == QLatin1StringView("accept")) {
            const Kind kind = w[2] == QLatin1StringView("program")    ? Kind::Program
                              : w[2] == QLatin1StringView("redirect") ? Kind::Redirect
                                                                      : Kind::Page;
            refused += tracker.requested(w[1], kind) ? 0 : 1;
        } else if (verb == QLatin1StringView("start")) {
            tracker.loadStarted(w.value(1));
        } else if (verb == QLatin1StringView("commit")) {
            tracker.committed(w[1]);
        } else if (verb == QLatin1StringView("end")) {
            const End how = w[2] == QLatin1StringView("ok") ? End::Succeeded : w[2] == QLatin1StringView("failed") ? End::Failed : End::Stopped;
            complete(tracker.loadEnded(w[1], how));
        } else if (verb == QLatin1StringView("download")) {
            complete(tracker.turnedIntoDownload());
        } else if (verb == QLatin1StringView("deliver") || verb == QLatin1StringView("deliver1")) {
            for (int n = verb == QLatin1StringView("deliver1") ? 1 : 1 << 20; n > 0 && !held.isEmpty(); --n) {
                const int navigation = held.dequeue();
                if (tracker.replaced(navigation)) continue;
                seen << navigation;
                run->DownloadCompleteStep(navigation);
            }
        } else if (verb == QLatin1StringView("retry")) {
            run->ButtonReloadClick();
        } else {
            ADD_FAILURE() << "unknown event " << event.toStdString();
        }
    }

    // The browser, the page, the report and the window the run speaks to.
    void OpenAddress(const QString& address) override {
        flags.StepResult = true;
        tracker.programNavigation(address);
    }
    void Stop() override {}
    int NavigationNumber() const override { return tracker.newest(); }
    void ReportCompletionsTo(CompletionStep*) override {}
    void Fill() override { flags.AnyFieldFilled = true; }
    bool ClickSubmit(const QString&) override {
        ++clicks[lists.Table1.RecNo()];
        return false;
    }
    void Report(PostingOutcome, const QString& line) override { lines << line.simplified(); }
    void ShowBreakWindow(bool) override {}
    void ProcessEvents() override {}
    void Warn(const QString&) override {}
    void ShowReport() override {}

    QTemporaryDir dir;
    BoardsList lists;
    SharedFlags flags;
    Advertisement ad;
    NavigationTracker tracker;
    std::unique_ptr<PostingRun> run;
    QQueue<int> held;
    QList<int> seen;  // the navigations of the completions that reached the run
    QMap<int, int> clicks;  // board record -> clicks
    QStringList lines;
    int refused = 0;

private:
    void complete(int navigation) {
        if (navigation) held << navigation << navigation;
    }
};

// The engine's events for one plain page: asked for, started, committed, loaded.
QStringList plainLoad(const QString& address, const char* kind = "program") {
    return {QStringLiteral("accept %1 %2").arg(address, QLatin1StringView(kind)), QStringLiteral("start ") + address,
            QStringLiteral("commit ") + address, QStringLiteral("end %1 ok").arg(address)};
}

struct TraceCase {
    const char* name;
    int boards;
    QStringList events;
    // Completions that reach the run, by navigation. When an answer moves the run to the next
    // board, that board's navigation replaces the answer's second completion.
    QList<int> seen;
    int refused = 0;     // page navigations refused while the program's was on its way
    bool ended = true;   // the run has ended
};

}  // namespace

TEST(CompletionTrace, EveryOrderOfEngineEventsGivesTheRunItsCompletionsOnly) {
    const QString b1 = QStringLiteral("http://b1/"), b2 = QStringLiteral("http://b2/");
    const QString post = QStringLiteral("http://b1/post"), other = QStringLiteral("http://b1/other");
    const TraceCase cases[] = {
        {"a board page, its answer, the end of the list", 1,
         plainLoad(b1) + QStringList{"deliver"} + plainLoad(post, "page") + QStringList{"deliver"}, {1, 1, 2, 2}},
        {"a server redirection before the commit is the same navigation", 1,
         QStringList{"accept http://b1/ program", "start http://b1/", "accept http://b1/moved redirect", "commit http://b1/moved",
                     "end http://b1/moved ok", "deliver"} +
             plainLoad(post, "page") + QStringList{"deliver"},
         {1, 1, 2, 2}},
        // The page refreshes itself after loading; its second completion is still held when
        // the submit is clicked, and the submit's request comes only after the click returned.
        // Taken for the answer, it would open the next board and cut the posting off.
        {"a page that moves on by itself before the submit", 2,
         plainLoad(b1) + QStringList{"deliver1", "accept http://b1/other redirect", "start http://b1/other",
                                      "commit http://b1/other", "end http://b1/other ok", "deliver1", "deliver1", "deliver1"} +
             plainLoad(post, "page") + QStringList{"deliver"} + plainLoad(b2) + QStringList{"deliver"} +
             plainLoad(QStringLiteral("http://b2/post"), "page") + QStringList{"deliver"},
         {1, 2, 2, 3, 4, 4, 5, 5}},
        {"a retry to the same address while it loads", 1,
         QStringList{"accept http://b1/ program", "start http://b1/", "retry", "end http://b1/ stopped"} + plainLoad(b1) +
             QStringList{"deliver"} + plainLoad(post, "page") + QStringList{"deliver"},
         {2, 2, 3, 3}},
        {"an answer that turns into a download", 2,
         plainLoad(b1) + QStringList{"deliver", "accept http://b1/post page", "start http://b1/post", "end http://b1/post stopped",
                                     "download", "deliver"} +
             plainLoad(b2) + QStringList{"deliver"} + plainLoad(QStringLiteral("http://b2/post"), "page") + QStringList{"deliver"},
         {1, 1, 2, 3, 3, 4, 4}},
        {"a download reported before the load's end", 1,
         plainLoad(b1) + QStringList{"deliver", "accept http://b1/post page", "start http://b1/post", "download",
                                     "end http://b1/post stopped", "deliver"},
         {1, 1, 2, 2}},
        {"the page's own navigation while the program's is on its way is refused", 1,
         QStringList{"accept http://b1/timer page"} + plainLoad(b1) + QStringList{"deliver"} + plainLoad(post, "page") +
             QStringList{"deliver"},
         {1, 1, 2, 2}, 1},
        {"an old load's late end, with its own address, belongs to nobody", 2,
         plainLoad(b1) + QStringList{"deliver", "accept http://b1/post page", "start http://b1/post", "accept http://b1/elsewhere page",
                                     "end http://b1/post failed", "start http://b1/elsewhere", "commit http://b1/elsewhere",
                                     "end http://b1/elsewhere ok", "deliver"} +
             plainLoad(b2) + QStringList{"deliver"} + plainLoad(QStringLiteral("http://b2/post"), "page") + QStringList{"deliver"},
         {1, 1, 3, 4, 4, 5, 5}},
        {"an old document's success after the page moved on, before the new one's commit, belongs to nobody", 1,
         QStringList{"accept http://b1/ program", "start http://b1/", "commit http://b1/", "accept http://b1/moved page",
                     "end http://b1/ ok", "commit http://b1/moved", "end http://b1/moved ok", "deliver"} +
             plainLoad(post, "page") + QStringList{"deliver"},
         {2, 2, 3, 3}},
        // An address the engine turns down: a blank page starts without being asked for.
        {"a blank page that is never asked for", 1,
         QStringList{"start", "commit about:blank", "end about:blank ok", "deliver"} + plainLoad(post, "page") + QStringList{"deliver"},
         {1, 1, 2, 2}},
        {"an error page ends its navigation", 1,
         QStringList{"accept http://b1/ program", "start http://b1/", "commit http://b1/", "end http://b1/ failed", "deliver"} +
             plainLoad(post, "page") + QStringList{"deliver"},
         {1, 1, 2, 2}},
        {"a posted form that never loads a new page leaves the run waiting", 1, plainLoad(b1) + QStringList{"deliver"}, {1, 1}, 0, false},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRig rig(c.boards);
        rig.run->ActionExecuteExecute();
        for (const QString& event : c.events) rig.play(event);
        EXPECT_EQ(rig.seen, c.seen);
        EXPECT_EQ(rig.refused, c.refused);
        EXPECT_EQ(rig.run->RunActive, !c.ended);
        for (int board = 1; board <= c.boards; ++board) EXPECT_EQ(rig.clicks.value(board), 1) << "board " << board;
        EXPECT_EQ(rig.lines.size(), c.boards);
        for (const QString& line : rig.lines) EXPECT_TRUE(line.endsWith(QStringLiteral("Успешно"))) << line.toStdString();
    }
}

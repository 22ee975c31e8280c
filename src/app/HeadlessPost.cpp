#include "HeadlessPost.h"

#include "Paths.h"
#include "Settings.h"
#include "TextStore.h"
#include "advert/AdvertFile.h"
#include "advert/Advertisement.h"
#include "boards/BoardsList.h"
#include "boards/CurrentRecord.h"
#include "core/AppError.h"
#include "core/IniFile.h"
#include "pageform/BrowserCommands.h"
#include "pageform/PageForm.h"
#include "pageform/PageQuestions.h"
#include "pageform/WebBrowserView.h"
#include "platform/Secret.h"
#include "posting/PostingRun.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> interrupted{false};
void onInterrupt(int) { interrupted = true; }

// The report printed line by line; every outcome but a posting makes the exit status 1.
class PrintedReport : public ReportSink {
public:
    bool allPosted = true;
    void Report(PostingOutcome outcome, const QString& line) override {
        if (outcome != PostingOutcome::Posted) allPosted = false;
        std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
    }
};

void printError(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

void say(const QString& text) { std::fprintf(stderr, "adcaster: %s\n", text.toLocal8Bit().constData()); }

// Nothing to show; problems go to standard error, and the end of the run decides the exit status.
class NoWindow : public RunWindow {
public:
    explicit NoWindow(const PrintedReport& report) : report_(report) {}
    int status = -1;
    void ShowBreakWindow(bool) override {}
    void Warn(const QString& text) override { say(text); }
    void ShowReport() override { status = report_.allPosted ? 0 : 1; }

private:
    const PrintedReport& report_;
};

}  // namespace

int RunHeadlessPost(const HeadlessOptions& o) {
    if (!o.adFile.isEmpty() && !QFileInfo(o.adFile).isFile()) {
        std::fprintf(stderr, "adcaster: the advertisement file %s does not exist\n", qPrintable(o.adFile));
        return 2;
    }
    bool fileError = false;
    setErrorSink([&fileError](const QString& message) {
        fileError = true;
        printError(message);
    });

    // The files, as the window's start reads them.
    Folders folders;
    Settings settings;
    TextStore texts;
    BoardsList lists;
    Advertisement ad;
    guarded([&] {
        folders = InitPaths();
        settings = ReadSettings(folders);
        ApplyCommandLine(settings, o.dataFolder, o.adFile);
        folders.dataFolder = settings.dataFolder;
    });
    guarded([&] { texts.load(IniFile(folders.languageFile(settings.language))); });
    const auto message = [&texts](const QString& key) { return texts.text(QStringLiteral("MESSAGE"), key); };
    guarded([&] { ad.setValues(ReadAdvertisementFile(settings.currentAdFile, SecretBox(SecretBox::defaultKeyFile())).values); });
    guarded([&] {
        lists.message = message;
        lists.dataFolder = folders.dataFolder;
        lists.setPasswords(settings.table1Password, settings.table2Password);
        ApplyListState(settings, lists.state);
        lists.OpenBoth();
    });
    DbfTable& boards = lists.Table1;
    if (fileError || !boards.Active()) return 2;
    if (o.from > 0) {
        if (o.from > boards.RecordCount() || boards.RowOf(o.from) < 0) {
            std::fprintf(stderr, "adcaster: there is no board number %d in the list\n", o.from);
            return 2;
        }
        boards.SetRecNo(o.from);
    } else {
        boards.First();
    }
    setErrorSink(printError);

    // The browser on the offscreen screen: the engine leaves a never-shown page unfinished. The
    // page's questions are answered at once, and said on standard error.
    AnsweringQuestions questions(say);
    WebBrowser browser;
    browser.setQuestions(&questions);
    browser.resize(800, 600);
    browser.show();
    SharedFlags flags;
    WebBrowserView view(browser);
    BrowserCommands commands(view, flags);
    ConnectBrowser(browser, commands);
    PageForm page(commands, ad, boards);
    page.notify = [](const QString& text) { showError(text); };
    PrintedReport report;
    NoWindow window(report);
    PostingRun run(boards, lists.Table2, flags, PostingParts{commands, page, report, window, ad, message});

    // Nobody can press Skip: a board that has not ended in time is skipped with a line of its own.
    int watchedRecord = -1;
    int watchedStep = -1;
    int quietSeconds = 0;
    QTimer watch;
    watch.setInterval(1000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timers also fire inside page calls (a fill, a click, reading a loaded page), which have
        // time limits of their own: the run is left alone then, and the board's clock waits.
        if (!run.RunActive || run.InStep() || browser.holdingEvents()) return;
        if (boards.RecNo() != watchedRecord || int(run.RunStep) != watchedStep) {
            watchedRecord = boards.RecNo();
            watchedStep = int(run.RunStep);
            quietSeconds = 0;
            return;
        }
        if (++quietSeconds < o.boardTimeoutSeconds) return;
        quietSeconds = 0;
        if (flags.BreakRequested) {  // interrupted while a posting was on its way
            run.EndRun();
            return;
        }
        const QString address = CurrentField(boards, QStringLiteral("WWWADD"));
        if (!run.BoardReported()) {
            report.Report(PostingOutcome::TimedOut,
                          address + QStringLiteral(" - Ошибка: доска не ответила за %1 с, пропущена").arg(o.boardTimeoutSeconds));
        } else if (run.RunStep == PostingRun::StepNext && browser.navigationNumber() < run.AwaitedNavigation()) {
            // Clicked, and no new page was ever asked for: the page sent the form by a script.
            say(QStringLiteral("%1: the form was sent without a new page; going on").arg(address.trimmed()));
        } else {
            // The board has its line; a page still loading at the limit is not known to be posted.
            report.allPosted = report.allPosted && !browser.loadingNavigation();
            say(QStringLiteral("%1: no answer within %2 s; going on").arg(address.trimmed()).arg(o.boardTimeoutSeconds));
        }
        guarded([&] { run.ButtonNextClick(); });
    });
    watch.start();
    // Ctrl+C breaks the run; the rows written so far stay.
    std::signal(SIGINT, onInterrupt);
    QTimer interruptWatch;
    QObject::connect(&interruptWatch, &QTimer::timeout, [&] {
        if (!interrupted || run.InStep() || browser.holdingEvents()) return;
        interrupted = false;
        flags.BreakRequested = true;
        // A posting on its way is let arrive: the run then ends at its page's completion, as a
        // break does. Otherwise nothing is in flight and the run ends now.
        if (run.RunActive && run.RunStep != PostingRun::StepNext) run.EndRun();
    });
    interruptWatch.start(200);

    guarded([&] { run.ActionExecuteExecute(); });
    while (window.status < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::signal(SIGINT, SIG_DFL);
    return window.status;
}

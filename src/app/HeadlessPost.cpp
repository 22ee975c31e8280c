#include "HeadlessPost.h"

#include "TMainForm.h"
#include "core/AppError.h"
#include "pageform/PageQuestions.h"
#include "pageform/WebBrowser.h"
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

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace

int RunHeadlessPost(const HeadlessOptions& o) {
    if (!o.adFile.isEmpty() && !QFileInfo(o.adFile).isFile()) {
        std::fprintf(stderr, "adcaster: the advertisement file %s does not exist\n", qPrintable(o.adFile));
        return 2;
    }
    bool fileError = false;
    setErrorSink([&fileError](const QString& message) {
        fileError = true;
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    // The page's questions are answered at once, and said on standard error.
    AnsweringQuestions questions([](const QString& text) { std::fprintf(stderr, "adcaster: %s\n", text.toLocal8Bit().constData()); });
    StartOptions start;
    start.dataFolder = o.dataFolder;
    start.adFile = o.adFile;
    TMainForm form(start);
    form.show();  // on the offscreen screen: the engine leaves a never-shown page unfinished
    form.desktopEscape = false;
    form.browser()->setQuestions(&questions);
    QCoreApplication::processEvents();  // the start message
    DbfTable& boards = form.boards().Table1;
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
    setErrorSink([](const QString& message) { std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData()); });

    bool allPosted = true;
    form.onReportLine = [&allPosted](const QString& line) {
        if (!line.endsWith(QStringLiteral(" - Успешно"))) allPosted = false;
        print(line);
    };
    form.onWarning = [](const QString& text) { std::fprintf(stderr, "adcaster: %s\n", text.toLocal8Bit().constData()); };
    int status = -1;
    form.showReport = [&] { status = allPosted ? 0 : 1; };

    // Nobody can press Skip: a board that has not ended in time is skipped with a line of its own.
    PostingRun& run = form.posting();
    int watchedRecord = -1;
    int watchedStep = -1;
    int quietSeconds = 0;
    QTimer watch;
    watch.setInterval(1000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!run.RunActive) return;
        if (boards.RecNo() != watchedRecord || int(run.RunStep) != watchedStep) {
            watchedRecord = boards.RecNo();
            watchedStep = int(run.RunStep);
            quietSeconds = 0;
            return;
        }
        if (++quietSeconds < o.boardTimeoutSeconds) return;
        quietSeconds = 0;
        if (form.flags.BreakRequested) {  // interrupted while a posting was on its way
            run.EndRun();
            return;
        }
        const QString address = boards.AsString(boards.FieldByName(QStringLiteral("WWWADD")));
        if (!run.BoardReported()) {
            form.onReportLine(address + QStringLiteral(" - Ошибка: доска не ответила за %1 с, пропущена").arg(o.boardTimeoutSeconds));
        } else if (run.RunStep == PostingRun::StepNext && form.browser()->navigationNumber() < run.AwaitedNavigation()) {
            // Clicked, and no new page was ever asked for: the page sent the form by a script.
            std::fprintf(stderr, "adcaster: %s: the form was sent without a new page; going on\n", qPrintable(address.trimmed()));
        } else {
            // The board has its line; a page still loading at the limit is not known to be posted.
            allPosted = allPosted && !form.browser()->loadingNavigation();
            std::fprintf(stderr, "adcaster: %s: no answer within %d s; going on\n", qPrintable(address.trimmed()), o.boardTimeoutSeconds);
        }
        guarded([&] { run.ButtonNextClick(); });
    });
    watch.start();
    // Ctrl+C breaks the run; the rows written so far stay.
    std::signal(SIGINT, onInterrupt);
    QTimer interruptWatch;
    QObject::connect(&interruptWatch, &QTimer::timeout, [&] {
        if (!interrupted) return;
        interrupted = false;
        form.flags.BreakRequested = true;
        // A posting on its way is let arrive: the run then ends at its page's completion, as a
        // break does. Otherwise nothing is in flight and the run ends now.
        if (run.RunActive && run.RunStep != PostingRun::StepNext) run.EndRun();
    });
    interruptWatch.start(200);

    guarded([&] { run.ActionExecuteExecute(); });
    while (status < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::signal(SIGINT, SIG_DFL);
    return status;
}

// A posting run over 50 automatic demo boards without a screen, beside the engine's floor: the
// same 50 pages loaded, filled and submitted by one plain script in the same offscreen engine,
// with none of the run's machinery (no address check, no field list, no report). Both are
// whole processes, so each pays the engine's start once. Target: the run within 2 times the floor.
#include "DemoBoards.h"
#include "DemoSite.h"
#include "BenchBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int kBoards = 50;

// The floor: load, write every mapped control, click, wait for the answer; nothing else.
int floorRun(const QString& site) {
    // The view is shown at 800 × 600 on the offscreen platform that PrepareOffscreenBrowser
    // selected.
    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    QWebEnginePage* page = view.page();
    const std::vector<DemoBoard> boards = DemoBoardCopies(kBoards);
    // Blocks until the next loadFinished signal. It must be called after the load or click that
    // starts that signal, and each call waits for one signal.
    const auto loaded = [page] {
        QEventLoop loop;
        QObject::connect(page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (int i = 0; i < kBoards; ++i) {
        const DemoBoard& b = boards[i];
        page->load(QUrl(site + QStringLiteral("board/") + QString::fromStdString(b.slug)));
        loaded();
        QString names, submit;
        // Fields starting with F give the control names to fill. BTSUBMIT gives the name or button
        // value to click.
        for (const auto& [field, value] : b.fields) {
            if (field == "BTSUBMIT") submit = QString::fromStdString(value);
            else if (field[0] == 'F') names += QStringLiteral("'%1',").arg(QString::fromStdString(value));
        }
        // The script checks radios, leaves selects alone, gives email inputs an address and other
        // controls 'x'. It then clicks the first form element whose name equals the submit string,
        // or a submit button whose lowercased value equals it. The loaded call after it waits for
        // the answer page.
        page->runJavaScript(QStringLiteral("[%1].forEach(function(n) { document.getElementsByName(n).forEach(function(el) {"
                                           "  if (el.type === 'radio') el.checked = true; else if (el.tagName !== 'SELECT') el.value = el.type === 'email' ? 'demo@example.org' : 'x'; }); });"
                                           "for (const el of document.querySelectorAll('form *'))"
                                           "  if (el.name === '%2' || (el.type === 'submit' && el.value.toLowerCase() === '%2')) { el.click(); break; }")
                                .arg(names, submit));
        loaded();
    }
    return 0;
}

// Runs a program to the end with its stderr forwarded and returns its wall time in seconds. A
// crash or a non-zero exit prints the output and ends the whole benchmark with exit code 1.
double timed(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    p.waitForFinished(600000);
    const double seconds = clock.elapsed() / 1000.0;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (status %d): %s\n", qPrintable(program), p.exitCode(), p.readAllStandardOutput().constData());
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareOffscreenBrowser();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Given "--floor <address>", this binary runs as the floor. main starts itself this way below,
    // so the floor pays the engine's start in a process of its own, as the run does.
    if (args.size() == 3 && args[1] == QLatin1StringView("--floor")) return floorRun(args[2]);

    DemoSite site;
    if (site.start() < 0) return 1;
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(site.port());
    QTemporaryDir work;
    const QString bin = QCoreApplication::applicationDirPath();
    // A private runtime folder (owner-only) and a config folder inside work are set in the
    // environment. The child processes started below inherit both.
    QDir().mkdir(work.filePath(QStringLiteral("run")));
    QFile::setPermissions(work.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", work.filePath(QStringLiteral("run")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit());
    for (const QString& name : QDir(QStringLiteral(DEMO_DATA_DIR)).entryList(QDir::Files))
        QFile::copy(QStringLiteral(DEMO_DATA_DIR "/") + name, work.filePath(name));
    // Builds the board list in work: kBoards copies of the demo boards, pointing at this site's
    // address.
    timed(bin + QStringLiteral("/adcaster-demo-list"), {work.path(), address, QStringLiteral("--copies"), QString::number(kBoards)});

    const QStringList runArgs = {QStringLiteral("--post"), QStringLiteral("--data"), work.path(), QStringLiteral("--ad"),
                                 work.filePath(QStringLiteral("default.dcl"))};
    // Alternating, best of three each: the machine is shared.
    double run = 1e9, floor = 1e9;
    // Run and floor alternate in each of three rounds. Only the smallest time of each is kept.
    for (int round = 0; round < 3; ++round) {
        run = std::min(run, timed(bin + QStringLiteral("/adcaster"), runArgs));
        floor = std::min(floor, timed(QCoreApplication::applicationFilePath(), {QStringLiteral("--floor"), address}));
    }
    // Three runs and three floors each submit all 50 boards, so the site must hold 50 × 6 = 300
    // postings. Any other count ends the benchmark with exit code 1.
    if (site.ads().size() != size_t(kBoards) * 6) {
        std::fprintf(stderr, "expected %d postings, the site has %zu\n", kBoards * 6, site.ads().size());
        return 1;
    }
    std::printf("posting run, %d boards:  %.2f s  (%.1f boards/s)\n", kBoards, run, kBoards / run);
    std::printf("engine floor, same pages: %.2f s  (%.1f boards/s)\n", floor, kBoards / floor);
    std::printf("run / floor: %.2f   (target: at most 2.00)\n", run / floor);
    // The exit code is 0 only when the best run is within twice the best floor.
    return run / floor <= 2.0 ? 0 : 1;
}

// Start-up: one copy per user, the splash window, the main window, then the message loop.
#include "HeadlessPost.h"
#include "RaiseWindow.h"
#include "TInfoStart.h"
#include "TMainForm.h"
#include "core/AppError.h"
#include "platform/BrowserEngine.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>

namespace {

void tell(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    if (NoScreen()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// Without a screen the toolkit's notes about it (no windows to raise, no graphics) are noise
// between the report lines; its errors still show. QT_LOGGING_RULES brings everything back.
void toolkitErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
    // Posting from a script, help and version need no screen: the browser works offscreen.
    bool windowless = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"--post", "--help", "-h", "--help-all", "--version", "-v"})
            if (QByteArray(argv[i]) == option) windowless = true;
        if (QByteArray(argv[i]) == "--post" && qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qInstallMessageHandler(toolkitErrorsOnly);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (windowless) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            std::fprintf(stderr, "adcaster: there is no display for the window; adcaster --post posts without one (see --help)\n");
            return 2;
        }
    }
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("adcaster"));
    QApplication::setApplicationVersion(QStringLiteral(ADCASTER_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Posts one classified advertisement to many web message boards."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Keep the tables and pick lists in FOLDER for this run."),
                                        QStringLiteral("FOLDER"));
    parser.addOption(dataOption);
    const QCommandLineOption adOption(QStringLiteral("ad"), QStringLiteral("Work on the advertisement FILE in this run."),
                                      QStringLiteral("FILE"));
    parser.addOption(adOption);
    const QCommandLineOption postOption(QStringLiteral("post"),
                                        QStringLiteral("Post the advertisement to every automatic board without a window, from the first "
                                                       "board record on, printing each report line as it is made and writing the "
                                                       "report rows to the report table. Ctrl+C breaks the run; the rows written stay. "
                                                       "Exit status: 0 every automatic board posted, 1 some not, 2 a usage or file "
                                                       "error, or the program already running."));
    const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("With --post: start at board record N."),
                                        QStringLiteral("N"));
    const QCommandLineOption timeoutOption(QStringLiteral("board-timeout"),
                                           QStringLiteral("With --post: skip a board that has not ended within S seconds, with a report "
                                                          "line saying so (default 60)."),
                                           QStringLiteral("S"), QStringLiteral("60"));
    parser.addOption(postOption);
    parser.addOption(fromOption);
    parser.addOption(timeoutOption);
    // A usage error ends with status 2, as every error of a script's run does.
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "adcaster: %s (see --help)\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();

    SingleInstance instance;
    if (!instance.acquire()) {
        instance.askRunningCopyToShow();
        tell(QStringLiteral("The program is already started."), QStringLiteral("Press button OK"), QMessageBox::Warning);
        return 2;
    }
    if (parser.isSet(postOption)) {
        HeadlessOptions o;
        o.dataFolder = parser.value(dataOption);
        o.adFile = parser.value(adOption);
        bool okFrom = true, okTimeout = true;
        if (parser.isSet(fromOption)) o.from = parser.value(fromOption).toInt(&okFrom);
        o.boardTimeoutSeconds = parser.value(timeoutOption).toInt(&okTimeout);
        if (!okFrom || o.from < 0 || !okTimeout || o.boardTimeoutSeconds < 1) {
            std::fprintf(stderr, "adcaster: --from needs a record number and --board-timeout a number of seconds\n");
            return 2;
        }
        return RunHeadlessPost(o);
    }
    setErrorSink([](const QString& message) {
        tell(message, QApplication::applicationDisplayName(), QMessageBox::Critical);
    });

    TInfoStart splash;
    splash.showInFront();
    QApplication::processEvents();

    StartOptions options;
    options.dataFolder = parser.value(dataOption);
    options.adFile = parser.value(adOption);
    options.splash = &splash;
    TMainForm mainForm(options);
    QObject::connect(&instance, &SingleInstance::showRequested, &mainForm, [&mainForm] { RaiseWindow(&mainForm); });
    mainForm.showMaximized();

    splash.showInFront(&mainForm);
    splash.waitUntilMayClose();
    splash.hide();
    if (!mainForm.isVisible()) return 0;  // closed during the wait
    return app.exec();
}

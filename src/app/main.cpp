// Start-up: one copy per user, the splash window, the main window, then the message loop.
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

}  // namespace

int main(int argc, char* argv[]) {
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
    parser.process(app);

    SingleInstance instance;
    if (!instance.acquire()) {
        instance.askRunningCopyToShow();
        tell(QStringLiteral("The program is already started."), QStringLiteral("Press button OK"), QMessageBox::Warning);
        return 2;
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
    QObject::connect(&instance, &SingleInstance::showRequested, &mainForm, [&mainForm] {
        mainForm.showNormal();
        mainForm.raise();
        mainForm.activateWindow();
    });
    mainForm.showMaximized();

    splash.showInFront(&mainForm);
    splash.waitUntilMayClose();
    splash.hide();
    if (!mainForm.isVisible()) return 0;  // closed during the wait
    return app.exec();
}

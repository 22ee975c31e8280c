// Runs the window tests inside one real Qt application (offscreen) with the browser engine.
#include "GuiTestMain.h"

#include "core/AppError.h"
#include "platform/BrowserEngine.h"

#include <QApplication>
#include <gtest/gtest.h>

QStringList& shownErrors() {
    static QStringList errors;
    return errors;
}

StartOptions TestStartOptions(const QString& folder) {
    StartOptions options;
    options.programFolder = folder;
    options.keyFile = folder + QStringLiteral("/secret.key");
    return options;
}

int main(int argc, char** argv) {
    // Window tests run offscreen unless told otherwise (test discovery runs without ctest's environment).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEngine(false);
    QApplication app(argc, argv);
    setErrorSink([](const QString& message) { shownErrors() << message; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Opens a file or address with the desktop's handler, and tells whether Qt runs on a screenless
 * platform.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

void ShellOpen(const QString& fileOrAddress) {
    // An existing path always opens as a local file; anything else lets Qt guess a scheme, such as
    // http for a bare host name.
    const QUrl url = QFileInfo::exists(fileOrAddress) ? QUrl::fromLocalFile(fileOrAddress)
                                                      : QUrl::fromUserInput(fileOrAddress);
    QDesktopServices::openUrl(url);
}

bool NoScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1StringView("offscreen") || platform == QLatin1StringView("minimal");
}

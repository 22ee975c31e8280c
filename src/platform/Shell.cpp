#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void ShellOpen(const QString& fileOrAddress) {
    const QUrl url = QFileInfo::exists(fileOrAddress) ? QUrl::fromLocalFile(fileOrAddress)
                                                      : QUrl::fromUserInput(fileOrAddress);
    QDesktopServices::openUrl(url);
}

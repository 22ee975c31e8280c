/*
 * Works out the folders the program uses, in this order: the program folder where settings live,
 * the data folder (which starts equal to it), an installed data folder used as a fallback for
 * reading, and a private temporary folder. readableFile prefers the program folder's copy of a
 * file. The folder paths end in a slash.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool settingsWritableIn(const QString& folder) {
    const QFileInfo dir(folder);
    if (!dir.isDir() || !dir.isWritable()) return false;
    // Assumes `folder` already ends in a slash, as withTrailingSeparator makes it.
    const QFileInfo ini(folder + QStringLiteral("adcaster.ini"));
    // Writable here means the folder accepts new files and any existing adcaster.ini can be
    // overwritten.
    return !ini.exists() || ini.isWritable();
}

// A folder that only this user can enter: ours, a real directory (no link), mode 0700.
bool isPrivateFolder(const QString& path) {
    struct stat st {};
    // lstat, not stat, so a symbolic link to a folder fails the test instead of being followed.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    // Mask 0077 covers the group and other permission bits. If any are set, as in 0755, the folder
    // is rejected.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

QString makeTempFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!base.isEmpty()) {
        const QString path = base + QStringLiteral("/adcaster");
        // The result of mkdir is not checked here; the privacy test that follows decides whether
        // the folder is used.
        if (!QFileInfo::exists(path)) ::mkdir(QFile::encodeName(path).constData(), 0700);
        if (isPrivateFolder(path)) return withTrailingSeparator(path);
    }
    // No usable runtime folder: a fresh private folder under the system's temporary folder.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/adcaster-XXXXXX"));
    // The folder is kept after dir goes out of scope, because its path is returned for later use.
    dir.setAutoRemove(false);
    // If creation failed, the shared temporary folder itself is used.
    return dir.isValid() ? withTrailingSeparator(dir.path()) : withTrailingSeparator(QDir::tempPath());
}

}  // namespace

QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
    return folder + u'/';
}

QString Folders::readableFile(const QString& name) const {
    const QString own = programFolder + name;
    // The program folder's copy is used when it exists or when there is no installed folder.
    // Otherwise the installed copy is used if it exists, and failing that the program folder's
    // path.
    if (installedDataFolder.isEmpty() || QFileInfo::exists(own)) return own;
    const QString installed = installedDataFolder + name;
    return QFileInfo::exists(installed) ? installed : own;
}

Folders InitPaths(const QString& programFolderOverride) {
    Folders f;
    const QString exeFolder = withTrailingSeparator(QCoreApplication::applicationDirPath());
    if (!programFolderOverride.isEmpty()) {
        f.programFolder = withTrailingSeparator(QDir(programFolderOverride).absolutePath());
    } else if (settingsWritableIn(exeFolder)) {
        f.programFolder = exeFolder;
    } else {
        QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        f.programFolder = withTrailingSeparator(config + QStringLiteral("/adcaster"));
        QDir().mkpath(f.programFolder);
        // An installed data folder is set only in this branch. It is share/adcaster beside the
        // executable's folder: /usr/bin/ gives /usr/share/adcaster/.
        f.installedDataFolder = withTrailingSeparator(QDir::cleanPath(exeFolder + QStringLiteral("../share/adcaster")));
    }
    f.dataFolder = f.programFolder;
    f.tempFolder = makeTempFolder();
    return f;
}

// The paths are built from dataFolder, so the caller passes the folders after the data folder is
// settled.
PickListPaths InitPickListPaths(const Folders& folders) {
    const QString& d = folders.dataFolder;
    return {d + QStringLiteral("category.ini"), d + QStringLiteral("type.ini"), d + QStringLiteral("system.ini"),
            d + QStringLiteral("interf.ini")};
}

/*
 * Whole-file helpers: a replace through QSaveFile that throws AppError on any refusal, a read
 * bounded by size, and a search for an unused name that also creates that file.
 */
#include "SafeFile.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
[[noreturn]] void cannotWrite(const QString& path) {
    throw AppError(QStringLiteral("Unable to write to %1").arg(path));
}
}  // namespace

void writeFileSafely(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.exists()) {
        // Honour a read-only mark even where the process could override it (as root).
        const auto perms = info.permissions();
        if (info.isDir() || !info.isWritable() || !(perms & QFileDevice::WriteOwner)) cannotWrite(path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) cannotWrite(path);
    if (file.write(bytes) != bytes.size()) {
        // A short write cancels the save, so the file on disk is left unchanged.
        file.cancelWriting();
        cannotWrite(path);
    }
    if (!file.commit()) cannotWrite(path);
}

bool readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.size() > maxBytes) return false;
    // Reading one byte past the limit catches a file that grew after the size check.
    bytes = file.read(maxBytes + 1);
    return bytes.size() <= maxBytes;
}

QString reserveFreeFile(const QString& folder, const QString& stem, const QString& suffix) {
    const QDir dir(folder);
    for (int n = 0; n < 10000; ++n) {
        // Tries stem.suffix, then stem-1.suffix, stem-2.suffix and so on.
        const QString name = dir.filePath(n ? QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(suffix) : stem + u'.' + suffix);
        // NewOnly creates the file only if it does not exist, so two callers never get the same
        // name; the empty file stays as the reservation.
        if (QFile(name).open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        // The open failed although no such file exists, so the folder itself refuses and the
        // search stops.
        if (!QFileInfo::exists(name)) return {};  // the folder itself refuses
    }
    return {};
}

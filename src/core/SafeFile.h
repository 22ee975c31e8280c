#pragma once
// Every file that is saved whole goes through writeFileSafely: the bytes go to a temporary
// file beside the target, are flushed, and replace the target by a rename, so a crash never
// leaves a half-written file. A file whose owner has marked it read-only is not replaced.
#include <QByteArray>
#include <QString>

// Throws AppError("Unable to write to <path>") when the file cannot be written.
void writeFileSafely(const QString& path, const QByteArray& bytes);

// Reads a whole file. Returns false when it is missing, unreadable or larger than maxBytes.
bool readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes = 64 * 1024 * 1024);

// Takes a name in `folder` that no file has, "stem.suffix", else "stem-1.suffix", "stem-2.suffix"
// and so on, by creating it empty, so that nothing is ever overwritten. Empty when none could be
// created.
QString reserveFreeFile(const QString& folder, const QString& stem, const QString& suffix);

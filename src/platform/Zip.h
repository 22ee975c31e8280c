#pragma once
// ZIP archives on libzip: a set of files of one folder written into a new archive, and the
// entries of an archive read back into a folder, both with an overall and a per-file progress
// and a cancel that is asked at every block.
//
// Reading is guarded against hostile archives: an archive with an entry whose name is not a
// plain file name (a folder part, "..", an absolute path, a link, a duplicate) is refused as a
// whole when it is opened, before anything is written; extraction counts the bytes it really
// writes and stops an entry or an archive that unpacks to more than its limit.
#include <QList>
#include <QString>
#include <QStringList>

// What an archive operation shows while it runs and whether the user asked to stop it. The
// calls come between blocks of work; an implementation may let window messages run in them.
class ZipProgress {
public:
    virtual ~ZipProgress() = default;
    virtual void ZipStarted() {}
    virtual void ZipOverall(double percent) = 0;
    virtual void ZipFile(const QString& name, double percent) = 0;
    virtual bool ZipCancelled() = 0;
    virtual void ZipEnded() {}
};

struct ZipLimits {
    qint64 entryBytes = qint64(1) << 30;  // one entry unpacks to at most 1 GiB
    qint64 totalBytes = qint64(4) << 30;  // one archive unpacks to at most 4 GiB
};

// Writes the files `names` of `folder` (plain names, in this order) into a new archive at
// `archivePath`, compressed with the fastest level. The archive is built in a temporary file
// beside the target, flushed, and renamed over the target only when it is complete, so a cancel
// or a failure leaves an older archive of that name as it was. Throws AppError (a cancel too).
void ZipFiles(const QString& archivePath, const QString& folder, const QStringList& names, ZipProgress* progress = nullptr);

struct ZipEntry {
    int index = 0;
    QString name;
    qint64 size = 0;  // as the archive declares it
};

class ZipReader {
public:
    // Opens an archive for reading; throws AppError when it is missing, no archive, damaged, or
    // holds an entry that is not a plain file name (the message names the entry).
    explicit ZipReader(const QString& archivePath, const ZipLimits& limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const QList<ZipEntry>& entries() const { return entries_; }

    // Writes the given entries into `folder` under their names, each through a temporary file
    // renamed into place when complete; a file of that name is replaced. Throws AppError for a
    // damaged entry, a limit passed, a cancel or a file that cannot be written; the entry being
    // written then leaves nothing behind (entries written before it stay).
    void Extract(const QList<ZipEntry>& which, const QString& folder, ZipProgress* progress = nullptr);

private:
    struct zip* zip_ = nullptr;
    QString path_;
    ZipLimits limits_;
    QList<ZipEntry> entries_;
};

// An entry's name from its stored bytes: UTF-8 when the entry says so, otherwise code page 866,
// which is what the archivers of Russian Windows write.
QString ZipEntryName(const QByteArray& raw, bool utf8Flag);
// A name that may be written below a folder: no folder part, not "." or "..", no control
// characters, no drive.
bool IsPlainFileName(const QString& name);

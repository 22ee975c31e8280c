/*
 * Writes named files of a folder into a ZIP and reads ZIP archives back. ZipFiles builds the
 * archive under a temporary name beside the target. It then syncs it and renames it over the
 * target. libzip pulls each file's bytes through fileSourceCallback only while zip_close runs.
 * ZipReader checks every entry's name and type in its constructor, before anything is unpacked.
 * Extract writes each chosen entry through a temporary file under byte caps. Both directions call
 * ZipStarted first, report ZipFile and ZipOverall percentages, and poll ZipCancelled. ZipEnded is
 * always called by a guard on the way out, also when an error is thrown.
 */
#include "Zip.h"

#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest read per step, and the step at which cancel is polled in both directions.
constexpr qint64 kBlock = 64 * 1024;

// Code page 866, bytes 0x80 to 0xFF.
constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4,
    0x25A0, 0x00A0};

QString libzipError(zip_error_t* error) { return QString::fromLocal8Bit(zip_error_strerror(error)); }

QString archiveError(zip_t* za) { return QString::fromLocal8Bit(zip_strerror(za)); }

// Replaces `to` by `from` in one step (QFile::rename refuses an existing target).
bool replaceFile(const QString& from, const QString& to) {
    // rename(2) replaces the target in one step; every temporary file here is created in the
    // target's own folder, so both names lie on one file system.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A fresh read-only descriptor is enough for fsync, which pushes the whole file's data to disk
// before the rename makes it visible.
bool flushToDisk(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return ::fsync(f.handle()) == 0;
}

// One file of the folder as libzip reads it while the archive is written: the bytes are counted
// for the two gauges, and the cancel is asked at every block.
struct FileSource {
    QString name;
    QString path;
    qint64 size = 0;
    time_t mtime = 0;
    QFile file;
    qint64 done = 0;
    // Points at one counter in ZipFiles that every source adds to, so the overall gauge spans all
    // files.
    qint64* totalDone = nullptr;
    qint64 total = 0;
    ZipProgress* progress = nullptr;
    zip_error_t error{};
    // Set only by a cancel, so a failed zip_close can tell a cancel from a real error.
    bool cancelled = false;
};

// libzip calls this for each command on a source made by zip_source_function; returning -1 reports
// the error stored in s->error.
zip_int64_t fileSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<FileSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->file.setFileName(s->path);
        if (!s->file.open(QIODevice::ReadOnly)) {
            zip_error_set(&s->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        *s->totalDone -= s->done;  // a second reading of the same file counts once
        s->done = 0;
        if (s->progress) s->progress->ZipFile(s->name, 0);
        return 0;
    case ZIP_SOURCE_READ: {
        // Returning -1 here makes zip_close fail, and the archive is then abandoned.
        if (s->progress && s->progress->ZipCancelled()) {
            s->cancelled = true;
            zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        // Never more than kBlock per call, even when libzip asks for more; a return of 0 at end of
        // file ends the entry.
        const qint64 n = s->file.read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(len, kBlock)));
        if (n < 0) {
            zip_error_set(&s->error, ZIP_ER_READ, 0);
            return -1;
        }
        s->done += n;
        *s->totalDone += n;
        if (s->progress) {
            // Clamped to 100 when a file grew after it was measured. For example, with size 200000
            // and done 131072 the gauge shows 65.5; an empty file shows 100.
            s->progress->ZipFile(s->name, s->size > 0 ? 100.0 * std::min(s->done, s->size) / s->size : 100.0);
            s->progress->ZipOverall(s->total > 0 ? 100.0 * std::min(*s->totalDone, s->total) / s->total : 100.0);
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        // Size and modification time come from the QFileInfo taken in ZipFiles, so the entry
        // carries the file's own date.
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
        if (!st) return -1;
        zip_stat_init(st);
        st->size = zip_uint64_t(s->size);
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        // The sources are owned by a vector of unique_ptr in ZipFiles, which outlives zip_close.
        return 0;  // the state belongs to ZipFiles
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Discarding abandons an archive that was never written; zip_close frees it on success instead.
struct ZipDiscard {
    void operator()(zip_t* za) const {
        if (za) zip_discard(za);
    }
};

void progressEnded(ZipProgress* progress) {
    if (progress) progress->ZipEnded();
}

}  // namespace

// Bytes below 0x80 map to the same character. Each higher byte b takes table slot b - 0x80, so a
// name such as "a.txt" comes out unchanged either way.
QString ZipEntryName(const QByteArray& raw, bool utf8Flag) {
    if (utf8Flag) return QString::fromUtf8(raw);
    QString name;
    name.reserve(raw.size());
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        name += b < 0x80 ? QChar(b) : QChar(kCp866High[b - 0x80]);
    }
    return name;
}

// Refuses anything that could leave the target folder or name a special entry. For example,
// "dir/a.txt", "..", "C:x" and names with control characters are refused.
bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1StringView(".") || name == QLatin1StringView("..")) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// Every file is checked before anything is written, so a missing file throws before a temporary
// file exists.
void ZipFiles(const QString& archivePath, const QString& folder, const QStringList& names, ZipProgress* progress) {
    const QFileInfo target(archivePath);
    const QString base = QDir(folder).absolutePath() + u'/';
    // unique_ptr keeps each FileSource at a fixed address, because libzip holds raw pointers to
    // them.
    std::vector<std::unique_ptr<FileSource>> sources;
    qint64 total = 0, totalDone = 0;
    for (const QString& name : names) {
        const QFileInfo info(base + name);
        if (!info.isFile()) throw AppError(QStringLiteral("%1 cannot be archived: it is missing").arg(info.filePath()));
        auto s = std::make_unique<FileSource>();
        s->name = name;
        s->path = info.filePath();
        s->size = info.size();
        s->mtime = time_t(info.lastModified().toSecsSinceEpoch());
        s->totalDone = &totalDone;
        s->progress = progress;
        zip_error_init(&s->error);
        total += s->size;
        sources.push_back(std::move(s));
    }
    // The total is known only once every size has been added.
    for (auto& s : sources) s->total = total;

    // A free name beside the target; the archive is built there and renamed over the target.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!reserve.open())
        throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(archivePath, reserve.errorString()));
    // Only the free name is kept; libzip reopens the path and truncates it.
    const QString temp = reserve.fileName();
    reserve.close();
    // Removes the temporary file on every error; keep is set only once the rename has succeeded.
    struct RemoveTemp {
        QString path;
        bool keep = false;
        ~RemoveTemp() {
            if (!keep) QFile::remove(path);
        }
    } cleanup{temp};
    // Leaves removal to cleanup alone, so the object does not act on a path that may already be
    // renamed.
    reserve.setAutoRemove(false);

    if (progress) progress->ZipStarted();
    // Declared after ZipStarted, so ZipEnded follows it on every exit.
    struct EndGuard {
        ZipProgress* p;
        ~EndGuard() { progressEnded(p); }
    } ended{progress};

    int errorCode = 0;
    std::unique_ptr<zip_t, ZipDiscard> za(zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, errorCode);
        const QString why = libzipError(&e);
        zip_error_fini(&e);
        throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(archivePath, why));
    }
    for (auto& s : sources) {
        // Nothing is read yet; the callback only runs inside zip_close.
        zip_source_t* src = zip_source_function(za.get(), fileSourceCallback, s.get());
        if (!src) throw AppError(QStringLiteral("%1: %2").arg(archivePath, archiveError(za.get())));
        const QByteArray utf8 = s->name.toUtf8();
        // With ZIP_FL_OVERWRITE, a name given twice yields one entry, and the later source
        // replaces the earlier.
        const zip_int64_t index = zip_file_add(za.get(), utf8.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source that zip_file_add refused stays ours to free.
            zip_source_free(src);
            throw AppError(QStringLiteral("%1: %2").arg(archivePath, archiveError(za.get())));
        }
        // Deflate at level 1, the fastest setting.
        zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // All reading and compressing happens here, so a cancel or a read error surfaces only now.
    if (zip_close(za.get()) != 0) {
        const bool cancelled = std::any_of(sources.begin(), sources.end(), [](const auto& s) { return s->cancelled; });
        if (cancelled) throw AppError(QStringLiteral("Archiving was cancelled; %1 was not written").arg(archivePath));
        throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(archivePath, archiveError(za.get())));
    }
    (void)za.release();  // closed and freed by zip_close
    // Synced before the rename, so the target is never replaced by a file whose data is not yet on
    // disk.
    if (!flushToDisk(temp) || !replaceFile(temp, archivePath))
        throw AppError(QStringLiteral("Unable to write to %1").arg(archivePath));
    cleanup.keep = true;
    if (progress) {
        progress->ZipOverall(100);
    }
}

// Opens with consistency checks and refuses the whole archive at its first bad entry. zip_ is
// discarded by hand before each throw, because a destructor does not run when its constructor
// throws.
ZipReader::ZipReader(const QString& archivePath, const ZipLimits& limits) : path_(archivePath), limits_(limits) {
    int errorCode = 0;
    zip_ = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
    if (!zip_) {
        zip_error_t e;
        zip_error_init_with_code(&e, errorCode);
        const QString why = libzipError(&e);
        zip_error_fini(&e);
        throw AppError(QStringLiteral("%1 cannot be read as an archive: %2").arg(archivePath, why));
    }
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip_, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char* strict = zip_get_name(zip_, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        if (!raw || !strict) {
            const QString why = archiveError(zip_);
            zip_discard(zip_);
            zip_ = nullptr;
            throw AppError(QStringLiteral("%1 is damaged: %2").arg(archivePath, why));
        }
        // Read strictly, a name without the UTF-8 flag comes back converted (from code page 437)
        // whenever it has a byte above 127; a name with the flag comes back as stored.
        const QByteArray rawName(raw);
        // Equal strict and raw names mean the UTF-8 flag is set or the name is plain ASCII, so
        // UTF-8 decoding applies. Otherwise the raw bytes are decoded as code page 866.
        const QString name = ZipEntryName(rawName, rawName == QByteArray(strict));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip_, zip_uint64_t(i), 0, &opsys, &attributes);
        // The file type is read from the high 16 bits of the external attributes, and only for
        // archives made on Unix; anything else gets 0 and counts as a plain file.
        const unsigned mode = opsys == ZIP_OPSYS_UNIX ? (attributes >> 16) & S_IFMT : 0;
        QString refusal;
        if (!IsPlainFileName(name)) refusal = QStringLiteral("its name is not a plain file name");
        else if (mode == S_IFLNK) refusal = QStringLiteral("it is a link");
        else if (mode != 0 && mode != S_IFREG) refusal = QStringLiteral("it is not a plain file");
        else if (seen.contains(name)) refusal = QStringLiteral("the archive holds it twice");
        if (!refusal.isEmpty()) {
            zip_discard(zip_);
            zip_ = nullptr;
            throw AppError(QStringLiteral("%1 is refused: the entry \"%2\" cannot be unpacked (%3)").arg(archivePath, name, refusal));
        }
        // Duplicates are found after decoding, so two raw names that decode alike are refused.
        seen.insert(name);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(zip_, zip_uint64_t(i), 0, &st);
        // The declared size drives only the gauges; Extract caps the bytes actually unpacked.
        entries_ << ZipEntry{int(i), name, (st.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(st.size, INT64_MAX)) : 0};
    }
}

ZipReader::~ZipReader() {
    if (zip_) zip_discard(zip_);
}

void ZipReader::Extract(const QList<ZipEntry>& which, const QString& folder, ZipProgress* progress) {
    const QString base = QDir(folder).absolutePath() + u'/';
    qint64 declared = 0;
    // Negative sizes count as zero, so the overall gauge cannot run backwards.
    for (const ZipEntry& e : which) declared += std::max<qint64>(e.size, 0);
    if (progress) progress->ZipStarted();
    struct EndGuard {
        ZipProgress* p;
        ~EndGuard() { progressEnded(p); }
    } ended{progress};
    qint64 written = 0;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    for (const ZipEntry& e : which) {
        // Checked again because the entry list comes from the caller.
        if (!IsPlainFileName(e.name)) throw AppError(QStringLiteral("%1: the entry \"%2\" is refused").arg(path_, e.name));
        if (progress) {
            progress->ZipFile(e.name, 0);
            if (progress->ZipCancelled()) throw AppError(QStringLiteral("Unpacking %1 was cancelled").arg(path_));
        }
        zip_file_t* zf = zip_fopen_index(zip_, zip_uint64_t(e.index), 0);
        if (!zf) throw AppError(QStringLiteral("%1: the entry \"%2\" cannot be read: %3").arg(path_, e.name, archiveError(zip_)));
        // Closes the entry on every exit, including throws.
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zf, zip_fclose);
        // The temporary file sits in the target folder so the rename stays on one file system; on
        // a throw it is removed automatically.
        QTemporaryFile out(base + QStringLiteral(".unzip-XXXXXX"));
        if (!out.open()) throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(base + e.name, out.errorString()));
        qint64 done = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                throw AppError(QStringLiteral("%1: the entry \"%2\" is damaged: %3")
                                   .arg(path_, e.name, QString::fromLocal8Bit(zip_file_strerror(zf))));
            if (n == 0) break;
            done += n;
            written += n;
            // The caps apply to bytes actually decompressed, not to declared sizes. For example,
            // with entryBytes 1000, a first read of 1024 bytes throws before anything is written.
            // Entries unpacked earlier stay in the folder.
            if (done > limits_.entryBytes)
                throw AppError(QStringLiteral("%1 is refused: the entry \"%2\" unpacks to more than %3 bytes")
                                   .arg(path_, e.name).arg(limits_.entryBytes));
            if (written > limits_.totalBytes)
                throw AppError(QStringLiteral("%1 is refused: it unpacks to more than %2 bytes").arg(path_).arg(limits_.totalBytes));
            if (out.write(buffer.constData(), n) != n)
                throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(base + e.name, out.errorString()));
            if (progress) {
                progress->ZipFile(e.name, e.size > 0 ? 100.0 * std::min(done, e.size) / e.size : 100.0);
                progress->ZipOverall(declared > 0 ? 100.0 * std::min(written, declared) / declared : 100.0);
                if (progress->ZipCancelled()) throw AppError(QStringLiteral("Unpacking %1 was cancelled").arg(path_));
            }
        }
        // An existing file of the same name is replaced only after the data is synced.
        if (!out.flush() || ::fsync(out.handle()) != 0 || !replaceFile(out.fileName(), base + e.name))
            throw AppError(QStringLiteral("Unable to write to %1").arg(base + e.name));
        // The file now lives under the entry's name, so automatic removal is turned off.
        out.setAutoRemove(false);
        if (progress) progress->ZipFile(e.name, 100);
    }
    if (progress) progress->ZipOverall(100);
}

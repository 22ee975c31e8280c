/*
 * Runs downloads on one libcurl multi handle. Add files a Transfer under a ticket, and
 * startWaiting moves waiting transfers onto the multi handle while slots and hosts are free. Pump
 * drives libcurl, and collect and finish mark each ended transfer done. Each Transfer's write
 * callback fills a temporary file in the folder, up to maxBytes. Take hands over the outcome and
 * the file and forgets the ticket, while Drop and DropAll discard it; DownloadToFile runs a
 * one-slot queue until its ticket is done and renames the file into place.
 */
#include "Download.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>

namespace {

// Held as a function-local static, so libcurl is initialised on the first queue and cleaned up at
// program exit.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void curlReady() { static CurlGlobal global; }

QByteArray agentName() {
    const QString exe = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
    return exe.isEmpty() ? QByteArray("adcaster") : exe.toUtf8();
}

// One connection per host: the scheme, host and port an address goes to first.
QString hostKey(const QString& address, int ticket) {
    // An address without a scheme is read as http, as CURLOPT_DEFAULT_PROTOCOL does below: "a.b/c"
    // gives the key "http/a.b:80".
    const QUrl url(address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address);
    // The ticket makes this key unique, so an address without a host never waits behind another
    // one.
    if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("#%1").arg(ticket);  // fails on its own
    const QString scheme = url.scheme().toLower();
    return scheme + u'/' + url.host().toLower() + u':' + QString::number(url.port(scheme == QLatin1StringView("https") ? 443 : 80));
}

}  // namespace

struct DownloadQueue::Transfer {
    int ticket = 0;
    QString address;
    QByteArray url;
    QString host;
    CURL* easy = nullptr;
    std::unique_ptr<QTemporaryFile> file;
    qint64 written = 0;
    qint64 maxBytes = 0;
    // capped means the size cap was reached, writeFailed means the file refused data, done means
    // the transfer ended or could not start, and read means libcurl delivered the content or its
    // capped part.
    bool capped = false;
    bool writeFailed = false;
    bool done = false;
    bool read = false;
    QString fileError;

    // The easy handle lives until the Transfer is destroyed, so ContentLength can still query it
    // after finish.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }

    // Returning fewer bytes than libcurl passed makes libcurl end the transfer with
    // CURLE_WRITE_ERROR, and finish tells the two causes apart. Example: with maxBytes 100 and
    // written 90, a 30-byte block writes 10 bytes, sets capped and returns 0.
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const qint64 n = qint64(size * count);
        const qint64 room = t->maxBytes - t->written;
        const qint64 take = std::min(n, room);
        if (take > 0 && t->file->write(data, take) != take) {
            t->writeFailed = true;
            return 0;
        }
        t->written += take;
        if (take < n) {
            t->capped = true;  // enough has been read: the transfer stops here and counts as read
            return 0;
        }
        return size_t(n);
    }
};

// Cuts only trailing characters with codes 0 to 32, that is spaces and control characters: "a.b/x
// " gives "a.b/x", and leading blanks stay.
QString DownloadAddress(const QString& stored) {
    qsizetype end = stored.size();
    while (end > 0 && stored[end - 1].unicode() <= 32) --end;
    return stored.left(end);
}

DownloadQueue::DownloadQueue(const QString& folder, int parallel, const DownloadLimits& limits)
    : folder_(QDir(folder).absolutePath() + u'/'), parallel_(std::max(1, parallel)), limits_(limits) {
    curlReady();
    multi_ = curl_multi_init();
}

DownloadQueue::~DownloadQueue() {
    DropAll();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Tickets start at 1 and grow by one per Add; the transfer starts at once if a slot and its host
// are free.
int DownloadQueue::Add(const QString& address, bool first) {
    auto t = std::make_shared<Transfer>();
    t->ticket = next_++;
    t->address = DownloadAddress(address);
    t->url = t->address.toUtf8();
    t->host = hostKey(t->address, t->ticket);
    t->maxBytes = limits_.maxBytes;
    transfers_.insert(t->ticket, t);
    if (first) waiting_.prepend(t->ticket);
    else waiting_.append(t->ticket);
    startWaiting();
    return t->ticket;
}

int DownloadQueue::Running() const {
    int n = 0;
    for (const auto& t : transfers_)
        if (t->easy && !t->done) ++n;
    return n;
}

void DownloadQueue::startWaiting() {
    int running = Running();
    // i moves only past entries whose host is busy; a started or failed entry is removed in place,
    // so the skipped ones keep their order.
    for (qsizetype i = 0; i < waiting_.size() && running < parallel_;) {
        const auto t = transfers_.value(waiting_[i]);
        const bool hostBusy = std::any_of(transfers_.begin(), transfers_.end(), [&](const auto& other) {
            return other->easy && !other->done && other->host == t->host;
        });
        if (hostBusy) {
            ++i;
            continue;
        }
        waiting_.removeAt(i);
        t->file = std::make_unique<QTemporaryFile>(folder_ + QStringLiteral(".download-XXXXXX"));
        // A file that cannot be opened ends the transfer at once with a fileError and no easy
        // handle, so it never counts as running.
        if (!t->file->open()) {
            t->fileError = QStringLiteral("Unable to write to %1 (%2)").arg(folder_, t->file->errorString());
            t->done = true;
            continue;
        }
        CURL* easy = curl_easy_init();
        // Without an easy handle the transfer is done with neither read nor fileError, so Take
        // reports it as not read.
        if (!easy) {
            t->done = true;
            continue;
        }
        t->easy = easy;
        static const QByteArray agent = agentName();
        curl_easy_setopt(easy, CURLOPT_URL, t->url.constData());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
        // Web addresses only, also after a redirection (never a local file or another protocol).
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_DEFAULT_PROTOCOL, "http");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
        // No byte for the stall limit fails the download; the whole transfer has no limit.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        // collect reads this pointer back to find the Transfer of a finished handle.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
        ++running;
    }
}

// A write failure outranks the result code, and CURLE_WRITE_ERROR counts as read only when the cap
// caused it.
void DownloadQueue::finish(Transfer& t, int code) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    t.done = true;
    if (t.writeFailed) {
        t.fileError = QStringLiteral("Unable to write to %1 (%2)").arg(t.file->fileName(), t.file->errorString());
        return;
    }
    t.read = code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.capped);
    // Buffered data must reach the file before Take hands it over; if it cannot, the content is
    // not given out.
    if (t.read && !t.file->flush()) t.fileError = QStringLiteral("Unable to write to %1").arg(t.file->fileName());
}

void DownloadQueue::collect() {
    int left = 0;
    // Drains every message libcurl has queued, and only CURLMSG_DONE ends a transfer.
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) finish(*t, msg->data.result);
    }
}

void DownloadQueue::Pump(int waitMs) {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // The first startWaiting starts tickets added since the last Pump; the later calls fill the
    // slots and hosts that collect has just freed.
    startWaiting();
    curl_multi_perform(multi, &running);
    collect();
    startWaiting();
    // With nothing running, the poll is skipped and Pump returns at once instead of sleeping for
    // waitMs.
    if (waitMs > 0 && Running() > 0) {
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(multi, &running);
        collect();
        startWaiting();
    }
}

bool DownloadQueue::Has(int ticket) const { return transfers_.contains(ticket); }

// An unknown or already taken ticket counts as done.
bool DownloadQueue::Done(int ticket) const {
    const auto t = transfers_.value(ticket);
    return !t || t->done;
}

qint64 DownloadQueue::ContentLength(int ticket) const {
    const auto t = transfers_.value(ticket);
    if (!t || !t->easy) return -1;
    curl_off_t length = -1;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return qint64(length);
}

qint64 DownloadQueue::Written(int ticket) const {
    const auto t = transfers_.value(ticket);
    return t ? t->written : 0;
}

QString DownloadQueue::Address(int ticket) const {
    const auto t = transfers_.value(ticket);
    return t ? t->address : QString();
}

// take removes the last owner from the hash, so the Transfer is destroyed on return;
// setAutoRemove(false) keeps its file alive for the caller.
DownloadQueue::Result DownloadQueue::Take(int ticket) {
    const auto t = transfers_.take(ticket);
    waiting_.removeAll(ticket);
    Result r;
    if (!t) return r;
    r.fileError = t->fileError;
    r.bytes = t->written;
    r.read = t->read && t->fileError.isEmpty();
    if (r.read) {
        r.file = t->file->fileName();
        t->file->setAutoRemove(false);
    }
    // A transfer still running is detached before its destructor cleans up the easy handle, and
    // its slot and host become free for startWaiting.
    if (t->easy && !t->done) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    startWaiting();
    return r;
}

void DownloadQueue::Drop(int ticket) {
    const auto t = transfers_.take(ticket);
    waiting_.removeAll(ticket);
    if (t && t->easy && !t->done) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    startWaiting();
}

void DownloadQueue::DropAll() {
    waiting_.clear();
    // Handles are detached before the hash is cleared, because clearing destroys each Transfer,
    // its easy handle and its untaken temporary file.
    for (const auto& t : std::as_const(transfers_))
        if (t->easy && !t->done) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
}

bool DownloadToFile(const QString& address, const QString& fileName, DownloadWatcher* watcher, const DownloadLimits& limits) {
    const QFileInfo target(fileName);
    // The queue uses the target's folder, so the temporary file lies beside the target and the
    // rename stays within one file system.
    DownloadQueue queue(target.absolutePath(), 1, limits);
    const int ticket = queue.Add(address);
    struct Hide {
        DownloadWatcher* w;
        // Hides the gauge on every way out, including a thrown AppError.
        ~Hide() {
            if (w) w->DownloadHidden();
        }
    } hide{watcher};
    while (!queue.Done(ticket)) {
        if (watcher) {
            // An unknown length of -1 becomes 0, which the gauge takes as no known maximum.
            watcher->DownloadGauge(std::max<qint64>(queue.ContentLength(ticket), 0), queue.Written(ticket));
            watcher->LetEventsRun();
        }
        // With a watcher the waits are short so the window's events run often; without one, each
        // round waits up to 200 ms.
        queue.Pump(watcher ? 20 : 200);
    }
    const DownloadQueue::Result r = queue.Take(ticket);
    if (!r.fileError.isEmpty()) throw AppError(r.fileError);
    // A failed download also removes any file already at the target name.
    if (!r.read) {
        QFile::remove(target.absoluteFilePath());
        return false;
    }
    // The temporary file must be removed by hand when the rename fails, because Take switched its
    // auto-removal off.
    if (::rename(QFile::encodeName(r.file).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(r.file);
        throw AppError(QStringLiteral("Unable to write to %1").arg(target.absoluteFilePath()));
    }
    return true;
}

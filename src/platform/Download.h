#pragma once
// Whole downloads of web pages into files, for the list check: does a board's address still
// give a page? Only the reading counts, never the HTTP status (an error page is read too).
//
// libcurl, agent name the executable's file name, proxy from the environment, http and https
// only (also after a redirection; an address without a scheme is taken as http). A download
// fails when the connection cannot be made within the connect limit, or when no byte arrives for
// the stall limit; there is no limit on the whole transfer, so a slow large page is still read.
// A page that passes the size cap is cut there and counts as read (its content is never used).
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

struct DownloadLimits {
    long connectSeconds = 15;
    long stallSeconds = 20;
    qint64 maxBytes = qint64(16) * 1024 * 1024;
};

// What the one download a user waits for shows: the gauge (maximum 0 while the length is not
// known) and the window's messages, let through between blocks.
class DownloadWatcher {
public:
    virtual ~DownloadWatcher() = default;
    virtual void DownloadGauge(qint64 maximum, qint64 position) = 0;
    virtual void DownloadHidden() = 0;
    virtual void LetEventsRun() = 0;
};

// The address as a board stores it, without the blanks that pad it to the field's width.
QString DownloadAddress(const QString& stored);

// Downloads side by side on libcurl's multi interface: at most `parallel` at once and at most
// one per host; the others wait in the order they were added. Each download is written to a
// private file of `folder` that belongs to the caller once taken. One thread: the transfers move
// only inside Pump.
class DownloadQueue {
public:
    explicit DownloadQueue(const QString& folder, int parallel = 8, const DownloadLimits& limits = {});
    ~DownloadQueue();  // stops every transfer and removes every file not taken
    DownloadQueue(const DownloadQueue&) = delete;
    DownloadQueue& operator=(const DownloadQueue&) = delete;

    struct Result {
        bool read = false;     // the whole content (or the capped part) was read
        QString file;          // the content, when read; the caller's to keep or remove
        QString fileError;     // the content could not be written: no verdict on the address
        qint64 bytes = 0;
    };

    // A ticket for the address; `first` puts it before every waiting one.
    int Add(const QString& address, bool first = false);
    // Moves the transfers on, waiting at most `waitMs` for the network.
    void Pump(int waitMs);
    bool Done(int ticket) const;
    qint64 ContentLength(int ticket) const;  // -1 while not known
    qint64 Written(int ticket) const;
    QString Address(int ticket) const;
    bool Has(int ticket) const;
    // The outcome of a finished download; the ticket is then forgotten.
    Result Take(int ticket);
    // Stops a download and removes its file.
    void Drop(int ticket);
    void DropAll();
    int Running() const;

private:
    struct Transfer;
    void startWaiting();
    void finish(Transfer& t, int code);
    void collect();

    QString folder_;
    int parallel_;
    DownloadLimits limits_;
    void* multi_ = nullptr;
    int next_ = 1;
    QList<int> waiting_;
    QHash<int, std::shared_ptr<Transfer>> transfers_;
};

// Downloads `address` (trailing blanks dropped) into `fileName`, through a private file beside it
// renamed into place when read. True when the content was read; otherwise the file is removed.
// Throws AppError when the file cannot be written.
bool DownloadToFile(const QString& address, const QString& fileName, DownloadWatcher* watcher = nullptr,
                    const DownloadLimits& limits = {});

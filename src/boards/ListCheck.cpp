/*
 * Walks the boards table from its current record to its end, downloads each record's WWWADD, and
 * deletes the records that Deletes condemns by the download's result and the MARK flag. A
 * DownloadQueue fetches the next lookAhead visible rows ahead of time, keyed by record number in
 * `ahead`. While the current download is awaited, events keep being processed, so the user can set
 * breakRequested. Each page that is read is renamed to boards.htm in the scratch folder. Run
 * disables the grid and shows the gauges, and a local guard restores all of it on every way out.
 */
#include "ListCheck.h"

#include "core/AppError.h"

#include <QDir>
#include <QFile>

#include <cstdio>

ListCheck::ListCheck(DbfTable& boards, bool& breakRequested, WalkWindow& window,
                     std::function<QString(const QString&)> message, ListCheckOptions options)
    : options(std::move(options)), boards_(boards), breakRequested_(breakRequested), window_(window), message_(std::move(message)) {}

QString ListCheck::ScratchFile() const { return QDir(options.scratchFolder).absoluteFilePath(QStringLiteral("boards.htm")); }

void ListCheck::prefetch(DownloadQueue& queue, QHash<int, int>& ahead, int wwwField) const {
    const int from = boards_.CurrentRow() + 1;
    // A negative lookAhead counts as 0. For example, at row 4 with a lookAhead of 3, rows 5 to 7
    // are queued, capped at VisibleCount.
    const int to = std::min(boards_.VisibleCount(), from + std::max(0, options.lookAhead));
    for (int row = from; row < to; ++row) {
        const int recNo = boards_.RecNoAt(row);
        // A record that is already queued is not queued again.
        if (!ahead.contains(recNo)) ahead.insert(recNo, queue.Add(boards_.ValueAt(recNo, wwwField)));
    }
}

bool ListCheck::download(DownloadQueue& queue, QHash<int, int>& ahead, int recNo, const QString& address) {
    // take removes the entry; a record that was not fetched ahead yields 0, which means there is
    // no ticket.
    int ticket = ahead.take(recNo);
    // Fetched ahead for an address the record no longer holds: fetched again.
    if (ticket && queue.Address(ticket) != DownloadAddress(address)) {
        queue.Drop(ticket);
        ticket = 0;
    }
    if (!ticket) ticket = queue.Add(address, true);
    bool shown = false;
    // The gauge is drawn only when the download is not finished at the first check. A content
    // length below zero is shown as 0.
    while (!queue.Done(ticket)) {
        window_.DownloadGauge(std::max<qint64>(queue.ContentLength(ticket), 0), queue.Written(ticket));
        shown = true;
        window_.ProcessEvents();
        queue.Pump(20);
    }
    if (shown) window_.HideDownloadGauge();
    const DownloadQueue::Result r = queue.Take(ticket);
    if (!r.fileError.isEmpty()) throw AppError(r.fileError);
    const QString scratch = ScratchFile();
    // Removing the scratch file on a failed read means boards.htm never holds an earlier record's
    // page after that failure.
    if (!r.read) {
        QFile::remove(scratch);
        return false;
    }
    if (::rename(QFile::encodeName(r.file).constData(), QFile::encodeName(scratch).constData()) != 0) {
        QFile::remove(r.file);
        throw AppError(QStringLiteral("Unable to write to %1").arg(scratch));
    }
    return true;
}

void ListCheck::Run() {
    judged_ = 0;
    window_.SetGridEnabled(false);
    breakRequested_ = false;
    window_.GrabEscape(true);
    window_.ShowBreakWindow(true);
    window_.Status(0, message_ ? message_(QStringLiteral("msgESC")) : QString());
    // The gauge is shown even when the table is closed; the return below comes after putBack
    // exists, so the window is still restored.
    const int count = boards_.Active() ? boards_.RecordCount() : 0;
    window_.Status(2, QString::number(count));
    window_.ShowGauge(count);
    // Put back on every way out, an error of the scratch file included; what was fetched
    // ahead goes with the queue.
    struct PutBack {
        WalkWindow& w;
        ~PutBack() {
            w.HideDownloadGauge();
            w.HideGauge();
            w.ShowBreakWindow(false);
            w.SetGridEnabled(true);
            w.GrabEscape(false);
        }
    } putBack{window_};
    if (!boards_.Active()) return;
    const int www = boards_.FieldByName(QStringLiteral("WWWADD"));
    const int mark = boards_.FieldByName(QStringLiteral("MARK"));
    DownloadQueue queue(options.scratchFolder, options.parallel, options.limits);
    QHash<int, int> ahead;  // record number -> ticket of its download
    // Next() past the last record sets the table's end: the walk stops there.
    for (; !boards_.Eof() && boards_.RecNo(); boards_.Next()) {
        const int recNo = boards_.RecNo();
        window_.Status(1, QString::number(recNo));
        window_.Status(3, boards_.AsString(www));
        window_.GaugePosition(recNo);
        window_.ProcessEvents();
        if (options.lookAhead > 0) prefetch(queue, ahead, www);
        const bool read = download(queue, ahead, recNo, boards_.AsString(www));
        if (Deletes(read, boards_.AsBoolean(mark))) boards_.Delete();
        ++judged_;
        // The break is checked only after the current record has been judged. Status panels 0 and
        // 3 are cleared before the walk stops.
        if (breakRequested_) {
            window_.Status(0, QString());
            window_.Status(3, QString());
            window_.ShowBreakWindow(false);
            break;
        }
        window_.ShowBreakWindow(true);
    }
}

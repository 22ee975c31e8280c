#pragma once
// The list check: walks the boards list from the current record to its end, tries to download
// every board's address and deletes (marks) the boards the rule names: an unmarked board whose
// address cannot be read, and a marked board whose address can be read.
//
// Downloads of the following boards run ahead side by side, while the records are judged
// strictly in list order, one at a time, so the deletions and the point where a break stops the
// walk are those of a walk that downloads one board after another. A result fetched ahead counts
// only while the record's address is still the one fetched; what was fetched ahead of a break is
// thrown away. Free of widgets: the walk speaks to its window through WalkWindow.
#include "dbf/DbfTable.h"
#include "platform/Download.h"

#include <QString>
#include <functional>

// What the walk shows while it lasts: the break window, the boards grid, the status panels,
// the walk's gauge and the download's gauge, the desktop-wide Esc.
class WalkWindow {
public:
    virtual ~WalkWindow() = default;
    virtual void ShowBreakWindow(bool shown) = 0;
    virtual void SetGridEnabled(bool on) = 0;
    virtual void Status(int panel, const QString& text) = 0;
    virtual void ShowGauge(int maximum) = 0;
    virtual void GaugePosition(int position) = 0;
    virtual void HideGauge() = 0;
    virtual void DownloadGauge(qint64 maximum, qint64 position) = 0;
    virtual void HideDownloadGauge() = 0;
    virtual void GrabEscape(bool on) = 0;
    virtual void ProcessEvents() = 0;
};

struct ListCheckOptions {
    QString scratchFolder;  // holds "boards.htm" and the downloads running ahead
    int parallel = 8;       // downloads at once (at most one per host)
    int lookAhead = 16;     // records past the current one whose downloads may start
    DownloadLimits limits;
};

class ListCheck {
public:
    ListCheck(DbfTable& boards, bool& breakRequested, WalkWindow& window,
              std::function<QString(const QString& key)> message, ListCheckOptions options);

    // The walk. Errors of the scratch file end it (the window is put back first).
    void Run();

    // Whether a board is deleted: read and marked, or not read and unmarked.
    static bool Deletes(bool read, bool marked) { return read == marked; }
    QString ScratchFile() const;
    int Judged() const { return judged_; }

    ListCheckOptions options;

private:
    void prefetch(DownloadQueue& queue, QHash<int, int>& ahead, int wwwField) const;
    bool download(DownloadQueue& queue, QHash<int, int>& ahead, int recNo, const QString& address);

    DbfTable& boards_;
    bool& breakRequested_;
    WalkWindow& window_;
    std::function<QString(const QString&)> message_;
    int judged_ = 0;
};

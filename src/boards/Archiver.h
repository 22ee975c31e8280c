#pragma once
// The archive of the data folder: the boards and report tables and the advertisement files
// packed into one ZIP file, restored from one, or an archive's boards merged into the list.
// Free of widgets: the commands' dialogs and confirmations are the window's; the progress of
// the ZIP work goes to a ZipProgress (the progress window), the rest to an ArchiveWindow.
#include "BoardsList.h"
#include "platform/Zip.h"

#include <QString>
#include <QStringList>

// What the merge and the restore show of the boards list while they work.
class ArchiveWindow {
public:
    virtual ~ArchiveWindow() = default;
    virtual void Status(int panel, const QString& text) = 0;
    virtual void ShowGauge(int maximum) = 0;
    virtual void GaugePosition(int position) = 0;
    virtual void HideGauge() = 0;
    virtual void ProcessEvents() = 0;
    // The boards grid lets go of the table during bulk work (true) and follows it again (false).
    virtual void DetachList(bool detached) = 0;
    // Both tables were opened anew (a restore): the grids show them from their first record.
    virtual void ListsReopened() = 0;
};

class Archiver {
public:
    Archiver(BoardsList& lists, ArchiveWindow& window, ZipProgress& progress, QString tempFolder);

    // The files an archive of `dataFolder` holds, in order: the four table files, then every
    // advertisement file ("*.dcl"), by plain name; never the index files.
    static QStringList ArchivedNames(const QString& dataFolder);

    void Save(const QString& archive);
    // All or nothing: the archive is unpacked into a private folder inside the data folder and
    // its tables are opened there first; only then are the data folder's files replaced, the
    // old ones kept until every replacement has succeeded. On any failure or cancel the data
    // folder's files are as they were and both tables open as before.
    void Restore(const QString& archive);
    // The archive's boards merged into Table1, matched by address (trailing blanks dropped,
    // letter case included); boards not in the list are added with new IDs above the highest ID
    // of the table. Every field but ID is taken from the archive, by name.
    void Merge(const QString& archive);

    ZipLimits limits;

private:
    void reopen();

    BoardsList& lists_;
    ArchiveWindow& window_;
    ZipProgress& progress_;
    QString tempFolder_;
};

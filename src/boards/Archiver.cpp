/*
 * Packs the data folder's tables and advertisement files into one ZIP archive, restores the folder
 * from one, or merges an archive's boards into the boards table. Save zips the names that
 * ArchivedNames lists. Restore and Merge both pick entries with chosenEntries, require the main
 * tables with requireEntries and unpack into a QTemporaryDir. Restore then checks both unpacked
 * tables against their schemas, closes the live tables, swaps the files in by rename while keeping
 * the old copies, and reopens through reopen(), undoing the swap on any failure. Merge reads the
 * unpacked boards through TableTMP and copies each record into Table1 by address, with the grid
 * detached.
 */
#include "Archiver.h"

#include "Schemas.h"
#include "core/AppError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <optional>
#include <tuple>

#include <cstdio>

namespace {

// Lower-case names of the two tables and their memo files; index files are not among them, so they
// are never archived or restored.
const char* const kTableFiles[] = {"adcaster.dbf", "adcaster.dbt", "advertis.dbf", "advertis.dbt"};

// The caller lowers the name first; the comparison is exact, so "ADCASTER.DBF" only matches once
// it has been lowered.
bool isTableFile(const QString& lowerName) {
    for (const char* name : kTableFiles)
        if (lowerName == QLatin1StringView(name)) return true;
    return false;
}

bool isAdvertisementFile(const QString& name) { return name.endsWith(QStringLiteral(".dcl"), Qt::CaseInsensitive); }

// The entries of an archive that are written, under the names they are written as: the table
// files (by their own names, whatever the letter case in the archive) and, when wanted, the
// advertisement files. Other entries are passed over.
QList<ZipEntry> chosenEntries(const ZipReader& zip, const QString& archive, bool advertisements,
                              const QStringList& tableFiles) {
    QList<ZipEntry> chosen;
    QSet<QString> names;
    for (ZipEntry e : zip.entries()) {
        const QString lower = e.name.toLower();
        // Table entries are renamed to lower case, so "ADCASTER.DBF" is written as adcaster.dbf.
        // Only tables named in `tableFiles` are kept, so Merge's list skips advertis.*.
        // Advertisement names keep their case.
        if (isTableFile(lower) && tableFiles.contains(lower)) e.name = lower;
        else if (!(advertisements && isAdvertisementFile(e.name))) continue;
        // The check comes after lowering, so "Adcaster.dbf" and "ADCASTER.DBF" in one archive both
        // become adcaster.dbf and the archive is refused. "a.dcl" and "A.DCL" are both kept.
        if (names.contains(e.name))
            throw AppError(QStringLiteral("%1 is refused: it holds \"%2\" twice").arg(archive, e.name));
        names.insert(e.name);
        chosen << e;
    }
    return chosen;
}

// Names are compared after the renaming in chosenEntries, so an upper-case entry satisfies a
// lower-case requirement; the first missing name throws.
void requireEntries(const QList<ZipEntry>& chosen, const QString& archive, const QStringList& required) {
    for (const QString& name : required) {
        const bool present = std::any_of(chosen.begin(), chosen.end(), [&](const ZipEntry& e) { return e.name == name; });
        if (!present) throw AppError(QStringLiteral("%1 holds no %2: it is not an archive of the boards list").arg(archive, name));
    }
}

// Opens an unpacked table as the list would, and checks that it has every field of its schema.
void checkTable(const QString& path, const DbfTable& like, std::span<const ListField> schema) {
    // Opened with the live table's Version and Password, so a table the list could not open fails
    // here, before any file of the data folder is touched. Only missing fields are refused; extra
    // fields pass.
    DbfTable t;
    t.FileName = path;
    t.Version = like.Version;
    t.Password = like.Password;
    t.Open();
    for (const ListField& f : schema)
        if (t.FieldIndex(QLatin1StringView(f.name)) < 0)
            throw AppError(QStringLiteral("%1 is no table of this program: there is no field %2").arg(QFileInfo(path).fileName(),
                                                                                                   QLatin1StringView(f.name)));
}

bool renameOver(const QString& from, const QString& to) {
    // POSIX rename replaces an existing target in one step on one file system; QFile::rename
    // refuses an existing target, and the restore relies on replacement.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

Archiver::Archiver(BoardsList& lists, ArchiveWindow& window, ZipProgress& progress, QString tempFolder)
    : lists_(lists), window_(window), progress_(progress), tempFolder_(std::move(tempFolder)) {}

// The four table names are listed whether or not the files exist; the advertisement files are the
// folder's regular files matching *.dcl, sorted by name.
QStringList Archiver::ArchivedNames(const QString& dataFolder) {
    QStringList names;
    for (const char* name : kTableFiles) names << QLatin1StringView(name);
    names << QDir(dataFolder).entryList({QStringLiteral("*.dcl")}, QDir::Files, QDir::Name);
    return names;
}

void Archiver::Save(const QString& archive) { ZipFiles(archive, lists_.dataFolder, ArchivedNames(lists_.dataFolder), &progress_); }

void Archiver::reopen() {
    // Both tables are tried even when the first one fails. Only the first error is kept, and it is
    // thrown after ListsReopened so the grids are refreshed either way.
    std::optional<AppError> failure;
    // The boards open with the saved sort field and direction; the report always opens descending
    // on its own sort field.
    for (auto [table, schema, dbf, ntx, desc, sort] :
         {std::tuple{&lists_.Table1, BoardsSchema(), lists_.boardsFile(), lists_.boardsIndex(), lists_.state.SortDescending,
                     lists_.state.SortField},
          std::tuple{&lists_.Table2, ReportSchema(), lists_.reportFile(), lists_.reportIndex(), true,
                     lists_.state.ReportSortField}}) {
        try {
            lists_.OpenTable(*table, schema, dbf, ntx, desc, sort);
        } catch (const AppError& e) {
            if (!failure) failure = e;
        }
    }
    window_.ListsReopened();
    if (failure) throw *failure;
}

void Archiver::Restore(const QString& archive) {
    const QString data = QDir(lists_.dataFolder).absolutePath() + u'/';
    // Inside the data folder, so that every replacement is a rename on one device.
    QTemporaryDir work(data + QStringLiteral(".restore-XXXXXX"));
    // Failing to make the work folder throws before anything in the data folder changes.
    if (!work.isValid()) throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(data, work.errorString()));
    const QString unpacked = work.path() + u'/';
    {
        ZipReader zip(archive, limits);
        const QStringList tables = {QStringLiteral("adcaster.dbf"), QStringLiteral("adcaster.dbt"), QStringLiteral("advertis.dbf"),
                                    QStringLiteral("advertis.dbt")};
        // All four table files and every advertisement file are taken, but only the two .dbf files
        // are required, so an archive without memo files still passes.
        const QList<ZipEntry> chosen = chosenEntries(zip, archive, true, tables);
        requireEntries(chosen, archive, {QStringLiteral("adcaster.dbf"), QStringLiteral("advertis.dbf")});
        zip.Extract(chosen, unpacked, &progress_);
    }
    // Checked while the live tables are still open; a failure here leaves the data folder as it
    // was, and the work folder is removed with its contents.
    checkTable(tablefiles::boardsTable(unpacked), lists_.Table1, BoardsSchema());
    checkTable(tablefiles::reportTable(unpacked), lists_.Table2, ReportSchema());

    // Hidden is included so that unpacked names starting with a dot are moved as well; the old/
    // folder does not exist yet, so it is not listed.
    QStringList names = QDir(unpacked).entryList(QDir::Files | QDir::Hidden);
    // The tables let go of their files; they are opened again whatever happens below.
    for (DbfTable* t : {&lists_.Table1, &lists_.Table2}) {
        t->ClearIndex();
        t->Close();
    }
    // The old copies live inside the work folder, so a successful restore removes them together
    // with it.
    const QString old = unpacked + QStringLiteral("old/");
    QDir().mkpath(old);
    struct Moved {
        QString name;
        bool hadOld;
    };
    QList<Moved> moved;
    QString failure;
    // Each file moves in two renames: the present file goes to old/, then the unpacked one takes
    // its place; only a file that finished both steps is recorded in `moved`.
    for (const QString& name : names) {
        const bool hadOld = QFileInfo::exists(data + name);
        if (hadOld && !renameOver(data + name, old + name)) {
            failure = QStringLiteral("Unable to write to %1").arg(data + name);
            break;
        }
        if (!renameOver(unpacked + name, data + name)) {
            // When the second rename fails, this file's former copy is put back at once, because
            // it never entered `moved` and the undo loop below would skip it.
            if (hadOld) renameOver(old + name, data + name);
            failure = QStringLiteral("Unable to write to %1").arg(data + name);
            break;
        }
        moved << Moved{name, hadOld};
    }
    if (failure.isEmpty()) {
        // The index files belong to the replaced tables, so they are deleted before the tables are
        // opened again.
        QFile::remove(lists_.boardsIndex());
        QFile::remove(lists_.reportIndex());
        try {
            reopen();
            return;
        } catch (const AppError& e) {
            // A failed reopen after every file was replaced still undoes the whole swap below.
            failure = e.message();
        }
    }
    // Put the old files back, newest change first, and open the tables as they were.
    QStringList lost;
    // A file that had no former copy is deleted instead of moved back. Any name that cannot be
    // handled is collected for the message rather than stopping the undo.
    for (qsizetype i = moved.size() - 1; i >= 0; --i) {
        const Moved& m = moved[i];
        if (m.hadOld ? !renameOver(old + m.name, data + m.name) : !QFile::remove(data + m.name)) lost << m.name;
    }
    if (!lost.isEmpty()) {
        work.setAutoRemove(false);  // the old files stay where the message says
        failure += QStringLiteral("\nThe former files %1 could not be put back; they are kept in %2").arg(lost.join(QStringLiteral(", ")), old);
    }
    // The tables are reopened on whatever files are now in place; an error from that is added to
    // the message, which is always thrown.
    try {
        reopen();
    } catch (const AppError& e) {
        failure += u'\n' + e.message();
    }
    throw AppError(QStringLiteral("%1 was not restored: %2").arg(archive, failure));
}

void Archiver::Merge(const QString& archive) {
    // TableTMP is reused to read the unpacked boards table.
    DbfTable& t1 = lists_.Table1;
    DbfTable& tmp = lists_.TableTMP;
    if (!t1.Active()) throw AppError(QStringLiteral("%1: the table is not open").arg(t1.FileName));
    // The record shown before the merge is selected again only when the merge succeeds.
    const int remembered = t1.RecNo();
    // A private folder of its own, removed with everything in it afterwards.
    QTemporaryDir work(QDir(tempFolder_).absolutePath() + QStringLiteral("/merge-XXXXXX"));
    if (!work.isValid()) throw AppError(QStringLiteral("Unable to write to %1 (%2)").arg(tempFolder_, work.errorString()));
    const QString unpacked = work.path() + u'/';
    {
        ZipReader zip(archive, limits);
        // Only the boards are merged: nothing else of the archive is unpacked.
        const QList<ZipEntry> chosen =
            chosenEntries(zip, archive, false, {QStringLiteral("adcaster.dbf"), QStringLiteral("adcaster.dbt")});
        requireEntries(chosen, archive, {QStringLiteral("adcaster.dbf")});
        zip.Extract(chosen, unpacked, &progress_);
    }
    tmp.FileName = tablefiles::boardsTable(unpacked);
    tmp.Password = t1.Password;
    // Declared after `work`, so it is destroyed first: tmp is closed on every exit, including a
    // throw, before the temporary folder is removed.
    struct CloseTmp {
        DbfTable& t;
        ~CloseTmp() { t.Close(); }
    } closeTmp{tmp};
    tmp.Open();

    // Fields by name, never by position; every name is checked before the first change.
    QStringList names;
    // The archive's fields are sorted by name, and the pairs are built in that order.
    for (int i = 0; i < tmp.FieldCount(); ++i) names << tmp.Field(i).name;
    names.sort();
    struct Pair {
        int to, from;
    };
    QList<Pair> pairs;
    for (const QString& name : names)
        if (name.compare(QLatin1StringView("ID"), Qt::CaseInsensitive) != 0) pairs << Pair{t1.FieldByName(name), tmp.FieldIndex(name)};
    const int idField = t1.FieldByName(QStringLiteral("ID"));
    const int wwwField = t1.FieldByName(QStringLiteral("WWWADD"));
    const int tmpWww = tmp.FieldByName(QStringLiteral("WWWADD"));

    // Bulk work: the grid lets go, and every board of the table is matched, filtered or not.
    const auto onChanged = std::exchange(t1.onChanged, nullptr);
    const bool filtered = t1.Filtered();
    window_.DetachList(true);
    const int count = tmp.RecordCount();
    window_.ShowGauge(count);
    // Cancel drops an edit or append left unposted by a failing record; then the filter, the
    // gauge, the notifications and the grid are restored in turn.
    auto putBack = [&] {
        t1.Cancel();
        if (filtered) t1.SetFiltered(true);
        window_.HideGauge();
        t1.onChanged = onChanged;
        if (onChanged) onChanged();
        window_.DetachList(false);
    };
    int merged = 0;
    try {
        // With the filter off, RecordCount and VisibleCount cover every record of the table.
        t1.SetFiltered(false);
        // New IDs go above the highest of the whole table, so they never repeat one.
        int lastId = 0;
        // Example: ID texts " 7", "12" and "x" give 7, 12 and 0, so lastId is 12 and the first new
        // board gets 13.
        for (int r = 1; r <= t1.RecordCount(); ++r) lastId = std::max(lastId, t1.ValueAt(r, idField).trimmed().toInt());
        QHash<QString, int> byAddress;
        byAddress.reserve(t1.VisibleCount());
        for (int row = 0; row < t1.VisibleCount(); ++row) {
            const int recNo = t1.RecNoAt(row);
            const QString address = t1.DisplayTextAt(recNo, wwwField);
            // When addresses repeat in the table, the first record found keeps the address.
            if (!byAddress.contains(address)) byAddress.insert(address, recNo);
        }
        const QString total = QString::number(count);
        QElapsedTimer shown;
        for (int r = 1; r <= count; ++r) {
            // The window is told at most every 50 ms; its messages run at every record.
            if (!shown.isValid() || shown.elapsed() >= 50 || r == count) {
                window_.Status(1, total);
                window_.Status(2, QString::number(r));
                window_.Status(3, tmp.ValueAt(r, tmpWww));
                window_.GaugePosition(r);
                shown.start();
            }
            window_.ProcessEvents();
            // Matching uses the display text of the address, as the map does; the status panel
            // above shows the stored value.
            const QString address = tmp.DisplayTextAt(r, tmpWww);
            const auto found = byAddress.constFind(address);
            const bool isNew = found == byAddress.constEnd();
            if (isNew) {
                // One post with every field: a separate edit could land on another record.
                t1.Append();
                t1.SetAsInteger(idField, lastId + 1);
            } else {
                t1.SetRecNo(*found);
                t1.Edit();
            }
            // Every non-ID field is written to both new and existing boards.
            for (const Pair& p : pairs) t1.SetAsString(p.to, tmp.ValueAt(r, p.from));
            t1.Post();
            // A new board enters the map after its post, so an address repeated later in the
            // archive updates that board instead of adding another; lastId only grows after a post
            // succeeds.
            if (isNew) {
                ++lastId;
                byAddress.insert(address, t1.RecNo());
            }
            ++merged;
        }
    } catch (const AppError& e) {
        putBack();
        // With nothing merged the original error passes unchanged; otherwise, for example, a
        // failure on the fourth record reports 3 boards kept.
        if (merged == 0) throw;
        throw AppError(QStringLiteral("%1\nThe %2 boards merged before this error are kept.").arg(e.message()).arg(merged));
    }
    putBack();
    t1.SetRecNo(remembered);
}

/*
 * Opens, sorts and filters the boards table (Table1) and the report table (Table2). OpenTable
 * closes a table that is open, creates its file from the schema when the file is missing, opens
 * it, sorts it through sortBy and moves to the first record; ResortTable rebuilds the order of a
 * table that is already open. Table errors arrive as AppError: sortBy and ApplyListFilter catch
 * their own and leave the table usable, while OpenBoth gathers both tables' errors into one. Each
 * use of the optional setStatus and message callbacks checks them first.
 */
#include "BoardsList.h"

#include "CurrentRecord.h"

#include "core/AppError.h"
#include "core/TextOps.h"

#include <QFileInfo>

BoardsList::BoardsList() {
    // CreateTable in OpenTable uses table.Version, so these values set the format of any file made
    // from scratch.
    Table1.Version = DbfVersion::DBase4;
    Table2.Version = DbfVersion::DBase3;
    TableTMP.Version = DbfVersion::DBase3;
}

void BoardsList::setPasswords(const QString& table1, const QString& table2) {
    Table1.Password = table1;
    Table2.Password = table2;
    TableTMP.Password = table1;  // a boards file from an archive speaks Table1's password
}

QString BoardsList::text(const char* key) const {
    // With no message callback, every interface text is empty.
    return message ? message(QLatin1StringView(key)) : QString();
}

int BoardsList::OpenTable(DbfTable& table, std::span<const ListField> schema, const QString& dbf, const QString& ntx,
                          bool descending, int sortField) {
    // Closing first lets OpenTable be called again on a table that is open, as happens after the
    // data folder changes.
    if (table.Active()) {
        table.ClearIndex();
        table.Close();
    }
    table.FileName = dbf;
    if (!QFileInfo::exists(dbf)) DbfTable::CreateTable(dbf, table.Version, FileOrder(schema), table.Password);
    table.Open();
    // A sortField of -1 skips the index and leaves record-number order. The return maps -1 to
    // column 0, so OpenTable(…, -1) gives 0 and OpenTable(…, 3) gives 3.
    if (sortField != -1) sortBy(table, schema, ntx, descending, sortField);
    table.First();
    return sortField < 0 ? 0 : sortField;
}

void BoardsList::sortBy(DbfTable& table, std::span<const ListField> schema, const QString& ntx, bool descending,
                        int sortField) {
    if (setStatus) setStatus(text("msgSort"));
    table.ClearIndex();
    // A negative result means the list has no such column.
    const int field = FieldOfListNumber(table, schema, sortField);
    try {
        // Throwing here sends a missing column to the same handler as AddIndex's failures, so the
        // index stays cleared and the status shows the reason.
        if (field < 0) throw AppError(QStringLiteral("There is no column number %1 to sort by").arg(sortField));
        table.AddIndex(ntx, field, descending);
    } catch (const AppError& e) {
        // The list stays usable in record-number order; the status bar says why.
        if (setStatus) setStatus(e.message());
        return;
    }
    // The status is cleared only on success; a failure's message stays shown.
    if (setStatus) setStatus(QString());
}

int BoardsList::ResortTable(DbfTable& table, std::span<const ListField> schema, const QString& ntx, bool descending,
                            int sortField) {
    // The record number, not the grid row, is what survives the new order; SetRecNo puts the
    // cursor back on that record.
    const int recNo = table.RecNo();
    if (sortField == -1) table.ClearIndex();
    else sortBy(table, schema, ntx, descending, sortField);
    table.First();
    table.SetRecNo(recNo);
    return sortField < 0 ? 0 : sortField;
}

QString BoardsList::StorePendingEdits() {
    QStringList refused;
    // Each table is tried on its own, so one table's refusal does not keep the other's edit from
    // being stored.
    for (DbfTable* table : {&Table1, &Table2}) {
        try {
            table->CheckBrowseMode();
        } catch (const AppError& e) {
            refused << e.message();
        }
    }
    return refused.join(u'\n');
}

void BoardsList::ApplyListFilter() {
    if (!Table1.Active()) return;
    if (setStatus) setStatus(text("msgFilter"));
    // FilterMode 1 applies the expression and 2 switches filtering off; any other value leaves the
    // filter as it is.
    if (state.FilterMode == 1) {
        Table1.SetFiltered(false);
        try {
            Table1.SetFilter(state.FilterExpression);
            Table1.SetFiltered(true);
        } catch (const AppError&) {
            Table1.SetFiltered(false);  // a rejected expression turns filtering off, without a message
        }
    } else if (state.FilterMode == 2) {
        Table1.SetFiltered(false);
    }
    if (setStatus) setStatus(QString());
}

void BoardsList::OpenBoth() {
    QStringList errors;
    try {
        OpenTable(Table1, BoardsSchema(), boardsFile(), boardsIndex(), state.SortDescending, state.SortField);
        // A blank expression skips ApplyListFilter entirely.
        if (!text::IsBlank(state.FilterExpression)) ApplyListFilter();
    } catch (const AppError& e) {
        errors << e.message();
    }
    try {
        // The report is always sorted descending, by ReportSortField.
        OpenTable(Table2, ReportSchema(), reportFile(), reportIndex(), true, state.ReportSortField);
    } catch (const AppError& e) {
        errors << e.message();
    }
    if (!errors.isEmpty()) throw AppError(errors.join(u'\n'));
}

QString BoardsList::AddressToOpen(bool reportRow) const {
    // CurrentField gives the stored text, padded to the field's width, so it is trimmed; report
    // rows use URL and boards rows use WWWADD.
    return text::Trim(reportRow ? CurrentField(Table2, QStringLiteral("URL")) : CurrentField(Table1, QStringLiteral("WWWADD")));
}

std::optional<BoardsStatus> BoardsList::Status() const {
    if (!Table1.Active()) return std::nullopt;
    // The address comes from CurrentFieldText, as the grid shows it, not as stored.
    return BoardsStatus{CurrentFieldText(Table1, QStringLiteral("WWWADD")), Table1.RecordCount(), Table1.RecNo()};
}

#pragma once
// The boards list and the report: opening (creating when missing), sorting and filtering the
// two tables, with the view state that the settings keep.
#include "Schemas.h"
#include "TableFiles.h"
#include "dbf/DbfTable.h"

#include <QString>
#include <functional>
#include <optional>

struct ListState {
    int SortField = 1;
    bool SortDescending = true;
    QString FilterExpression;
    int FilterMode = 1;
    int ReportSortField = 0;
    int FocusedField = 0;
    int ReportFocusedField = 0;
    int SearchField = 0;  // the field the boards find dialog searches, by its place in the file
};

// What the status bar shows of the boards list.
struct BoardsStatus {
    QString address;  // the current board's WWWADD as the grid shows it
    int recordCount = 0;
    int recordNumber = 0;
};

class BoardsList {
public:
    DbfTable Table1;  // boards
    DbfTable Table2;  // report
    DbfTable TableTMP;
    ListState state;
    QString dataFolder;  // with its trailing separator

    // Status panel 0; the window repaints it at once.
    std::function<void(const QString&)> setStatus;
    // Interface texts (msgSort, msgFilter).
    std::function<QString(const QString& key)> message;

    BoardsList();
    void setPasswords(const QString& table1, const QString& table2);

    QString boardsFile() const { return tablefiles::boardsTable(dataFolder); }
    QString boardsIndex() const { return tablefiles::boardsIndex(dataFolder); }
    QString reportFile() const { return tablefiles::reportTable(dataFolder); }
    QString reportIndex() const { return tablefiles::reportIndex(dataFolder); }

    // Opens one list table, creating it from its schema when its file is missing. A file that
    // exists but cannot be read is left as it is and the error is raised; the table stays closed.
    // Returns the list number of the column to make current.
    int OpenTable(DbfTable& table, std::span<const ListField> schema, const QString& dbf, const QString& ntx,
                  bool descending, int sortField);
    // Rebuilds the order of an open table, keeping its current record. Returns the current column.
    int ResortTable(DbfTable& table, std::span<const ListField> schema, const QString& ntx, bool descending, int sortField);
    // Nothing while the boards table is closed.
    std::optional<BoardsStatus> Status() const;
    // What "Open" opens: the current board's address, or the current report row's link; trimmed,
    // and empty when there is no current record.
    QString AddressToOpen(bool reportRow) const;
    // Applies FilterExpression to Table1 by FilterMode; a rejected expression switches filtering off.
    void ApplyListFilter();
    // Opening at start-up and after the data folder changes: both tables, each on its own, so a
    // damaged boards file does not keep the report from opening. Errors are collected and raised
    // together at the end.
    void OpenBoth();
    // Posts what the record forms typed into either table and did not store yet. Returns the
    // reasons of the values a table refused (those records stay in edit), else an empty text.
    QString StorePendingEdits();

private:
    void sortBy(DbfTable& table, std::span<const ListField> schema, const QString& ntx, bool descending, int sortField);
    QString text(const char* key) const;
};

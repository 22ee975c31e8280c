#pragma once
// The commands that change the boards list and the report from the main window: adding a
// board or a report row, deleting rows, the user's mark and the deletion mark, and boards made
// from a mapping template.
#include "BoardsList.h"
#include "MappingTemplate.h"

#include <QList>
#include <QString>

// What list editing needs of the window.
class ListWindow {
public:
    virtual ~ListWindow() = default;
    // A question with OK and Cancel; true for OK.
    virtual bool Ask(const QString& text, const QString& caption) = 0;
    // Shows a text in a status panel and repaints it at once.
    virtual void Status(int panel, const QString& text) = 0;
    virtual void ShowGauge(int maximum) = 0;
    virtual void GaugePosition(int position) = 0;
    virtual void HideGauge() = 0;
    // Lets the window repaint during long work; the user's input waits.
    virtual void LetEventsRun() = 0;
    virtual void SetListEnabled(bool report, bool on) = 0;
    // Shows the boards record form when the boards grid is showing.
    virtual void ShowBoardsRecordForm() = 0;
    // Which list's tab is showing.
    enum class Shown { None, Boards, Report };
    virtual Shown ShownList() const = 0;
    // The records selected in a list's grid (none when only the current row is).
    virtual QList<int> SelectedRecords(bool report) const = 0;
    // Switches a list's tab between its grid and its record form.
    virtual void ToggleRecordForm(bool report) = 0;
};

class ListEditor {
public:
    ListEditor(BoardsList& lists, ListWindow& window);

    // The ID a new board gets: one more than the ID of the last record in record-number order
    // (deleted records count, the filter does not apply), or 1 for an empty table. When that
    // number is already held by a record, one more than the highest ID instead.
    static int NewId(const DbfTable& table);
    // The visible row, in the current order, of the first record whose field holds `text`,
    // both trimmed and lower-cased; -1 when there is none. `progress` gets the row reached
    // now and then.
    static int FindEqual(const DbfTable& table, int field, const QString& text,
                         const std::function<void(int row)>& progress = {});

    // The window's commands: each works on the list whose tab is showing, and does nothing
    // while neither is. Adding takes the address as typed and the page title for a board.
    void ActionInsDnExecute(const QString& address, const QString& title, const QDate& today);
    void ActionDelCurExecute();
    void ActionNotesExecute();
    void ActionMarkInsExecute();  // the boards list only
    void ActionMarkDelExecute();

    // Adds a board with the address as typed and, when it is not blank, the page title; asks
    // first, and again when the address is listed already. The new board is current.
    void InsertBoard(const QString& address, const QString& title);
    // Adds a report row for the current board, dated today.
    void InsertReportRow(const QDate& today);
    // Deletes the given records (the current one when none is given) and packs the table.
    void DeleteRows(bool report, const QList<int>& recNos);
    // Turns the current board's mark over; on an empty list starts a board holding the mark.
    void ToggleMark();
    // Marks the current record deleted, or takes the mark back.
    void ToggleDeletionMark(bool report);

    // The template commands.
    void CopyMapping();
    void PasteMapping();
    // Asks, then adds a board holding the current board's mapping; `caption` is the question's.
    void CreateFromMapping(const QString& caption);
    void ClearOwnData();
    void ClearMapping();
    const MappingTemplate& mappingTemplate() const { return template_; }

private:
    QString text(const char* key) const;
    // Appends a record with a new ID, lets `fill` set its other fields, posts it, and sorts the
    // list again with the new record current.
    void appendBoard(const std::function<void(DbfTable&)>& fill);

    BoardsList& lists_;
    ListWindow& window_;
    MappingTemplate template_;
};

/*
 * Carries out the list commands on the two tables of BoardsList, asking the window before any add
 * or delete and showing progress on its gauge. A change to one record goes through changeRecord.
 * Bulk work runs inside a Detached scope, so the table's listeners hear of it once at the end, and
 * long loops report through a Pacer. New boards go through appendBoard, which takes an ID from
 * NewId, posts the record and sorts the list again. Deleting first marks the records and then
 * packs the table.
 */
#include "ListEditor.h"

#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/TextOps.h"

#include <QDate>
#include <QElapsedTimer>

namespace {

// Changes the current record in one edit and one post. A change a control has typed but not
// stored is posted first, so that it neither overrides nor is lost in this one.
void changeRecord(DbfTable& table, const std::function<void()>& change) {
    table.CheckBrowseMode();
    table.Edit();
    try {
        change();
        table.Post();
    } catch (...) {
        // If change or Post throws, Cancel drops the half-made edit so the table leaves edit
        // state, and the exception goes on to the caller.
        table.Cancel();
        throw;
    }
}

// The table's listeners rest during bulk work and hear of it once at the end, as a data source
// detached from its controls.
class Detached {
public:
    // The listeners are moved out and nulled so that no move or change made during the bulk work
    // reaches the grid. The destructor puts them back and calls changed, then moved, once each,
    // and it does this also when the work throws.
    explicit Detached(DbfTable& table) : table_(table), changed_(std::move(table.onChanged)), moved_(std::move(table.onMoved)) {
        table.onChanged = nullptr;
        table.onMoved = nullptr;
    }
    ~Detached() {
        table_.onChanged = std::move(changed_);
        table_.onMoved = std::move(moved_);
        if (table_.onChanged) table_.onChanged();
        if (table_.onMoved) table_.onMoved();
    }

private:
    DbfTable& table_;
    std::function<void()> changed_, moved_;
};

// Calls `tick` about every 30 ms of a long walk, not once per record.
class Pacer {
public:
    explicit Pacer(std::function<void(int)> tick) : tick_(std::move(tick)) { clock_.start(); }
    void at(int position) {
        // Ticks only at positions that are multiples of 256 and at least 30 ms after the last
        // tick. For example, if 256 and 512 are reached 10 ms apart, only 256 ticks. A null tick
        // never fires.
        if (!tick_ || (position & 255) != 0 || clock_.elapsed() < 30) return;
        clock_.restart();
        tick_(position);
    }

private:
    std::function<void(int)> tick_;
    QElapsedTimer clock_;
};

// Both sides of FindEqual's comparison pass through this, so " Abc " equals "abc".
QString comparable(const QString& s) { return text::LowerLocale(text::Trim(s)); }

}  // namespace

ListEditor::ListEditor(BoardsList& lists, ListWindow& window) : lists_(lists), window_(window) {}

QString ListEditor::text(const char* key) const {
    return lists_.message ? lists_.message(QLatin1StringView(key)) : QString();
}

int ListEditor::NewId(const DbfTable& table) {
    const int count = table.RecordCount();
    if (count == 0) return 1;
    const int id = table.FieldByName(QStringLiteral("ID"));
    // The last record's ID plus one. A text that is no number reads as 0, giving 1. With IDs 1, 5,
    // 3 the result is 4; with 1, 4, 3 the value 4 is taken, so the result is the highest plus one,
    // 5.
    const int next = table.DisplayTextAt(count, id).toInt() + 1;
    int highest = 0;
    bool taken = false;
    for (int r = 1; r <= count; ++r) {
        const int value = table.DisplayTextAt(r, id).toInt();
        highest = std::max(highest, value);
        taken = taken || value == next;
    }
    return taken ? highest + 1 : next;
}

int ListEditor::FindEqual(const DbfTable& table, int field, const QString& text,
                          const std::function<void(int row)>& progress) {
    const QString wanted = comparable(text);
    Pacer pacer(progress);
    // Walks the visible rows in the current order and maps each to its record number. It returns
    // the row index, not the record number.
    for (int row = 0, n = table.VisibleCount(); row < n; ++row) {
        pacer.at(row);
        if (comparable(table.ValueAt(table.RecNoAt(row), field)) == wanted) return row;
    }
    return -1;
}

void ListEditor::InsertBoard(const QString& address, const QString& title) {
    DbfTable& table = lists_.Table1;
    if (!window_.Ask(text("msgAdd"), text("msgStr"))) return;
    if (!table.Active()) throw AppError(QStringLiteral("The boards list is not open."));
    table.CheckBrowseMode();
    int found = -1;
    {
        // Hide is destroyed before quiet, so the gauge goes first, even on a throw, and then the
        // listeners fire once.
        Detached quiet(table);
        window_.ShowGauge(table.RecordCount());
        struct Hide {
            ListWindow& w;
            ~Hide() { w.HideGauge(); }
        } hide{window_};
        found = FindEqual(table, table.FieldByName(QStringLiteral("WWWADD")), address, [this](int row) {
            window_.GaugePosition(row + 1);
            window_.LetEventsRun();
        });
        // The duplicate becomes current, so the grid shows it while the second question is asked.
        // Otherwise the last record is current.
        if (found >= 0) table.SetRecNo(table.RecNoAt(found));
        else table.Last();
    }
    // Declining here leaves the found board current and adds nothing.
    if (found >= 0 && !window_.Ask(text("msgSeek"), text("msgIsList"))) return;
    appendBoard([&](DbfTable& t) {
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), address);
        // A title the table's code page cannot hold is kept as near as it can.
        if (!text::IsBlank(address)) t.SetAsString(t.FieldByName(QStringLiteral("TITLE")), cp1251::fitted(title));
    });
}

void ListEditor::appendBoard(const std::function<void(DbfTable&)>& fill) {
    DbfTable& table = lists_.Table1;
    table.CheckBrowseMode();
    table.ClearIndex();
    const int id = NewId(table);
    table.Append();
    try {
        // The ID is set before fill runs; the address is stored untrimmed, as typed.
        table.SetAsInteger(table.FieldByName(QStringLiteral("ID")), id);
        fill(table);
        table.Post();
    } catch (...) {
        // A failed fill or Post drops the appended record, and the throw skips the sort below.
        table.Cancel();
        throw;
    }
    lists_.ResortTable(table, BoardsSchema(), lists_.boardsIndex(), true, lists_.state.SortField);
}

void ListEditor::InsertReportRow(const QDate& today) {
    DbfTable& report = lists_.Table2;
    const DbfTable& boards = lists_.Table1;
    if (!report.Active()) throw AppError(QStringLiteral("The report is not open."));
    // When the boards list is closed or has no current record, the report row gets ID 0.
    const int id = boards.Active() && boards.RecNo() ? boards.AsInteger(boards.FieldByName(QStringLiteral("ID"))) : 0;
    report.Append();
    try {
        report.SetAsInteger(report.FieldByName(QStringLiteral("ID")), id);
        report.SetAsDateTime(report.FieldByName(QStringLiteral("DATEBEG")), today);
        report.Post();
    } catch (...) {
        report.Cancel();
        throw;
    }
}

void ListEditor::ActionInsDnExecute(const QString& address, const QString& title, const QDate& today) {
    const ListWindow::Shown shown = window_.ShownList();
    if (shown == ListWindow::Shown::Boards) InsertBoard(address, title);
    else if (shown == ListWindow::Shown::Report) InsertReportRow(today);
}

void ListEditor::ActionDelCurExecute() {
    const ListWindow::Shown shown = window_.ShownList();
    if (shown == ListWindow::Shown::None) return;
    const bool report = shown == ListWindow::Shown::Report;
    // An empty selection makes DeleteRows delete the current record.
    DeleteRows(report, window_.SelectedRecords(report));
}

void ListEditor::ActionNotesExecute() {
    const ListWindow::Shown shown = window_.ShownList();
    if (shown != ListWindow::Shown::None) window_.ToggleRecordForm(shown == ListWindow::Shown::Report);
}

void ListEditor::ActionMarkInsExecute() {
    if (window_.ShownList() == ListWindow::Shown::Boards) ToggleMark();
}

void ListEditor::ActionMarkDelExecute() {
    const ListWindow::Shown shown = window_.ShownList();
    if (shown != ListWindow::Shown::None) ToggleDeletionMark(shown == ListWindow::Shown::Report);
}

void ListEditor::DeleteRows(bool report, const QList<int>& recNos) {
    DbfTable& table = report ? lists_.Table2 : lists_.Table1;
    if (!window_.Ask(text("msgDeQ"), text("msgStr"))) return;
    window_.Status(0, text("msgDel"));
    window_.LetEventsRun();
    // Restore is declared after the list is disabled, so its destructor re-enables the list, hides
    // the gauge and clears the status also when the check below throws.
    window_.SetListEnabled(report, false);
    struct Restore {
        ListWindow& w;
        bool report;
        ~Restore() {
            w.HideGauge();
            w.SetListEnabled(report, true);
            w.Status(0, QString());
        }
    } restore{window_, report};
    if (!table.Active()) throw AppError(QStringLiteral("The list is not open."));
    table.CheckBrowseMode();
    const int remembered = table.RecNo();
    // Declared after restore, so the listeners fire before the list is enabled again.
    Detached quiet(table);
    if (recNos.isEmpty()) {
        table.Delete();  // refused on an empty list
    } else {
        window_.ShowGauge(int(recNos.size()));
        Pacer pacer([this](int done) {
            window_.GaugePosition(done);
            window_.LetEventsRun();
        });
        for (int i = 0; i < recNos.size(); ++i) {
            pacer.at(i);
            table.SetRecNo(recNos[i]);
            // The move is checked because it may not land on the wanted record. A record that is
            // already deleted, or listed twice, is deleted only once.
            if (table.RecNo() == recNos[i] && !table.IsDeleted()) table.Delete();
        }
    }
    // The gauge is reset to the record count, and Pack reports the records done against it.
    window_.ShowGauge(table.RecordCount());
    table.Pack([&](int done, int) {
        window_.GaugePosition(done);
        window_.LetEventsRun();
    });
    // When packing left fewer records than the remembered number, the first record becomes
    // current. Otherwise the same record number does, which after packing may hold another board.
    if (table.RecordCount() < remembered) table.First();
    else table.SetRecNo(remembered);
}

void ListEditor::ToggleMark() {
    DbfTable& table = lists_.Table1;
    const int mark = table.FieldByName(QStringLiteral("MARK"));
    changeRecord(table, [&] { table.SetAsBoolean(mark, !table.AsBoolean(mark)); });
}

void ListEditor::ToggleDeletionMark(bool report) {
    DbfTable& table = report ? lists_.Table2 : lists_.Table1;
    table.CheckBrowseMode();
    // RecNo 0 means there is no current record, so the call falls to Delete, which is refused.
    if (table.RecNo() && table.IsDeleted()) table.Recall();
    else table.Delete();  // refused on an empty list
}

void ListEditor::CopyMapping() { template_.Copy(lists_.Table1); }

void ListEditor::PasteMapping() {
    DbfTable& table = lists_.Table1;
    changeRecord(table, [&] { template_.Fill(table); });
}

void ListEditor::CreateFromMapping(const QString& caption) {
    if (!window_.Ask(text("msgAdd"), caption)) return;
    DbfTable& table = lists_.Table1;
    if (!table.Active()) throw AppError(QStringLiteral("The boards list is not open."));
    table.CheckBrowseMode();
    // The current board's mapping is copied before the append, so the new board gets it.
    template_.Copy(table);
    appendBoard([this](DbfTable& t) { template_.Fill(t); });
    window_.ShowBoardsRecordForm();
}

void ListEditor::ClearOwnData() {
    DbfTable& table = lists_.Table1;
    changeRecord(table, [&] { MappingTemplate::ClearOwnData(table); });
}

void ListEditor::ClearMapping() {
    DbfTable& table = lists_.Table1;
    changeRecord(table, [&] { MappingTemplate::ClearMapping(table); });
}

/*
 * The report tab is a ListTab bound to the second table. It paints cells with the report rules and
 * the report sort field. When the tab is entered, it narrows the report table to the rows whose ID
 * equals the ID of the board currently shown in the boards table.
 */
#include "ReportTab.h"

#include "core/AppError.h"

ReportTab::ReportTab(BoardsList& lists, TableModel* model, QWidget* parent)
    : ListTab(lists, lists.Table2, model, BoardRecordForm::Kind::Report, &ListState::ReportFocusedField,
              {"TabSheet3", "DBGrid2", "DBEdit2", "DBNavigator2"}, parent) {
    ListGridDelegate* d = grid()->gridDelegate();
    d->rules = ListGridDelegate::Rules::Report;
    // Read on every call, so a change of the sort field in the state shows at the next paint
    // without resetting the delegate.
    d->sortField = [this] { return lists_.state.ReportSortField; };
}

void ReportTab::TabSheet3Enter() {
    DbfTable& report = lists_.Table2;
    if (!report.Active()) return;
    const DbfTable& boards = lists_.Table1;
    // Stays 0 when the boards table is closed or has no current record, so the filter then matches
    // only rows with ID 0.
    int id = 0;
    if (boards.Active() && boards.RecNo()) id = boards.AsInteger(boards.FieldByName(QStringLiteral("ID")));
    // Filtering is switched off first so that SetFilter only parses the new expression; the single
    // rebuild of the visible order then happens in SetFiltered(true).
    report.SetFiltered(false);
    try {
        // Produces an expression such as ID="12", which the table's one-field grammar accepts. A
        // numeric ID field is compared as a number.
        report.SetFilter(QStringLiteral("ID=\"%1\"").arg(id));
        report.SetFiltered(true);
    } catch (const AppError&) {
        report.SetFiltered(false);  // a filter the table refuses shows every row, silently
    }
}

/*
 * Connects the boards find dialog and the filter window to the lists and grids given in Window.
 * The dialog's Find signal runs FindDialog1Find inside guarded. sort chooses the boards table or
 * the report table by the tab shown. Filtering clears the old expression before the filter window
 * runs. After each change the grid's model is refreshed and the cursor is put back on a column.
 */
#include "FindSortFilter.h"

#include "boards/FindDialog1.h"
#include "boards/ListFind.h"
#include "boards/ListGrid.h"
#include "boards/TfFilters.h"
#include "core/AppError.h"

#include <QTabWidget>

FindSortFilter::FindSortFilter(Window window, QWidget* owner) : QObject(owner), w_(std::move(window)) {
    findDialog1_ = new FindDialog1(owner);
    connect(findDialog1_, &FindDialog1::Find, this, [this] { guarded([this] { FindDialog1Find(); }); });
    filters_ = new TfFilters(owner);
    // The filter window uses the same section/key text lookup as the window.
    filters_->text = w_.text;
}

QString FindSortFilter::message(const char* key) const { return w_.text(QStringLiteral("MESSAGE"), QLatin1StringView(key)); }

void FindSortFilter::ActionFindExecute() {
    if (w_.grid1->window()->focusWidget() != w_.grid1 || !w_.grid1->isVisible()) return;
    w_.lists.state.SearchField = w_.lists.state.FocusedField;
    findDialog1_->show();
    findDialog1_->raise();
    findDialog1_->activateWindow();
}

void FindSortFilter::FindDialog1Find() {
    w_.status(2, message("msgSeek"));
    // The searched column is the one fixed when the dialog was opened, not the column focused now.
    const int field = w_.lists.state.SearchField;
    SearchTable(w_.lists.Table1, field, findDialog1_->text(), findDialog1_->options(),
                [this](const QString& key) { return w_.text(QStringLiteral("MESSAGE"), key); },
                [this](const QString& text) { w_.status(2, text); });
    w_.grid1->showCurrent(field);
}

void FindSortFilter::sort(bool descending) {
    QWidget* tab = w_.pageControl1->currentWidget();
    if (tab == w_.boardsTab) {
        const int column = SortBoards(w_.lists, descending);
        const int current = w_.grid1->currentIndex().column();
        w_.grid1->listModel()->refresh();
        // When SortBoards returns a negative column, the cursor stays on its current column, and
        // -1 (no current index) becomes 0.
        w_.grid1->showCurrent(column >= 0 ? column : std::max(current, 0));
    } else if (tab == w_.reportTab) {
        const int column = SortReport(w_.lists, descending);
        w_.grid2->listModel()->refresh();
        w_.grid2->showCurrent(column);
    }
}

void FindSortFilter::ActionFilterExecute() {
    if (w_.pageControl1->currentWidget() != w_.boardsTab) return;
    // Cleared before the filter window runs, so no expression from an earlier filter is left over.
    w_.lists.state.FilterExpression.clear();
    filters_->run();
    const int current = w_.grid1->currentIndex().column();
    FilterBoards(w_.lists, filters_->choice());
    w_.grid1->listModel()->refresh();
    w_.grid1->showCurrent(std::max(current, 0));
}

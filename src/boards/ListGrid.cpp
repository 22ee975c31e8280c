/*
 * Paints the boards and report grids with each grid's colour rules. The delegate chooses a cell's
 * colours by overriding rules, paint fills them in and drops the style's selection look, and it
 * reports the current cell's rectangle as it paints. The view sets column widths from the schema,
 * gives back the selected record numbers, and puts its current cell on the table's current record.
 */
#include "ListGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QToolTip>

ListGridDelegate::ListGridDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

std::optional<ListGridDelegate::Colours> ListGridDelegate::coloursFor(const QModelIndex& index) const {
    if (rules == Rules::None) return std::nullopt;
    auto* model = qobject_cast<const TableModel*>(index.model());
    if (!model) return std::nullopt;
    const QLatin1StringView field(model->schema()[index.column()].name);
    // Only the current cell matches, not the rest of its row.
    const bool current = view_->currentIndex() == index;  // the grid's selected cell
    const bool deleted = index.data(TableModel::DeletedRole).toBool();
    const Colours selected{QColor(0, 0, 255), Qt::white}, red{QColor(255, 0, 0), Qt::white};
    std::optional<Colours> c;
    // Later rules override earlier ones.
    if (field == QLatin1StringView("ID")) c = Colours{QToolTip::palette().color(QPalette::ToolTipBase), Qt::black};
    if (rules == Rules::Boards && (field == QLatin1StringView("TITLE") || field == QLatin1StringView("WWWADD")))
        c = Colours{QColor(255, 251, 240), Qt::black};
    // The column is compared to the callback's value; -1 matches no column.
    if (sortField && index.column() == sortField()) c = Colours{QColor(255, 255, 0), Qt::black};
    if (rules == Rules::Boards) {
        if (index.data(TableModel::MarkedRole).toBool()) c = Colours{QColor(0, 128, 128), Qt::white};
        if (deleted) c = red;
        // On the boards grid the current cell beats deleted, which beats marked.
        if (current) c = selected;
    } else {
        // The report shows a deleted row red even where it is selected.
        if (current) c = selected;
        if (deleted) c = red;
    }
    // The current cell of a grid holding the focus is green above every other rule.
    if (current && view_->hasFocus()) c = Colours{QColor(0, 128, 0), Qt::white};
    return c;
}

void ListGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // Each paint of the current cell passes its rectangle on, so the focused cell stays tracked.
    if (view_->currentIndex() == index && onFocusedCell) onFocusedCell(index.column(), opt.rect);
    if (const auto c = coloursFor(index)) {
        painter->fillRect(opt.rect, c->background);
        // The selected state is cleared so the style does not paint its own selection over the
        // rule's colours.
        opt.state &= ~QStyle::State_Selected;
        opt.palette.setColor(QPalette::Text, c->text);
        opt.backgroundBrush = c->background;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

ListGrid::ListGrid(TableModel* model, const char* name, QWidget* parent) : QTableView(parent), model_(model) {
    setObjectName(QLatin1StringView(name));
    setModel(model);
    delegate_ = new ListGridDelegate(this);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    const int charWidth = fontMetrics().averageCharWidth();
    const auto schema = model->schema();
    for (int c = 0; c < int(schema.size()); ++c) {
        const int chars = schema[c].gridWidth ? schema[c].gridWidth : std::max(schema[c].width, 4);
        // Width in characters is the grid width, else the field width but at least 4, capped at
        // 60, plus 12 pixels; a field 100 wide gets 60 characters.
        setColumnWidth(c, std::min(chars, 60) * charWidth + 12);
    }
}

QList<int> ListGrid::selectedRecords() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows comes in selection order; sorting by row gives list order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> records;
    for (const QModelIndex& row : rows) records << row.data(TableModel::RecNoRole).toInt();
    return records;
}

void ListGrid::showCurrent(int column) {
    const DbfTable& t = model_->table();
    if (!t.Active() || t.RecNo() == 0) return;
    const int row = t.RowOf(t.RecNo());
    // A record with no visible row leaves the current cell unchanged.
    if (row < 0) return;
    // The column is clamped, so -1 becomes 0 and a column past the end becomes the last.
    const QModelIndex index = model_->index(row, std::clamp(column, 0, model_->columnCount() - 1));
    setCurrentIndex(index);
    scrollTo(index);
}

#pragma once
// The grids of the boards list and the report: a table view over a TableModel, with each grid's
// colour rules and the tracking of the focused cell.
#include "TableModel.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class ListGridDelegate : public QStyledItemDelegate {
public:
    explicit ListGridDelegate(QTableView* view);

    enum class Rules { None, Boards, Report };
    Rules rules = Rules::None;
    std::function<int()> sortField;      // the list number of the sort column
    std::function<void(int column, const QRect& cell)> onFocusedCell;

    // The colours a cell gets by the rules, or none; exposed for the tests.
    struct Colours {
        QColor background, text;
    };
    std::optional<Colours> coloursFor(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTableView* view_;
};

class ListGrid : public QTableView {
    Q_OBJECT
public:
    ListGrid(TableModel* model, const char* objectName, QWidget* parent = nullptr);
    TableModel* listModel() const { return model_; }
    ListGridDelegate* gridDelegate() const { return delegate_; }
    // Shows the table's current record, in the given column, after the table changed.
    void showCurrent(int column);
    // The record numbers of the selected rows, in list order.
    QList<int> selectedRecords() const;

private:
    TableModel* model_;
    ListGridDelegate* delegate_;
};

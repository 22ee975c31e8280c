/*
 * A table model over a list of FieldRow. Five columns are read straight from each row, and a sixth
 * comes from a parallel list of proposal texts that is either empty or holds one text per row.
 * Replacing the rows clears the proposals, moving rows moves their proposals with them, and both
 * raise the generation counter. A drag carries only the Name of the first dragged index.
 */
#include "FieldListModel.h"

#include <QMimeData>

namespace {
// Column 4 and any higher column fall to innerHTML. data() answers column 5 from the proposals
// before it gets here.
const QString& column(const FieldRow& row, int c) {
    switch (c) {
    case 0: return row.Name;
    case 1: return row.Type;
    case 2: return row.TagName;
    case 3: return row.Value;
    default: return row.innerHTML;
    }
}
}  // namespace

FieldListModel::FieldListModel(QObject* parent)
    : QAbstractTableModel(parent),
      headers_{QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("TagName"), QStringLiteral("Value"),
               QStringLiteral("innerHTML"), QStringLiteral("Поле доски")} {}

void FieldListModel::setRows(QList<FieldRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    proposals_.clear();
    ++generation_;
    endResetModel();
}

void FieldListModel::setProposals(const QStringList& perRow) {
    proposals_ = perRow;
    // A shorter list is padded with empty texts and a longer one is cut to the row count. An empty
    // list clears every proposal. Only the proposal column is reported as changed.
    proposals_.resize(perRow.isEmpty() ? 0 : rows_.size());
    if (!rows_.isEmpty()) emit dataChanged(index(0, ProposalColumn), index(int(rows_.size()) - 1, ProposalColumn));
}

int FieldListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int FieldListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant FieldListModel::data(const QModelIndex& index, int role) const {
    // Display and tooltip give the same text. A row without a proposal gives an empty string.
    if (!index.isValid() || index.row() >= rows_.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    if (index.column() == ProposalColumn) return proposals_.value(index.row());
    return column(rows_[index.row()], index.column());
}

QVariant FieldListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) return {};
    return headers_[section];
}

bool FieldListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= headers_.size())
        return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags FieldListModel::flags(const QModelIndex& index) const {
    // Drops are enabled on the invalid root index too, so a drop below the last row is still
    // offered to the list. Only real rows can be dragged.
    const Qt::ItemFlags base = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

QStringList FieldListModel::mimeTypes() const { return {QLatin1StringView(RowFormat), QStringLiteral("text/plain")}; }

QMimeData* FieldListModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first index counts, so a multi-row drag still carries one Name.
    if (indexes.isEmpty() || indexes.first().row() >= rows_.size()) return nullptr;
    auto* data = new QMimeData;
    const QString name = rows_[indexes.first().row()].Name;
    data->setData(QLatin1StringView(RowFormat), name.toUtf8());
    data->setText(name);
    return data;
}

bool FieldListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                              const QModelIndex& destinationParent, int destinationChild) {
    // A destination inside the moved block or just past it is refused, because the order would not
    // change. Example: rows A B C D E, moving B C (sourceRow 1, count 2) to destinationChild 4.
    // After removal the rows are A D E, at = 4 - 2 = 2, and the result is A D B C E.
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0 ||
        sourceRow + count > rows_.size() || destinationChild < 0 || destinationChild > rows_.size() ||
        (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    beginMoveRows({}, sourceRow, sourceRow + count - 1, {}, destinationChild);
    const QList<FieldRow> moved = rows_.mid(sourceRow, count);
    rows_.remove(sourceRow, count);
    const int at = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    for (int i = 0; i < count; ++i) rows_.insert(at + i, moved[i]);
    if (!proposals_.isEmpty()) {
        const QStringList marks = proposals_.mid(sourceRow, count);
        proposals_.remove(sourceRow, count);
        for (int i = 0; i < count; ++i) proposals_.insert(at + i, marks[i]);
    }
    ++generation_;
    endMoveRows();
    return true;
}

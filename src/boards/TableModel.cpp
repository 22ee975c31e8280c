/*
 * Exposes a DbfTable to Qt views as a flat table. Rows follow the table's visible order through
 * RecNoAt, and columns follow the schema's list order. The list-number-to-field mapping is worked
 * out lazily on the first data request and dropped by refresh. After any change to the table's
 * rows or file, refresh must be called so that row counts, the MARK field and the mapping are
 * taken again. Extra roles give the delegate the deletion flag, the mark, the record number and
 * the list number of each cell.
 */
#include "TableModel.h"

#include "core/AppError.h"

TableModel::TableModel(DbfTable& table, std::span<const ListField> schema, QObject* parent)
    : QAbstractTableModel(parent), table_(table), schema_(schema), headers_(int(schema.size())) {
    // Headers start as the schema's field names; setHeaderData can replace them with captions
    // later.
    for (int i = 0; i < int(schema.size()); ++i) headers_[i] = QLatin1StringView(schema[i].name);
}

void TableModel::refresh() {
    beginResetModel();
    // Cleared because a reopened or repacked file may hold its fields in other positions; fieldOf
    // rebuilds the cache on the next read.
    fieldOfColumn_.clear();
    // -1 when the table is closed or has no MARK field, which makes MarkedRole false for every
    // row.
    markField_ = table_.Active() ? table_.FieldIndex(QStringLiteral("MARK")) : -1;
    endResetModel();
}

int TableModel::fieldOf(int column) const {
    // Filled only while the table is active, so requests made while it is closed give -1 and the
    // cache is built on the first request after opening.
    if (fieldOfColumn_.isEmpty() && table_.Active()) {
        fieldOfColumn_.resize(int(schema_.size()));
        for (int c = 0; c < int(schema_.size()); ++c) fieldOfColumn_[c] = FieldOfListNumber(table_, schema_, c);
    }
    // Columns past the schema give -1, and data then returns an empty variant.
    return column < fieldOfColumn_.size() ? fieldOfColumn_[column] : -1;
}

int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !table_.Active() ? 0 : table_.VisibleCount();
}

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(schema_.size()); }

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_.Active() || index.row() >= table_.VisibleCount()) return {};
    // The view's row is a position in the table's current visible order, so filtering or sorting
    // the table changes which record a row shows.
    const int recNo = table_.RecNoAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int field = fieldOf(index.column());
        if (field < 0) return {};
        // Shows only whether the memo pointer is blank, "(memo)", or set, "(MEMO)", so painting a
        // cell never reads the memo file.
        if (table_.Field(field).type == 'M')  // the grid names a memo instead of reading it
            return table_.RawAt(recNo, field).trimmed().isEmpty() ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
        return table_.DisplayTextAt(recNo, field);
    }
    case DeletedRole:
        return table_.IsDeletedAt(recNo);
    case MarkedRole:
        // Marked only when the MARK field displays as "T", which DbfTable also gives for stored Y.
        return markField_ >= 0 && table_.DisplayTextAt(recNo, markField_) == QLatin1StringView("T");
    case RecNoRole:
        return recNo;
    case ListNumberRole:
        // Columns are in list order, so the column number is the list number.
        return index.column();
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return section < headers_.size() ? headers_[section] : QVariant();
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // Only horizontal captions in range, set with EditRole, are stored; anything else is refused
    // with false.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size() || role != Qt::EditRole) return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

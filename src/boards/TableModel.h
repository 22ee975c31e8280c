#pragma once
// A grid's view of a list table: one row per visible record in the active order, one column
// per field in list order. Rows are read on demand, so a long list opens at once.
#include "Schemas.h"

#include <QAbstractTableModel>
#include <QVector>

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles the grid delegate reads.
    enum Role { DeletedRole = Qt::UserRole + 1, MarkedRole, RecNoRole, ListNumberRole };

    TableModel(DbfTable& table, std::span<const ListField> schema, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    DbfTable& table() const { return table_; }
    std::span<const ListField> schema() const { return schema_; }
    // Call after the table's rows changed.
    void refresh();

private:
    int fieldOf(int column) const;

    DbfTable& table_;
    std::span<const ListField> schema_;
    QVector<QString> headers_;
    mutable QVector<int> fieldOfColumn_;
    int markField_ = -1;
};

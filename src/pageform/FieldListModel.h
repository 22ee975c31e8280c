#pragma once
// The field list: the controls of the loaded page's forms, one FieldRow each, in the order the
// list shows them. The Fields tab displays it, the fill walks it, and a row moved in the list
// moves here.
#include "Page.h"

#include <QAbstractTableModel>

class FieldListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FieldListModel(QObject* parent = nullptr);

    const QList<FieldRow>& rows() const { return rows_; }
    // Replaces every row at once.
    void setRows(QList<FieldRow> rows);
    // Counts the replacements and moves, so a walk over the rows can tell that they changed.
    int generation() const { return generation_; }

    // The sixth column: the board field proposed for each row with how sure the proposal is
    // ("FTITLE уверенно"), empty where nothing is proposed. The texts move with their rows and
    // go when the rows are replaced.
    static constexpr int ProposalColumn = 5;
    void setProposals(const QStringList& perRow);
    bool hasProposals() const { return !proposals_.isEmpty(); }
    QString proposal(int row) const { return proposals_.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    // Rows are dragged out of the list (to a board record's mapping boxes, to the page, within
    // the list) as data of this format, which only the list makes; the targets read the
    // selected row. Other programs get the row's Name as plain text.
    static constexpr const char* RowFormat = "application/x-adcaster-field-row";
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    QList<FieldRow> rows_;
    QStringList proposals_;  // empty, or one text per row
    QStringList headers_;
    int generation_ = 0;
};

#pragma once
// Field names by drag and drop: a row of the field list dragged onto a board record's mapping
// box stores its Name there at once; dragged within the list it moves; dropped on a text box of
// the page it writes its Name there. Every target reads the list's selected row.
#include "FieldListModel.h"
#include "boards/FieldDropTarget.h"
#include "boards/dbf/DbfTable.h"

#include <QItemSelectionModel>
#include <QPointF>
#include <optional>

class FieldDrag : public FieldDropTarget {
public:
    FieldDrag(FieldListModel& model, QItemSelectionModel& selection, DbfTable& boards);

    // The Name of the selected row, or nothing when no row is selected.
    std::optional<QString> selectedName() const;

    // Only drags of the field list's rows (see FieldListModel::RowFormat).
    bool accepts(const QMimeData* data) const override;
    // Stores the selected row's Name, as listed, in the current board's field (on an empty list,
    // in a new board). Without a selected row nothing happens.
    void dropOn(const QString& field) override;

    // A drop on the list itself: each selected row, in list order, moves before the row
    // `targetRow`, or to the end when it is -1. Drags from elsewhere change nothing.
    void dropOnList(const QMimeData* data, int targetRow);

    // The page takes drops while it is interactive or complete.
    static bool pageReady(int readyState) { return readyState == 3 || readyState == 4; }
    // Whether an element takes a dropped name: a text or password box, or a text area.
    static bool takesText(const QString& tagName, const QString& type);
    // A drop at a point of the page, in the page's own coordinates.
    void dropOnPage(Page& page, QPointF point);

private:
    FieldListModel& model_;
    QItemSelectionModel& selection_;
    DbfTable& boards_;
};

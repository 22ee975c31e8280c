/*
 * Turns a dragged field-list row into one of three effects: a stored field of the current board
 * record, a reordered list, or a value typed into a page's text box. Each effect reads the Name
 * from the first selected row, not from the dragged data. The reorder works on a copy of the rows
 * and gives it to the model in one replacement.
 */
#include "FieldDrag.h"

#include <QMimeData>

FieldDrag::FieldDrag(FieldListModel& model, QItemSelectionModel& selection, DbfTable& boards)
    : model_(model), selection_(selection), boards_(boards) {}

bool FieldDrag::accepts(const QMimeData* data) const { return data && data->hasFormat(FieldListModel::RowFormat); }

std::optional<QString> FieldDrag::selectedName() const {
    const QModelIndexList rows = selection_.selectedRows();
    // A selected row past the end of the rows gives nothing instead of an out-of-range read.
    if (rows.isEmpty() || rows.first().row() >= model_.rows().size()) return std::nullopt;
    return model_.rows()[rows.first().row()].Name;
}

void FieldDrag::dropOn(const QString& field) {
    const auto name = selectedName();
    if (!name) return;
    // What the user typed in the record form is stored first, then the name in one edit.
    boards_.CheckBrowseMode();
    boards_.Edit();
    try {
        boards_.SetAsString(boards_.FieldByName(field), *name);  // cut to the field's width
        boards_.Post();
    } catch (...) {
        // Any failure from setting or posting cancels the edit, and the error is then thrown on to
        // the caller.
        boards_.Cancel();
        throw;
    }
}

void FieldDrag::dropOnList(const QMimeData* data, int targetRow) {
    if (!accepts(data)) return;
    QList<FieldRow> rows = model_.rows();
    // Rows are followed by identity while copies are inserted and originals removed.
    QList<int> ids(rows.size());
    for (int i = 0; i < ids.size(); ++i) ids[i] = i;
    const int targetId = targetRow >= 0 && targetRow < rows.size() ? targetRow : -1;
    QList<int> selected;
    for (const QModelIndex& index : selection_.selectedRows()) selected << index.row();
    std::sort(selected.begin(), selected.end());
    if (selected.isEmpty()) return;
    int nextId = int(rows.size());
    for (int id : selected) {
        const int from = int(ids.indexOf(id));
        const int at = targetId >= 0 ? int(ids.indexOf(targetId)) : int(rows.size());
        rows.insert(at, rows[from]);
        ids.insert(at, nextId++);
        const int original = int(ids.indexOf(id));
        rows.removeAt(original);
        ids.removeAt(original);
    }
    // setRows clears the proposals and bumps the generation, so an unchanged order is not written
    // back.
    if (rows != model_.rows()) model_.setRows(rows);
}

bool FieldDrag::takesText(const QString& tagName, const QString& type) {
    if (tagName == QLatin1StringView("TEXTAREA")) return true;
    return tagName == QLatin1StringView("INPUT") && (type == QLatin1StringView("text") || type == QLatin1StringView("password"));
}

void FieldDrag::dropOnPage(Page& page, QPointF point) {
    if (!selectedName()) return;
    const PointElement element = page.ElementAt(point);
    if (!pageReady(element.readyState) || !takesText(element.tagName, element.type)) return;
    if (const auto name = selectedName()) page.SetValueAt(point, *name);
}

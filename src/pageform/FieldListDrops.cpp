/*
 * Wires a list view to FieldDrag. The constructor turns on dragging and dropping and filters the
 * viewport's events. The filter accepts every drag that enters or moves over the viewport and
 * sends each drop to dropOnList with the row under the pointer.
 */
#include "FieldListDrops.h"

#include "core/AppError.h"

#include <QAbstractItemView>
#include <QDropEvent>

FieldListDrops::FieldListDrops(FieldDrag& drag, QAbstractItemView& list) : QObject(&list), drag_(drag), list_(list) {
    list.setDragEnabled(true);
    list.setAcceptDrops(true);
    list.setDragDropMode(QAbstractItemView::DragDrop);
    list.setDropIndicatorShown(true);
    list.viewport()->installEventFilter(this);
}

bool FieldListDrops::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_.viewport()) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        const int target = list_.indexAt(drop->position().toPoint()).row();  // -1 below the last row
        // Returning true keeps the view's own drop handling from moving rows a second time.
        guarded([&] { drag_.dropOnList(drop->mimeData(), target); });
        return true;
    }
    return false;
}

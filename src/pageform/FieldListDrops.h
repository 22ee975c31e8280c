#pragma once
#include "FieldDrag.h"

#include <QObject>

class QAbstractItemView;

// The field list's own end of the drag: its rows leave it after the desktop's drag distance (so a
// click still only selects), it takes every drag over it, and a drop moves rows that came from it.
class FieldListDrops : public QObject {
public:
    // Sets the list up and watches it; the list owns this.
    FieldListDrops(FieldDrag& drag, QAbstractItemView& list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldDrag& drag_;
    QAbstractItemView& list_;
};

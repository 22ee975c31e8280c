#pragma once
// Who decides on the field names dropped on a board record's mapping boxes.
#include <QString>

class QMimeData;

class FieldDropTarget {
public:
    virtual ~FieldDropTarget() = default;
    // Whether a drag carrying `data` may be dropped on a mapping box.
    virtual bool accepts(const QMimeData* data) const = 0;
    // A drop on the box of `field`.
    virtual void dropOn(const QString& field) = 0;
};

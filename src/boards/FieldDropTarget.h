#pragma once
// Who decides on the field names dropped on a board record's mapping boxes.
#include <QString>

class QObject;

class FieldDropTarget {
public:
    virtual ~FieldDropTarget() = default;
    // Whether a drag from `source` may be dropped on a mapping box.
    virtual bool accepts(const QObject* source) const = 0;
    // A drop on the box of `field`.
    virtual void dropOn(const QString& field) = 0;
};

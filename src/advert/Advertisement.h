#pragma once
// The advertisement being worked on: one text per field of AdFields(), in the table's order.
// The editor shows and edits it as the user types; the fill and the posting run read it.
#include "AdFields.h"

#include <QObject>

class Advertisement : public QObject {
    Q_OBJECT
public:
    explicit Advertisement(QObject* parent = nullptr);

    const AdValues& values() const { return values_; }
    QString value(int field) const { return values_.value(field); }
    // By the editor control's name (EditTitle); empty for a name that is no field.
    QString value(const QString& control) const { return values_.value(AdFieldIndex(control)); }

    void setValue(int field, const QString& text);
    // Every field at once; fields missing from `values` become empty.
    void setValues(const AdValues& values);

signals:
    void valueChanged(int field);
    void valuesReplaced();

private:
    AdValues values_;
};

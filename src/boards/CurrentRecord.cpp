/*
 * Both readers share one lookup that yields -1 when the table is closed, RecNo is zero or no field
 * has that name, and then they return an empty string.
 */
#include "CurrentRecord.h"

namespace {
int currentFieldIndex(const DbfTable& table, const QString& name) {
    return table.Active() && table.RecNo() ? table.FieldIndex(name) : -1;
}
}  // namespace

QString CurrentField(const DbfTable& table, const QString& name) {
    const int i = currentFieldIndex(table, name);
    return i < 0 ? QString() : table.AsString(i);
}

QString CurrentFieldText(const DbfTable& table, const QString& name) {
    const int i = currentFieldIndex(table, name);
    return i < 0 ? QString() : table.DisplayText(i);
}

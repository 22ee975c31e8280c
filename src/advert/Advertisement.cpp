/*
 * Holds one text per field, all empty at first, and signals each real change.
 */
#include "Advertisement.h"

Advertisement::Advertisement(QObject* parent) : QObject(parent), values_(EmptyAdvertisement()) {}

void Advertisement::setValue(int field, const QString& text) {
    // Out-of-range fields and unchanged texts emit nothing.
    if (field < 0 || field >= values_.size() || values_[field] == text) return;
    values_[field] = text;
    emit valueChanged(field);
}

void Advertisement::setValues(const AdValues& values) {
    for (qsizetype i = 0; i < values_.size(); ++i) values_[i] = values.value(i);
    emit valuesReplaced();
}

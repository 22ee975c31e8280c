#include "FieldList.h"

#include "core/AppError.h"

std::optional<QList<FieldRow>> ReadFormFields(Page& page) {
    int forms = 0;
    try {
        forms = page.FormCount();
    } catch (const AppError&) {
        return std::nullopt;  // nothing could be read: the list keeps its rows
    }
    if (forms == 0) return std::nullopt;
    try {
        return page.Controls().rows;  // after an error inside, the rows read so far
    } catch (const AppError&) {
        return QList<FieldRow>{};
    }
}

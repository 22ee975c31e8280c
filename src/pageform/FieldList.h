#pragma once
#include "Page.h"

#include <optional>

// The rows of the field list for the page now loaded: nullopt when the page has no form (the
// list then keeps its rows). An error while reading keeps the rows read so far.
std::optional<QList<FieldRow>> ReadFormFields(Page& page);

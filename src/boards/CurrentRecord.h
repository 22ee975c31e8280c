#pragma once
// A field of a table's current record, for the many places that read one: empty when the table
// is closed, has no current record, or has no field of that name.
#include "dbf/DbfTable.h"

// As stored (a character field padded with blanks to its width).
QString CurrentField(const DbfTable& table, const QString& name);
// As the grids show it.
QString CurrentFieldText(const DbfTable& table, const QString& name);

#pragma once
// The schemas of the boards table and the report table. Fields are numbered as the grids and
// the settings number them (the list number); the file holds them in its own order.
#include "dbf/DbfTable.h"

#include <span>

struct ListField {
    const char* name;
    char type;
    int width;
    int gridWidth;  // width of the grid column in characters, 0: the field's width
};

std::span<const ListField> BoardsSchema();  // 50 fields
std::span<const ListField> ReportSchema();   // 6 fields
// The field definitions in file order (the boards file keeps LOGIN before FPWD).
QList<DbfFieldDef> FileOrder(std::span<const ListField> schema);
// The table's position of the field with a list number, or -1.
int FieldOfListNumber(const DbfTable& table, std::span<const ListField> schema, int listNumber);

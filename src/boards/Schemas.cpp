/*
 * Defines the two list schemas as fixed arrays whose index is the list number. Each entry gives
 * the name, the dBase type, the width and the grid column width. FileOrder turns a schema into
 * field definitions for creating a file. It swaps LOGIN and FPWD, because the boards file stores
 * them in the other order. For that reason, code that has a list number must ask FieldOfListNumber
 * for the field's position in an open table and must not use the list number as the position.
 */
#include "Schemas.h"

namespace {
// The array index is the list number, and the grids and MappingTemplate::ClearMapping count on it
// (FTITLE at 6 to FNOTES at 48). A memo's width of 10 is the width of its block pointer in the
// record.
const ListField kBoards[] = {
    {"ID", 'N', 8, 0},
    {"PRIOR", 'C', 3, 0},
    {"TYPE", 'C', 1, 0},
    {"TITLE", 'C', 50, 0},
    {"WWWADD", 'C', 80, 50},
    {"COMPLETE", 'C', 3, 0},
    {"FTITLE", 'C', 40, 20},
    {"FBODY", 'C', 40, 20},
    {"FBODS", 'C', 40, 0},
    {"FCATEGORY", 'C', 40, 0},
    {"FTYPE", 'C', 40, 0},
    {"FFOTO", 'C', 40, 0},
    {"FZENA", 'C', 40, 20},
    {"FSIZE", 'C', 40, 0},
    {"FNAME", 'C', 40, 20},
    {"FEMAIL", 'C', 40, 20},
    {"FURL", 'C', 40, 20},
    {"FCODPH", 'C', 40, 20},
    {"FPHONE", 'C', 40, 20},
    {"FFAX", 'C', 40, 20},
    {"FMOBILE", 'C', 40, 20},
    {"FICQ", 'C', 40, 20},
    {"FADRES", 'C', 40, 20},
    {"FCOUNTRY", 'C', 40, 20},
    {"FSTATE", 'C', 40, 20},
    {"FINDEX", 'C', 40, 20},
    {"FGOROD", 'C', 40, 20},
    {"FSTRIT", 'C', 40, 20},
    {"FFIRM", 'C', 40, 20},
    {"FKEYW", 'C', 40, 20},
    {"FDAY", 'C', 40, 0},
    {"FURLLOAD", 'C', 40, 0},
    {"FURLPAD", 'C', 40, 0},
    {"FURLSCR", 'C', 40, 0},
    {"FURLLOG", 'C', 40, 0},
    {"FURLPRG", 'C', 40, 0},
    {"FSYSTEM", 'C', 40, 0},
    {"FINTERF", 'C', 40, 0},
    {"FRZRV1", 'C', 40, 20},
    {"FRZRV2", 'C', 40, 20},
    {"FRZRV3", 'C', 40, 20},
    {"FRZRV4", 'C', 40, 20},
    {"FLOGIN", 'C', 40, 20},
    {"FPWD", 'C', 40, 20},
    {"LOGIN", 'C', 40, 20},
    {"PWD", 'C', 40, 20},
    {"BTLOGIN", 'C', 40, 0},
    {"BTSUBMIT", 'C', 40, 0},
    {"FNOTES", 'M', 10, 0},
    {"MARK", 'L', 1, 0},
};

const ListField kReport[] = {
    {"ID", 'N', 8, 0}, {"DATEBEG", 'D', 8, 0}, {"DATEEND", 'D', 8, 0},
    {"NAME", 'C', 80, 50}, {"URL", 'C', 80, 50}, {"FNOTES", 'M', 10, 0},
};
}  // namespace

std::span<const ListField> BoardsSchema() { return kBoards; }
std::span<const ListField> ReportSchema() { return kReport; }

// Decimals are always 0, since neither schema has fractional numbers. D, L and M widths are fixed
// again by DbfTable::CreateTable whatever is given here.
QList<DbfFieldDef> FileOrder(std::span<const ListField> schema) {
    QList<DbfFieldDef> defs;
    for (const ListField& f : schema) defs.append({QLatin1StringView(f.name), f.type, f.width, 0});
    // In the boards file LOGIN (list number 44) stands before FPWD (43).
    const auto at = [&](const char* name) {
        for (qsizetype i = 0; i < defs.size(); ++i)
            if (defs[i].name == QLatin1StringView(name)) return i;
        return qsizetype(-1);
    };
    const qsizetype fpwd = at("FPWD"), login = at("LOGIN");
    // In the boards schema, FPWD is at 43 and LOGIN at 44, so the file gets LOGIN at 43 and FPWD
    // at 44. The report schema has neither field, so both lookups give -1 and nothing moves.
    if (fpwd >= 0 && login == fpwd + 1) defs.swapItemsAt(fpwd, login);
    return defs;
}

int FieldOfListNumber(const DbfTable& table, std::span<const ListField> schema, int listNumber) {
    // Out-of-range list numbers give -1. Otherwise the name is looked up in the open table, which
    // also gives -1 when the file lacks that field.
    if (listNumber < 0 || listNumber >= int(schema.size())) return -1;
    return table.FieldIndex(QLatin1StringView(schema[listNumber].name));
}

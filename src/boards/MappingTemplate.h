#pragma once
// A board's field-name mapping copied to be pasted into other boards, and the two clear rules
// of a board record.
#include "dbf/DbfTable.h"

#include <QStringList>

class MappingTemplate {
public:
    // The 37 mapping fields a template holds, in its order.
    static const QStringList& Fields();

    MappingTemplate();
    const QStringList& values() const { return values_; }

    // Reads the current record's mapping, as stored; an empty table gives an empty mapping.
    void Copy(const DbfTable& table);
    // Sets the template's fields of a record being edited.
    void Fill(DbfTable& table) const;

    // Empties the board's own data: TYPE, PRIOR, TITLE, WWWADD.
    static void ClearOwnData(DbfTable& table);
    // Empties every field from FTITLE to FNOTES: the mapping with FDAY, the logins, the two
    // button names and the notes.
    static void ClearMapping(DbfTable& table);

private:
    QStringList values_;
};

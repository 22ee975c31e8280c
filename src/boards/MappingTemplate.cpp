/*
 * Holds the values of a fixed list of 37 mapping fields, copied from one board record so that they
 * can be written into others. Copy reads the current record of a table, and Fill writes the held
 * values into a record that is in Edit or Insert state. The two static clear rules empty fields of
 * the record being edited: one empties four named fields, the other empties a range of list
 * numbers taken from BoardsSchema.
 */
#include "MappingTemplate.h"

#include "Schemas.h"

// A function-local static, so the list is built once, on the first call. Its order is not the
// schema's order: FSIZE, for instance, comes well after FZENA here. Every index into values_
// follows this list.
const QStringList& MappingTemplate::Fields() {
    static const QStringList fields = {
        QStringLiteral("FTITLE"),   QStringLiteral("FBODY"),   QStringLiteral("FBODS"),   QStringLiteral("FCATEGORY"),
        QStringLiteral("FTYPE"),    QStringLiteral("FFOTO"),   QStringLiteral("FZENA"),   QStringLiteral("FNAME"),
        QStringLiteral("FFIRM"),    QStringLiteral("FEMAIL"),  QStringLiteral("FURL"),    QStringLiteral("FCODPH"),
        QStringLiteral("FPHONE"),   QStringLiteral("FFAX"),    QStringLiteral("FMOBILE"), QStringLiteral("FICQ"),
        QStringLiteral("FCOUNTRY"), QStringLiteral("FSTATE"),  QStringLiteral("FINDEX"),  QStringLiteral("FGOROD"),
        QStringLiteral("FSTRIT"),   QStringLiteral("FADRES"),  QStringLiteral("FKEYW"),   QStringLiteral("FURLLOAD"),
        QStringLiteral("FURLPAD"),  QStringLiteral("FURLSCR"), QStringLiteral("FURLLOG"), QStringLiteral("FURLPRG"),
        QStringLiteral("FSYSTEM"),  QStringLiteral("FINTERF"), QStringLiteral("FSIZE"),   QStringLiteral("FRZRV1"),
        QStringLiteral("FRZRV2"),   QStringLiteral("FRZRV3"),  QStringLiteral("FRZRV4"),  QStringLiteral("FLOGIN"),
        QStringLiteral("FPWD"),
    };
    return fields;
}

// One empty string per template field, so Fill on a fresh template blanks all 37 fields.
MappingTemplate::MappingTemplate() : values_(int(Fields().size())) {}

void MappingTemplate::Copy(const DbfTable& table) {
    // With the table closed or no current record, every value becomes empty. Otherwise AsString
    // gives the stored text, which for memo fields is the memo's text.
    const bool record = table.Active() && table.RecNo() != 0;
    for (int i = 0; i < Fields().size(); ++i) values_[i] = record ? table.AsString(table.FieldByName(Fields()[i])) : QString();
}

void MappingTemplate::Fill(DbfTable& table) const {
    // SetAsString writes only the edit buffer and throws unless the table is being edited, so the
    // caller must have called Edit or Append first. A text longer than a C field's width is cut to
    // that width.
    for (int i = 0; i < Fields().size(); ++i) table.SetAsString(table.FieldByName(Fields()[i]), values_[i]);
}

void MappingTemplate::ClearOwnData(DbfTable& table) {
    for (const char* name : {"TYPE", "PRIOR", "TITLE", "WWWADD"}) table.SetAsString(table.FieldByName(QLatin1StringView(name)), QString());
}

void MappingTemplate::ClearMapping(DbfTable& table) {
    // The fields of list numbers 6 (FTITLE) to 48 (FNOTES).
    const auto schema = BoardsSchema();
    // Runs over list numbers 6 to 48 inclusive, which is 43 fields. For the FNOTES memo, the empty
    // text becomes a blank memo pointer at Post. FieldByName throws if the table lacks any one of
    // them.
    for (int n = 6; n <= 48; ++n) table.SetAsString(table.FieldByName(QLatin1StringView(schema[n].name)), QString());
}

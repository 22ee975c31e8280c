#include "Fill.h"

#include "core/TextOps.h"

namespace {
const FillEntry kMapping[] = {
    {"FTITLE", "EditTitle", ""},     {"FBODY", "MemoBody", ""},       {"FBODS", "MemoBods", ""},
    {"FCATEGORY", "EditCategor", ""}, {"FTYPE", "EditType", ""},      {"FFOTO", "EditFoto", ""},
    {"FZENA", "EditZena", ""},       {"FNAME", "EditName", ""},       {"FFIRM", "EditFirm", ""},
    {"FEMAIL", "EditEMail", ""},     {"FURL", "EditWWW", ""},         {"FCODPH", "EditCodph", ""},
    {"FPHONE", "EditPhone", ""},     {"FFAX", "EditFax", ""},         {"FMOBILE", "EditMobile", ""},
    {"FICQ", "EditICQ", ""},         {"FCOUNTRY", "EditCountry", ""}, {"FSTATE", "EditState", ""},
    {"FINDEX", "EditInx", ""},       {"FGOROD", "EditGorod", ""},     {"FSTRIT", "EditStrit", ""},
    {"FADRES", "EditAdres", ""},     {"FKEYW", "EditKeyW", ""},       {"FURLLOAD", "EditURLLoad", ""},
    {"FURLPAD", "EditURLPAD", ""},   {"FURLSCR", "EditURLSCR", ""},   {"FURLLOG", "EditURLLOG", ""},
    {"FURLPRG", "EditURLPRG", ""},   {"FSYSTEM", "EditSystem", ""},   {"FINTERF", "EditInterf", ""},
    {"FSIZE", "EditSize", ""},       {"FRZRV1", "EditRzrv1", ""},     {"FRZRV2", "EditRzrv2", ""},
    {"FRZRV3", "EditRzrv3", ""},     {"FRZRV4", "EditRzrv4", ""},     {"FLOGIN", "EditLogin", "LOGIN"},
    {"FPWD", "EditPwd", "PWD"},
};
}  // namespace

std::span<const FillEntry> FillMapping() { return kMapping; }

void RunFill(const FillContext& c, bool& anyFieldFilled, bool& stepResult) {
    if (c.rows.isEmpty()) return;
    anyFieldFilled = false;
    if (text::IsBlank(c.sourceText)) return;
    const int last = int(c.rows.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (c.progress) c.progress(i, last);
        // Messages ran just now: if the page's field list or the board changed, the rows no
        // longer describe what would be written, so the fill ends here.
        if (c.stillSame && !c.stillSame()) break;
        const FieldRow& row = c.rows[i];
        for (const FillEntry& e : kMapping) {
            if (text::Trim(c.boardValue(QLatin1StringView(e.boardField))) != row.Name) continue;
            QString text;
            if (*e.boardOwn) text = c.boardValue(QLatin1StringView(e.boardOwn));
            if (!*e.boardOwn || text::IsBlank(text)) text = c.adText(QLatin1StringView(e.adControl));
            stepResult = c.write(row, text);
            if (stepResult) anyFieldFilled = true;
            break;
        }
    }
    if (c.done) c.done();
}

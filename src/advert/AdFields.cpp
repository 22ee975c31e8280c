/*
 * Holds the single table of 39 advertisement fields and answers the lookups built on it: the table
 * itself, a field's index by control name, the fill order, and an empty value list of matching
 * length. A field's position in the table is its index in AdValues, in the editor's controls and
 * in the file code's loops.
 */
#include "AdFields.h"

#include <algorithm>
#include <vector>

namespace {
// Key and control names differ for some fields, such as EditEmail against EditEMail and EditLoad
// against EditURLLoad, so each lookup must use the column it means. fillOrder runs 1 to 37 with no
// repeats; EditDay and MemoNote have 0.
const AdField kFields[] = {
    {"EditTitle", "EditTitle", AdKind::Line, "Label1", "FTITLE", 1, ""},
    {"MemoBody", "MemoBody", AdKind::Memo, "Label2", "FBODY", 2, ""},
    {"MemoBods", "MemoBods", AdKind::Memo, "Label77", "FBODS", 3, ""},
    {"EditCategor", "EditCategor", AdKind::PickList, "Label68", "FCATEGORY", 4, ""},
    {"EditType", "EditType", AdKind::PickList, "Label69", "FTYPE", 5, ""},
    {"EditFoto", "EditFoto", AdKind::FileLine, "Label70", "FFOTO", 6, ""},
    {"EditName", "EditName", AdKind::Line, "Label7", "FNAME", 8, ""},
    {"EditEmail", "EditEMail", AdKind::Line, "Label3", "FEMAIL", 10, ""},
    {"EditWWW", "EditWWW", AdKind::Line, "Label4", "FURL", 11, ""},
    {"EditCodPh", "EditCodph", AdKind::Line, "Label18", "FCODPH", 12, ""},
    {"EditPhone", "EditPhone", AdKind::Line, "Label5", "FPHONE", 13, ""},
    {"EditFax", "EditFax", AdKind::Line, "Label6", "FFAX", 14, ""},
    {"EditMobile", "EditMobile", AdKind::Line, "Label10", "FMOBILE", 15, ""},
    {"EditICQ", "EditICQ", AdKind::Line, "Label25", "FICQ", 16, ""},
    {"EditCountry", "EditCountry", AdKind::Line, "Label19", "FCOUNTRY", 17, ""},
    {"EditState", "EditState", AdKind::Line, "Label20", "FSTATE", 18, ""},
    {"EditInx", "EditInx", AdKind::Line, "Label11", "FINDEX", 19, ""},
    {"EditGorod", "EditGorod", AdKind::Line, "Label8", "FGOROD", 20, ""},
    {"EditStrit", "EditStrit", AdKind::Line, "Label12", "FSTRIT", 21, ""},
    {"EditAdres", "EditAdres", AdKind::Line, "Label9", "FADRES", 22, ""},
    {"EditZena", "EditZena", AdKind::Line, "Label15", "FZENA", 7, ""},
    {"EditFirm", "EditFirm", AdKind::Line, "Label17", "FFIRM", 9, ""},
    {"EditKeyW", "EditKeyW", AdKind::Line, "Label16", "FKEYW", 23, ""},
    {"EditDay", "EditDay", AdKind::Line, "Label76", "FDAY", 0, ""},
    {"EditLogin", "EditLogin", AdKind::Line, "Label13", "FLOGIN", 36, "LOGIN"},
    {"EditPwd", "EditPwd", AdKind::Password, "Label14", "FPWD", 37, "PWD"},
    {"EditLoad", "EditURLLoad", AdKind::Line, "Label78", "FURLLOAD", 24, ""},
    {"EditPAD", "EditURLPAD", AdKind::Line, "Label79", "FURLPAD", 25, ""},
    {"EditSCR", "EditURLSCR", AdKind::FileLine, "Label81", "FURLSCR", 26, ""},
    {"EditLOG", "EditURLLOG", AdKind::FileLine, "Label82", "FURLLOG", 27, ""},
    {"EditPRG", "EditURLPRG", AdKind::Line, "Label80", "FURLPRG", 28, ""},
    {"EditSystem", "EditSystem", AdKind::PickList, "Label83", "FSYSTEM", 29, ""},
    {"EditInterf", "EditInterf", AdKind::PickList, "Label84", "FINTERF", 30, ""},
    {"EditSize", "EditSize", AdKind::Line, "Label85", "FSIZE", 31, ""},
    {"EditRzrv1", "EditRzrv1", AdKind::Line, "Label21", "FRZRV1", 32, ""},
    {"EditRzrv2", "EditRzrv2", AdKind::Line, "Label22", "FRZRV2", 33, ""},
    {"EditRzrv3", "EditRzrv3", AdKind::Line, "Label23", "FRZRV3", 34, ""},
    {"EditRzrv4", "EditRzrv4", AdKind::Line, "Label24", "FRZRV4", 35, ""},
    {"MemoNote", "MemoNote", AdKind::Memo, "Label95", "", 0, ""},
};
}  // namespace

std::span<const AdField> AdFields() { return kFields; }

// Only the control column is matched, so "EditEMail" gives 7 and the key spelling "EditEmail"
// gives -1.
int AdFieldIndex(const QString& control) {
    for (int i = 0; i < int(std::size(kFields)); ++i)
        if (control == QLatin1StringView(kFields[i].control)) return i;
    return -1;
}

std::span<const int> AdFillOrder() {
    // Built once, on the first call, in a function-local static.
    static const std::vector<int> order = [] {
        std::vector<int> fields;
        for (int i = 0; i < int(std::size(kFields)); ++i)
            if (kFields[i].fillOrder > 0) fields.push_back(i);
        // Sorting indexes by fillOrder gives 0, 1, 2, 3, 4, 5, 20, 6, 21, 7 and so on: EditZena at
        // index 20 has fill order 7 and so comes seventh. The orders are unique, so the unstable
        // sort has only one possible result.
        std::sort(fields.begin(), fields.end(), [](int a, int b) { return kFields[a].fillOrder < kFields[b].fillOrder; });
        return fields;
    }();
    return order;
}

AdValues EmptyAdvertisement() {
    AdValues values;
    // One null text per table entry, so the list always has 39 entries.
    for (qsizetype i = 0; i < qsizetype(std::size(kFields)); ++i) values << QString();
    return values;
}

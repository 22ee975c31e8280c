#include "AdFields.h"

namespace {
const AdField kFields[] = {
    {"EditTitle", "EditTitle", AdKind::Line, "Label1", "FTITLE"},
    {"MemoBody", "MemoBody", AdKind::Memo, "Label2", "FBODY"},
    {"MemoBods", "MemoBods", AdKind::Memo, "Label77", "FBODS"},
    {"EditCategor", "EditCategor", AdKind::PickList, "Label68", "FCATEGORY"},
    {"EditType", "EditType", AdKind::PickList, "Label69", "FTYPE"},
    {"EditFoto", "EditFoto", AdKind::FileLine, "Label70", "FFOTO"},
    {"EditName", "EditName", AdKind::Line, "Label7", "FNAME"},
    {"EditEmail", "EditEMail", AdKind::Line, "Label3", "FEMAIL"},
    {"EditWWW", "EditWWW", AdKind::Line, "Label4", "FURL"},
    {"EditCodPh", "EditCodph", AdKind::Line, "Label18", "FCODPH"},
    {"EditPhone", "EditPhone", AdKind::Line, "Label5", "FPHONE"},
    {"EditFax", "EditFax", AdKind::Line, "Label6", "FFAX"},
    {"EditMobile", "EditMobile", AdKind::Line, "Label10", "FMOBILE"},
    {"EditICQ", "EditICQ", AdKind::Line, "Label25", "FICQ"},
    {"EditCountry", "EditCountry", AdKind::Line, "Label19", "FCOUNTRY"},
    {"EditState", "EditState", AdKind::Line, "Label20", "FSTATE"},
    {"EditInx", "EditInx", AdKind::Line, "Label11", "FINDEX"},
    {"EditGorod", "EditGorod", AdKind::Line, "Label8", "FGOROD"},
    {"EditStrit", "EditStrit", AdKind::Line, "Label12", "FSTRIT"},
    {"EditAdres", "EditAdres", AdKind::Line, "Label9", "FADRES"},
    {"EditZena", "EditZena", AdKind::Line, "Label15", "FZENA"},
    {"EditFirm", "EditFirm", AdKind::Line, "Label17", "FFIRM"},
    {"EditKeyW", "EditKeyW", AdKind::Line, "Label16", "FKEYW"},
    {"EditDay", "EditDay", AdKind::Line, "Label76", "FDAY"},
    {"EditLogin", "EditLogin", AdKind::Line, "Label13", "FLOGIN"},
    {"EditPwd", "EditPwd", AdKind::Password, "Label14", "FPWD"},
    {"EditLoad", "EditURLLoad", AdKind::Line, "Label78", "FURLLOAD"},
    {"EditPAD", "EditURLPAD", AdKind::Line, "Label79", "FURLPAD"},
    {"EditSCR", "EditURLSCR", AdKind::FileLine, "Label81", "FURLSCR"},
    {"EditLOG", "EditURLLOG", AdKind::FileLine, "Label82", "FURLLOG"},
    {"EditPRG", "EditURLPRG", AdKind::Line, "Label80", "FURLPRG"},
    {"EditSystem", "EditSystem", AdKind::PickList, "Label83", "FSYSTEM"},
    {"EditInterf", "EditInterf", AdKind::PickList, "Label84", "FINTERF"},
    {"EditSize", "EditSize", AdKind::Line, "Label85", "FSIZE"},
    {"EditRzrv1", "EditRzrv1", AdKind::Line, "Label21", "FRZRV1"},
    {"EditRzrv2", "EditRzrv2", AdKind::Line, "Label22", "FRZRV2"},
    {"EditRzrv3", "EditRzrv3", AdKind::Line, "Label23", "FRZRV3"},
    {"EditRzrv4", "EditRzrv4", AdKind::Line, "Label24", "FRZRV4"},
    {"MemoNote", "MemoNote", AdKind::Memo, "Label95", ""},
};
}  // namespace

std::span<const AdField> AdFields() { return kFields; }

int AdFieldIndex(const QString& control) {
    for (int i = 0; i < int(std::size(kFields)); ++i)
        if (control == QLatin1StringView(kFields[i].control)) return i;
    return -1;
}

AdValues EmptyAdvertisement() {
    AdValues values;
    for (qsizetype i = 0; i < qsizetype(std::size(kFields)); ++i) values << QString();
    return values;
}

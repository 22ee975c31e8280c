#pragma once
// The 39 fields of the advertisement, in file order: the one table that the file code, the
// editor and the fill all read.
#include <QString>
#include <QStringList>
#include <span>

enum class AdKind { Line, Memo, PickList, Password, FileLine };

struct AdField {
    const char* key;         // key in the advertisement file
    const char* control;     // object name of the editor control
    AdKind kind;
    const char* label;       // object name of the control's label
    const char* boardField;  // boards-table field naming the page control, empty for none
    int fillOrder;           // place in the order the fill tries the board fields; 0: not filled
    const char* boardOwn;    // a board field whose own text, when not blank, is written instead
};

std::span<const AdField> AdFields();
// Index of a field by its control name, or -1.
int AdFieldIndex(const QString& control);
// The indexes of the fields the fill writes, in the order it tries their board fields.
std::span<const int> AdFillOrder();

// The advertisement's texts, one per field in the table's order. Multi-line texts use CR LF
// between lines.
using AdValues = QStringList;
AdValues EmptyAdvertisement();

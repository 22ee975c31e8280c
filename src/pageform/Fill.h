#pragma once
// Filling the loaded page from the advertisement, by the current board's control names.
#include "Page.h"
#include "ValueWriters.h"

#include <functional>

class Advertisement;

// What one fill works on.
struct FillInput {
    QList<FieldRow> rows;  // the field list, in the order it is shown
    QString sourceText;    // the page source; a blank one stops the fill
    // A field of the current board record; read afresh for every row.
    std::function<QString(const QString& boardField)> boardField;
    const Advertisement* ad = nullptr;
};

// What the fill shows and lets happen between its rows; each part may be left empty.
struct FillProgress {
    std::function<void(int position, int maximum)> step;  // shows the gauge, lets messages run
    std::function<void()> done;                            // hides the gauge
    std::function<bool()> stillSame;  // false when the field list or the current board changed meanwhile
};

// Walks the rows and writes, through the page, the advertisement's text of the first field (in
// the fill order of AdFields) whose trimmed board field names the row's control. Sets
// `anyFieldFilled` and `stepResult` as it goes.
void RunFill(const FillInput& input, Page& page, const Notify& notify, const FillProgress& progress,
             bool& anyFieldFilled, bool& stepResult);

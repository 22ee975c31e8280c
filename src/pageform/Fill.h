#pragma once
// Filling the loaded page from the advertisement, by the current board's control names.
#include "Page.h"

#include <functional>
#include <span>

struct FillEntry {
    const char* boardField;
    const char* adControl;  // the editor control whose text is written
    const char* boardOwn;   // for the login and password: the board's own value, used when not blank
};
std::span<const FillEntry> FillMapping();

struct FillContext {
    QList<FieldRow> rows;  // the field list when the fill began
    QString sourceText;
    std::function<QString(const QString& boardField)> boardValue;  // the current board record, read afresh
    std::function<QString(const QString& adControl)> adText;
    std::function<bool(const FieldRow& row, const QString& text)> write;  // SetControlValue
    std::function<void(int position, int maximum)> progress;          // shows the gauge, lets messages run
    std::function<void()> done;                                         // hides the gauge
    std::function<bool()> stillSame;  // false when the field list or the current board changed
};

// Sets `anyFieldFilled` and `stepResult` as the fill goes.
void RunFill(const FillContext& context, bool& anyFieldFilled, bool& stepResult);

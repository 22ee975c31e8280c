#pragma once
// Writing the advertisement's texts into the page's controls, and pressing the submit control.
#include "Page.h"

#include <functional>

// Shows a message to the user ("<FORM> is not here").
using Notify = std::function<void(const QString&)>;

bool WriteValueByName(Page& page, const QString& name, const QString& value);
bool CheckRadioByValue(Page& page, const QString& name, const QString& value, const Notify& notify);
// Chooses the writer by the control's type (Latin letters upper-cased). True when at least one
// control was written or checked.
bool SetControlValue(Page& page, const QString& name, const QString& type, const QString& innerHTML,
                     const QString& value, const Notify& notify);
// True when nothing was pressed, false when at least one control was clicked. Errors of the
// page are raised to the caller.
bool ClickSubmit(Page& page, const QString& submitName);

#pragma once
// Flags that the posting run, the fill and the list check share; the main window owns them.
struct SharedFlags {
    bool StepResult = false;
    bool AnyFieldFilled = false;
    bool BreakRequested = false;
};

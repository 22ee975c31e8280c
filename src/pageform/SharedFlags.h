#pragma once
// Flags that the address check, the fill, the posting run and the list check share; the main
// window (or the run without a screen) owns them.
struct SharedFlags {
    bool StepResult = false;
    bool AnyFieldFilled = false;
    bool BreakRequested = false;
};

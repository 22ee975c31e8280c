#pragma once
// Bringing the running copy's window to the front when the program is started a second time.
class QWidget;

// Raises and activates the window without changing its size: a maximised window stays
// maximised, a minimised one comes back as it was before.
void RaiseWindow(QWidget* window);

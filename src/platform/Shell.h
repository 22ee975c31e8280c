#pragma once
// Hands a file or an address to the desktop's default handler (a help viewer, a web browser).
#include <QString>

// The result is deliberately not reported: a missing handler is the desktop's business.
void ShellOpen(const QString& fileOrAddress);

// True when the program runs without a screen (offscreen or minimal platform): nobody can
// answer a message box, so messages go to standard error instead.
bool NoScreen();

/*
 * Brings an existing window to the front, undoing minimisation but keeping any maximised state.
 */
#include "RaiseWindow.h"

#include <QWidget>

void RaiseWindow(QWidget* window) {
    // Only the minimised bit is cleared, so a window that was maximised before minimising comes
    // back maximised.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

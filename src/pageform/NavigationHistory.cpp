/*
 * Keeps the Back/Forward list: a known address only moves the shown index, while a new one cuts
 * every entry ahead of the shown one and is appended.
 */
#include "NavigationHistory.h"

void NavigationHistory::Visit(const QString& address) {
    const qsizetype known = VisitedURLs.indexOf(address);
    if (known >= 0) {
        VisitedIndex = int(known);
        return;
    }
    // An index of -1 (empty or cleared list) cuts nothing.
    if (VisitedIndex >= 0 && VisitedIndex < VisitedURLs.size() - 1) VisitedURLs.resize(VisitedIndex + 1);
    VisitedURLs.append(address);
    VisitedIndex = int(VisitedURLs.size()) - 1;
}

void NavigationHistory::Clear() {
    VisitedURLs.clear();
    VisitedIndex = -1;
}

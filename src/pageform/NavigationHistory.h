#pragma once
// The addresses the browser navigated to, for Back and Forward: every navigation the browser
// starts (frames included) is noted, and a new address after going back drops the pages ahead.
#include <QStringList>

struct NavigationHistory {
    QStringList VisitedURLs;
    int VisitedIndex = -1;  // the page shown

    // A new address is appended (after dropping every entry past the one shown); an address
    // already listed becomes the one shown, at its first place.
    void Visit(const QString& address);
    bool CanGoBack() const { return !VisitedURLs.isEmpty() && VisitedIndex > 0; }
    bool CanGoForward() const { return !VisitedURLs.isEmpty() && VisitedIndex < VisitedURLs.size() - 1; }
    void Clear();
};

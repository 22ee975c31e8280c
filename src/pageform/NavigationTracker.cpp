#include "NavigationTracker.h"

void NavigationTracker::begin(const QString& address) {
    current_ = ++serial_;
    address_ = address;
    committed_ = false;
    ended_ = false;
}

int NavigationTracker::programNavigation(const QString& address) {
    begin(address);
    programPending_ = true;
    return current_;
}

bool NavigationTracker::requested(const QString& address, Kind kind) {
    if (programPending_) {
        if (kind != Kind::Program) return false;
        address_ = address;  // the engine has taken up the program's navigation
        programPending_ = false;
        return true;
    }
    if (kind == Kind::Redirect && !ended_ && !committed_) {
        address_ = address;  // a server's redirection: the same navigation goes on elsewhere
        return true;
    }
    begin(address);
    return true;
}

void NavigationTracker::loadStarted(const QString& address) {
    if (programPending_) {
        // Pages without a request of their own (about:blank, an address the engine turned
        // down) start loading without being asked for.
        programPending_ = false;
        return;
    }
    if (ended_) begin(address);  // a load nobody asked about: the page's own
}

void NavigationTracker::committed(const QString& address) {
    if (programPending_ || ended_) return;
    committed_ = true;
    address_ = address;
}

int NavigationTracker::loadEnded(const QString& address, End how) {
    if (programPending_ || ended_) return 0;
    // A load that a newer navigation replaced may still report its end, with its own address:
    // a failed or stopped one at any time, an old document's success before the new one's commit.
    if (!address.isEmpty() && address != address_ && (how != End::Succeeded || !committed_)) return 0;
    ended_ = true;
    return current_;
}

int NavigationTracker::turnedIntoDownload() {
    if (programPending_ || ended_) return 0;
    ended_ = true;
    return current_;
}

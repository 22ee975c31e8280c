#pragma once
// Numbers the main frame's navigations and decides which navigation an engine event belongs
// to, so that a completion can always be told apart from the completion of an older page.
//
// The engine gives navigations no identity and addresses repeat (a retry, a form posting to
// itself), so each navigation gets a serial of ours: a navigation the program asks for gets it
// at once, one that the page starts itself (a form, a link, a script, a refresh) when the
// engine asks whether it may go. A redirection before the page's document is committed is the
// same navigation; after the commit it is a new one. Free of widgets: the browser view feeds it
// the engine's events, the tests feed it recorded ones.
#include <QString>

class NavigationTracker {
public:
    enum class Kind { Program, Redirect, Page };
    enum class End { Succeeded, Failed, Stopped };

    // The newest serial handed out (0 before the first navigation).
    int newest() const { return serial_; }
    // Where the current navigation is.
    const QString& address() const { return address_; }
    // The navigation the engine's events now describe.
    int current() const { return current_; }
    // True when a navigation newer than `serial` exists: its events are stale.
    bool replaced(int serial) const { return serial < serial_; }
    // The navigation not ended yet (asked for, or loading), or 0.
    int loading() const { return ended_ ? 0 : current_; }
    // A navigation of the program waits for the engine to take it up.
    bool programPending() const { return programPending_; }

    // The program asks for a navigation: its serial, valid from this moment.
    int programNavigation(const QString& address);
    // The engine asks whether a main-frame navigation may go. False: refuse it (the page's own
    // navigation that arrives while the program's is on its way would only replace that one).
    bool requested(const QString& address, Kind kind);
    void loadStarted(const QString& address);
    void committed(const QString& address);
    // The serial whose loading this ends, or 0 when it ends nothing current (a load replaced by a
    // newer navigation, or one that has ended already).
    int loadEnded(const QString& address, End how);
    // The current navigation's answer became a download: it ends there.
    int turnedIntoDownload();

private:
    void begin(const QString& address);

    int serial_ = 0;
    int current_ = 0;  // the serial the engine's events now describe
    QString address_;  // where the current navigation is, redirections included
    bool programPending_ = false;
    bool committed_ = false;
    bool ended_ = true;
};

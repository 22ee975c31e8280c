#pragma once
// The Escape key as a break request for long walks (a posting run, a list check).
//
// An application-wide event filter notes every Esc pressed in the program's own windows and
// lets the key through, so dialogs and in-place editors still get it. While a walk runs, the
// key can also be grabbed on the X11 desktop (with the Caps Lock and Num Lock variants), so an
// Esc pressed while another program has the focus still breaks the walk. Esc is never grabbed
// while no walk runs. Without X11, or when the grab is refused, the filter alone serves.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class EscapeHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit EscapeHotKey(std::function<void()> onEscape, QObject* parent = nullptr);
    ~EscapeHotKey() override;

    // Switches the desktop-wide grab; returns whether the grab is now in force.
    bool setDesktopGrab(bool on);
    bool desktopGrabbed() const { return grabbed_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void ungrabAll(struct xcb_connection_t* conn);

    std::function<void()> onEscape_;
    bool grabbed_ = false;
    unsigned keycode_ = 0;
    unsigned root_ = 0;
};

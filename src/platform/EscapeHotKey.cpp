#include "EscapeHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
// Xlib's macros clash with Qt's names.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status

namespace {
// The modifier combinations under which Esc counts: none, Caps Lock, Num Lock, both.
constexpr uint16_t kModifierVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

QNativeInterface::QX11Application* x11() {
    if (!qGuiApp) return nullptr;
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}
}  // namespace

EscapeHotKey::EscapeHotKey(std::function<void()> onEscape, QObject* parent)
    : QObject(parent), onEscape_(std::move(onEscape)) {
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

EscapeHotKey::~EscapeHotKey() {
    setDesktopGrab(false);
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool EscapeHotKey::eventFilter(QObject* watched, QEvent* event) {
    // A key event travels up the parent chain and meets this filter at every step; the
    // break request is a flag, so noting it more than once does no harm.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) onEscape_();
    return QObject::eventFilter(watched, event);
}

bool EscapeHotKey::setDesktopGrab(bool on) {
    if (on == grabbed_) return grabbed_;
    auto* x = x11();
    if (!x || !x->connection() || !x->display()) return grabbed_ = false;
    xcb_connection_t* conn = x->connection();
    if (on) {
        keycode_ = XKeysymToKeycode(x->display(), XK_Escape);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
        if (keycode_ == 0) return grabbed_ = false;
        bool all = true;
        for (uint16_t mods : kModifierVariants) {
            const auto cookie = xcb_grab_key_checked(conn, 1, root_, mods, static_cast<xcb_keycode_t>(keycode_),
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* err = xcb_request_check(conn, cookie)) {
                free(err);
                all = false;
            }
        }
        if (!all) {  // another program owns Esc: leave none of ours behind, use the filter alone
            ungrabAll(conn);
            return grabbed_ = false;
        }
        return grabbed_ = true;
    }
    ungrabAll(conn);
    return grabbed_ = false;
}

void EscapeHotKey::ungrabAll(xcb_connection_t* conn) {
    for (uint16_t mods : kModifierVariants) xcb_ungrab_key(conn, static_cast<xcb_keycode_t>(keycode_), root_, mods);
    // A round trip: once this returns, the server has let the key go, so the next Esc pressed
    // anywhere, or another program's grab of it, already finds it free.
    free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

bool EscapeHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!grabbed_ || eventType != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if ((ev->response_type & ~0x80) != XCB_KEY_PRESS) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    // Presses in our own windows arrive as ordinary key events and meet the event filter.
    if (key->detail != keycode_ || key->event != root_) return false;
    onEscape_();
    return true;
}

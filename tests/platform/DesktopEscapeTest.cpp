// The desktop-wide Esc key, on a virtual X server of the test's own, with a second X client
// standing in for another program that has the input focus.
#include "platform/EscapeHotKey.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Another program: a window of its own with the input focus.
struct OtherProgram {
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    KeyCode escape = 0;

    OtherProgram() {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask);
        XMapRaised(display, window);
        XSync(display, False);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        escape = XKeysymToKeycode(display, XK_Escape);
        XSync(display, False);
    }
    ~OtherProgram() {
        if (display) XCloseDisplay(display);
    }
    void pressEscape() {
        XTestFakeKeyEvent(display, escape, True, 0);
        XTestFakeKeyEvent(display, escape, False, 0);
        XSync(display, False);
    }
    // Key presses that reached the window: the round trip of XSync returns after the server
    // has routed the keys pressed before it.
    int keysReceived() {
        XSync(display, False);
        int count = 0;
        XEvent e;
        while (XCheckWindowEvent(display, window, KeyPressMask, &e)) ++count;
        return count;
    }
};

TEST(DesktopEscape, GrabbedForTheRunOnlyAndTakenFromTheProgramInFront) {
    int escapes = 0;
    EscapeHotKey hotKey([&] { ++escapes; });
    OtherProgram other;
    ASSERT_TRUE(other.display);

    ASSERT_TRUE(hotKey.setDesktopGrab(true));
    other.pressEscape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return escapes == 1; }, 5000));
    EXPECT_EQ(other.keysReceived(), 0);  // the break took it

    // After the run the key is the other program's again.
    EXPECT_FALSE(hotKey.setDesktopGrab(false));
    other.pressEscape();
    EXPECT_EQ(other.keysReceived(), 1);
    EXPECT_EQ(escapes, 1);
}

TEST(DesktopEscape, WhenAnotherProgramOwnsEscTheFilterAloneServesAndNoGrabIsLeft) {
    EscapeHotKey hotKey([] {});
    OtherProgram owner;
    ASSERT_TRUE(owner.display);
    const Window root = DefaultRootWindow(owner.display);
    XGrabKey(owner.display, owner.escape, 0, root, True, GrabModeAsync, GrabModeAsync);
    XSync(owner.display, False);

    EXPECT_FALSE(hotKey.setDesktopGrab(true));
    EXPECT_FALSE(hotKey.desktopGrabbed());

    // Every variant is free again once the owner lets go: none of ours was left behind.
    XUngrabKey(owner.display, owner.escape, 0, root);
    static int refusals = 0;
    XSetErrorHandler([](Display*, XErrorEvent*) { return ++refusals, 0; });
    for (unsigned mods : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(owner.display, owner.escape, mods, root, True, GrabModeAsync, GrabModeAsync);
    XSync(owner.display, False);
    EXPECT_EQ(refusals, 0);
}

}  // namespace

// The test's own X server: Xvfb on a free display, told back through its standard output.
int main(int argc, char** argv) {
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("640x480x24")});
    QByteArray number;
    while (!number.endsWith('\n') && server.waitForReadyRead(20000)) number += server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", server.readAllStandardError().constData());
        return 1;
    }
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    server.terminate();
    server.waitForFinished();
    return result;
}

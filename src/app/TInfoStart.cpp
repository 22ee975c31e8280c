/*
 * Draws and runs the splash window, which doubles as the About box. The constructor gives it its
 * rounded shape and starts a single-shot 3000 ms timer. While that timer is active, closeEvent
 * refuses to close the window, unless it was opened with showAbout. showInFront restarts the
 * timer, and waitUntilMayClose lets start-up wait for it. showAbout sets aboutShown_, which makes
 * a click or Esc close the window. closeEvent clears the flag again.
 */
#include "TInfoStart.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#ifndef ADCASTER_VERSION
// Used when the build defines no version; the painted line then reads "0.0.0".
#define ADCASTER_VERSION "0.0.0"
#endif
#ifndef ADCASTER_BUILD
#define ADCASTER_BUILD "0"
#endif

namespace {
// The window's fixed size. The painting code places the title, the version line and the circles
// with absolute coordinates inside 344 by 224.
constexpr int kWidth = 344;
constexpr int kHeight = 224;
// Passed to addRoundedRect halved, so each corner has a 20-pixel radius.
constexpr int kCorner = 40;  // corner ellipse
}  // namespace

TInfoStart::TInfoStart(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("InfoStart"));
    setFixedSize(kWidth, kHeight);
    // 240/255, about 0.94 opaque.
    setWindowOpacity(240.0 / 255.0);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCorner / 2.0, kCorner / 2.0);
    // The mask is the rounded outline turned into a polygon, so the square corners outside it are
    // neither drawn nor part of the window.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    Timer1.setObjectName(QStringLiteral("Timer1"));
    // Single-shot, so the timer is inactive after it fires once. mayClose depends on this.
    Timer1.setSingleShot(true);
    Timer1.setInterval(3000);
    // Starting here counts the 3 seconds from construction. showInFront starts them again when the
    // window is shown.
    Timer1.start();
}

void TInfoStart::place(const QWidget* over) {
    // Centres the window over `over` when that widget is shown; otherwise over the primary
    // screen's free area. For example, a 1920 by 1040 area centres the window at (788, 408). With
    // neither available, the window stays where it is.
    QRect area = over && over->isVisible() ? over->frameGeometry() : QRect();
    if (area.isEmpty() && QGuiApplication::primaryScreen()) area = QGuiApplication::primaryScreen()->availableGeometry();
    if (!area.isEmpty()) move(area.center() - rect().center());
}

void TInfoStart::showInFront(const QWidget* over) {
    place(over);
    show();
    raise();
    Timer1.start();
    // Paints at once, because during start-up the event loop may not run for a while.
    repaint();
}

void TInfoStart::showAbout(const QWidget* over) {
    aboutShown_ = true;
    place(over);
    show();
    raise();
    activateWindow();  // so that Esc reaches it
}

void TInfoStart::waitUntilMayClose() {
    // Returning early is needed: once the single-shot timer has fired it never fires again, so the
    // loop below would never quit.
    if (mayClose()) return;
    QEventLoop loop;
    connect(&Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Runs a nested event loop until the timer's timeout quits it. Events keep being handled
    // meanwhile.
    loop.exec();
}

void TInfoStart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x1F, 0x4E, 0x9C));
    sky.setColorAt(1, QColor(0x9C, 0xC3, 0xEE));
    p.fillRect(rect(), sky);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    // Draws five rings with radii 30, 64, 98, 132 and 166 around (304, 194). The ring of radius
    // 200 is excluded by the < 200 test.
    for (int r = 30; r < 200; r += 34) p.drawEllipse(QPoint(kWidth - 40, kHeight - 30), r, r);

    QFont title(QStringLiteral("Times New Roman"));
    title.setStyleHint(QFont::Serif);
    title.setBold(true);
    title.setPixelSize(46);
    p.setFont(title);
    const QRect titleBox(0, 50, kWidth, 70);
    const QString name = QStringLiteral("АДКАСТЕР");
    // Sunken look: light edge below right, shadow above left, face in the middle.
    p.setPen(QColor(255, 255, 255, 200));
    // The text is drawn three times: the light copy two pixels down and right, the dark copy one
    // pixel up and left, and the face last, on top of both.
    p.drawText(titleBox.translated(2, 2), Qt::AlignCenter, name);
    p.setPen(QColor(10, 20, 60));
    p.drawText(titleBox.translated(-1, -1), Qt::AlignCenter, name);
    p.setPen(QColor(0x3A, 0x6E, 0xC0));
    p.drawText(titleBox, Qt::AlignCenter, name);

    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 150, kWidth, 24), Qt::AlignCenter,
               QStringLiteral("Версия %1, сборка %2").arg(QStringLiteral(ADCASTER_VERSION), QStringLiteral(ADCASTER_BUILD)));
}

void TInfoStart::closeEvent(QCloseEvent* event) {
    // An About showing may close even while the start-up timer runs. Clearing the flag makes the
    // next start-up showing respect the timer again.
    if (mayClose() || aboutShown_) {
        aboutShown_ = false;
        event->accept();
    } else {
        event->ignore();
    }
}

void TInfoStart::mousePressEvent(QMouseEvent* event) {
    if (aboutShown_) close();
    else QWidget::mousePressEvent(event);
}

void TInfoStart::keyPressEvent(QKeyEvent* event) {
    if (aboutShown_ && event->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(event);
}

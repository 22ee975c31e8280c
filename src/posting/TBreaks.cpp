/*
 * Builds the break window that stays on screen during a posting run: frameless, always on top,
 * with three buttons that sit in one row 128 pixels apart. Each time the window is shown or
 * becomes the active window, refresh() reapplies the button state. Retry and skip are enabled only
 * when the gridEnabled callback returns true, or when no such callback is set. Captions come from
 * the caption callback when one is set. The background is painted from the tile given to
 * setBackgroundTile, with the font name asked of mainFontName on every paint.
 */
#include "TBreaks.h"

#include "boards/TiledBackground.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

TBreaks::TBreaks(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Breaks"));
    setFixedSize(417, 86);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 417, 86), 20, 20);
    // The mask is the rounded outline turned into a polygon, so the 20-pixel corners fall outside
    // the window and are neither drawn nor clickable.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    const auto button = [this](const char* name, int x) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1StringView(name));
        b->setGeometry(x, 24, 100, 40);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: white; border: 1px solid #808080; border-radius: 3px; }"
                                        "QPushButton:disabled { color: #A0A0A0; }"));
        return b;
    };
    ButtonBreak = button("ButtonBreak", 32);
    ButtonReload = button("ButtonReload", 160);
    ButtonNext = button("ButtonNext", 288);
}

void TBreaks::showCentredOver(const QWidget* window) {
    // Moves the window's own centre onto the centre of the other window's frame. A null window
    // leaves the position as it was.
    if (window) move(window->frameGeometry().center() - rect().center());
    show();
    raise();
}

void TBreaks::refresh() {
    const bool free = !gridEnabled || gridEnabled();
    ButtonReload->setEnabled(free);
    ButtonNext->setEnabled(free);
    if (caption) {
        ButtonBreak->setText(caption(QStringLiteral("ButtonBreak")));
        ButtonReload->setText(caption(QStringLiteral("ButtonReload")));
        ButtonNext->setText(caption(QStringLiteral("ButtonNext")));
    }
}

void TBreaks::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void TBreaks::changeEvent(QEvent* event) {
    // Refreshes only when activation is gained, so the buttons follow a grid that was enabled or
    // disabled while the window was inactive.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refresh();
    QWidget::changeEvent(event);
}

void TBreaks::setBackgroundTile(const QPixmap& picture) {
    tile_ = picture;
    update();
}

void TBreaks::paintEvent(QPaintEvent*) {
    paintTiledBackground(*this, tile_, mainFontName);
}

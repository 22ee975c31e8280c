/*
 * Builds a fixed-size, frameless tool window with rounded corners that shows archive progress. It
 * implements the ZipProgress callbacks. ZipStarted resets the gauges and the cancel flag, centres
 * the window and shows it. The ZipOverall and ZipFile callbacks set the two gauges and the file
 * name, and ZipEnded hides the window. Both the cancel button and Escape set
 * ArchiveCancelRequested, which the archive code polls through ZipCancelled. All callbacks run on
 * the caller's thread. They pump events with processEvents so that the window repaints and a
 * cancel click is delivered while the work goes on.
 */
#include "TfrmProgress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>

#include <cmath>

// A tool window that stays on top and has no frame, so the outline mask below is its whole shape.
TfrmProgress::TfrmProgress(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProgress"));
    // The fixed size matches the 312 by 125 rectangle of the mask outline; a resize would leave
    // the mask stale.
    setFixedSize(312, 125);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);
    // The outline: a rectangle with rounded corners (a 40 by 40 corner ellipse).
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 312, 125), 20, 20);
    // The rounded path is flattened to a polygon for the mask; pixels outside it are not part of
    // the window and receive no clicks.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    // Each gauge runs from 0 to 100, matching the percentages that ZipOverall and ZipFile round.
    const auto gauge = [this](const char* name, int y) {
        auto* g = new QProgressBar(this);
        g->setObjectName(QLatin1StringView(name));
        g->setGeometry(16, y, 281, 20);
        g->setRange(0, 100);
        g->setValue(0);
        g->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: palette(highlight); }"));
        return g;
    };
    gOverall = gauge("gOverall", 24);
    lbFile = new QLabel(this);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    lbFile->setGeometry(18, 53, 279, 13);
    // Transparent, so the tiled background shows behind the file name.
    lbFile->setAttribute(Qt::WA_TranslucentBackground);
    gFile = gauge("gFile", 72);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(104, 96, 100, 24);
    btCancel->setStyleSheet(QStringLiteral("QPushButton { background-color: #A6CAF0; border: 1px solid #808080; border-radius: 3px; }"));
    btCancel->setText(QStringLiteral("Отменить"));
    connect(btCancel, &QPushButton::clicked, this, &TfrmProgress::btCancelClick);
}

void TfrmProgress::setBackgroundTile(const QPixmap& picture) {
    tile_ = picture;
    update();
}

void TfrmProgress::FormActivate() {
    // Forgets a cancel left over from the previous operation, so a new run does not stop at once.
    ArchiveCancelRequested = false;
    btCancel->setText(QStringLiteral("Отменить"));
}

// Only raises the flag; the running operation stops when it next asks ZipCancelled.
void TfrmProgress::btCancelClick() { ArchiveCancelRequested = true; }

void TfrmProgress::ZipStarted() {
    FormActivate();
    gOverall->setValue(0);
    gFile->setValue(0);
    lbFile->clear();
    // Centred on the frame geometry of centreOver, including its title bar; without centreOver the
    // window keeps its last position.
    if (centreOver) move(centreOver->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    // With the focus on the cancel button, a key press on it cancels at once.
    btCancel->setFocus();
    // Lets the window paint before the archive work takes over the thread.
    QCoreApplication::processEvents();
}

void TfrmProgress::ZipOverall(double percent) {
    // std::lround rounds halves away from zero, so 49.5 shows as 50.
    const int value = int(std::lround(percent));
    // The gauge is only set when the rounded value changes, which avoids a repaint for every small
    // step of progress.
    if (gOverall->value() != value) gOverall->setValue(value);
    // Events are pumped on every call, even without a change, so that a cancel click or Escape is
    // seen between steps.
    QCoreApplication::processEvents();
}

void TfrmProgress::ZipFile(const QString& name, double percent) {
    const int value = int(std::lround(percent));
    if (gFile->value() != value) gFile->setValue(value);
    if (lbFile->text() != name) lbFile->setText(name);
    QCoreApplication::processEvents();
}

void TfrmProgress::ZipEnded() { hide(); }

void TfrmProgress::keyPressEvent(QKeyEvent* event) {
    // Escape cancels like the button and does not close the window; it stays until ZipEnded.
    if (event->key() == Qt::Key_Escape) {
        btCancelClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmProgress::paintEvent(QPaintEvent*) {
    if (mainFontName) {
        const QString name = mainFontName();
        // The font is set only when the family differs, because setFont schedules another repaint
        // and an unconditional call would repaint again and again.
        if (font().family() != name) {
            QFont f = font();
            f.setFamily(name);
            setFont(f);
        }
    }
    QPainter p(this);
    // Without a tile, only the silver palette fill from autoFillBackground shows.
    if (!tile_.isNull()) p.drawTiledPixmap(rect(), tile_);
}

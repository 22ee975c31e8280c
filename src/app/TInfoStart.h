#pragma once
// The splash window: borderless, rounded, slightly transparent; at start-up it refuses to close
// until its 3000 ms timer has run out. Shown again from the Help menu, it closes at once on a
// click or Esc, having no frame to close it by.
#include <QTimer>
#include <QWidget>

class TInfoStart : public QWidget {
    Q_OBJECT
public:
    explicit TInfoStart(QWidget* parent = nullptr);

    // Brings the window to the front, starts the timer afresh and paints at once.
    void showInFront(const QWidget* over = nullptr);
    // Shows the window over `over` for the Help menu, leaving the start-up timer alone.
    void showAbout(const QWidget* over);
    bool mayClose() const { return !Timer1.isActive(); }
    // Lets pending events run until the timer has fired.
    void waitUntilMayClose();

    QTimer Timer1;

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place(const QWidget* over);
    bool aboutShown_ = false;
};

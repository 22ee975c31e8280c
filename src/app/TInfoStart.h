#pragma once
// The splash window: borderless, rounded, slightly transparent; it refuses to close until its
// 3000 ms timer has run out.
#include <QTimer>
#include <QWidget>

class TInfoStart : public QWidget {
    Q_OBJECT
public:
    explicit TInfoStart(QWidget* parent = nullptr);

    // Brings the window to the front, starts the timer afresh and paints at once.
    void showInFront(const QWidget* over = nullptr);
    bool mayClose() const { return !Timer1.isActive(); }
    // Lets pending events run until the timer has fired.
    void waitUntilMayClose();

    QTimer Timer1;

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* event) override;
};

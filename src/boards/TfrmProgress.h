#pragma once
// The archive's progress window: a small borderless window with the overall gauge, the current
// file's name and gauge, and a cancel button. Created once, shown while an archive is written or
// unpacked and hidden afterwards; a cancel asked in one operation is forgotten at the next.
#include "platform/Zip.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgress : public QWidget, public ZipProgress {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QProgressBar* gOverall;
    QLabel* lbFile;
    QProgressBar* gFile;
    QPushButton* btCancel;
    bool ArchiveCancelRequested = false;

    // The main window's font name, taken on painting; the window it is centred on.
    std::function<QString()> mainFontName;
    QWidget* centreOver = nullptr;
    void setBackgroundTile(const QPixmap& picture);

    // The start of every archive operation: the cancel is forgotten and the window shown.
    void FormActivate();
    void btCancelClick();

    void ZipStarted() override;
    void ZipOverall(double percent) override;
    void ZipFile(const QString& name, double percent) override;
    bool ZipCancelled() override { return ArchiveCancelRequested; }
    void ZipEnded() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap tile_;
};

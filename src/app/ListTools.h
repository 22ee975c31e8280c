#pragma once
// The main window's side of the list check and the archive commands: the file dialogs and the
// confirmations, the progress window, and the window the walk and the archive speak to (break
// window, grids, status panels, gauges, Esc), all on the main window's own controls.
#include "boards/Archiver.h"
#include "boards/ListCheck.h"

#include <QObject>
#include <functional>
#include <memory>

class TMainForm;
class TfrmProgress;
class QProgressBar;

class ListTools : public QObject, public WalkWindow, public ArchiveWindow {
    Q_OBJECT
public:
    explicit ListTools(TMainForm& form);
    ~ListTools() override;

    void mnTestListClick();
    void mnArcSaveClick();
    void mnArcLoadClick();
    void mnArcAddClick();

    TfrmProgress* progress() const { return progress_; }
    ListCheck& listCheck() { return *check_; }
    Archiver& archiver() { return *archiver_; }
    // The archive file dialogs: the chosen path, or an empty text when cancelled. Tests replace it.
    std::function<QString(bool forSaving)> chooseArchive;

    // The name the dialogs give back: ".zip" added to a name typed without an extension.
    static QString WithZipExtension(const QString& path);

    // WalkWindow and ArchiveWindow.
    void ShowBreakWindow(bool shown) override;
    void SetGridEnabled(bool on) override;
    void Status(int panel, const QString& text) override;
    void ShowGauge(int maximum) override;
    void GaugePosition(int position) override;
    void HideGauge() override;
    void DownloadGauge(qint64 maximum, qint64 position) override;
    void HideDownloadGauge() override;
    void GrabEscape(bool on) override;
    void ProcessEvents() override;
    void DetachList(bool detached) override;
    void ListsReopened() override;

private:
    QString archiveDialog(bool forSaving);
    QString message(const char* key) const;
    // Runs one command unless another of these is still running inside the event loop.
    void once(const std::function<void()>& command);

    TMainForm& form_;
    TfrmProgress* progress_ = nullptr;
    QProgressBar* gauge2_ = nullptr;
    std::unique_ptr<ListCheck> check_;
    std::unique_ptr<Archiver> archiver_;
    bool busy_ = false;
};

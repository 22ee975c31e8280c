/*
 * Carries out the list check and archive menu commands for the main form, and serves as the window
 * that both the walk and the archiver report to; almost every such call is passed straight on to
 * the form. The constructor builds the progress window, the ListCheck and the Archiver once,
 * sharing the form's Table1, its break flag and its temporary folder. Each menu command runs
 * through once, so a second command started from the event loop while one is running is dropped.
 */
#include "ListTools.h"

#include "TMainForm.h"
#include "boards/ListGrid.h"
#include "boards/TfrmProgress.h"
#include "core/DialogFilter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QTabWidget>

ListTools::ListTools(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("ListTools"));
    progress_ = new TfrmProgress(&form);
    progress_->centreOver = &form;
    progress_->mainFontName = [this] { return form_.font().family(); };
    // The progress window takes the form's Image2 picture as its background tile only when that
    // label exists and holds a picture.
    if (auto* image = form.findChild<QLabel*>(QStringLiteral("Image2")); image && !image->pixmap().isNull())
        progress_->setBackgroundTile(image->pixmap());
    gauge2_ = form.findChild<QProgressBar*>(QStringLiteral("Gauge2"));
    // The default is the real file dialog; assigning chooseArchive bypasses it.
    chooseArchive = [this](bool forSaving) { return archiveDialog(forSaving); };
    ListCheckOptions options;
    options.scratchFolder = form.folders.tempFolder;
    check_ = std::make_unique<ListCheck>(form.boards().Table1, form.flags.BreakRequested, *this,
                                         [this](const QString& key) { return form_.texts.text(QStringLiteral("MESSAGE"), key); },
                                         options);
    archiver_ = std::make_unique<Archiver>(form.boards(), *this, *progress_, form.folders.tempFolder);
}

ListTools::~ListTools() = default;

QString ListTools::message(const char* key) const {
    return form_.texts.text(QStringLiteral("MESSAGE"), QLatin1StringView(key));
}

QString ListTools::WithZipExtension(const QString& path) {
    // Empty (cancelled) paths and names with any suffix come back unchanged: "lists" becomes
    // "lists.zip", and "lists.tar" stays "lists.tar".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QStringLiteral(".zip");
}

QString ListTools::archiveDialog(bool forSaving) {
    QFileDialog dialog(&form_);
    dialog.setNameFilter(DialogFilter(QStringLiteral("*.zip|*.zip")));
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(QStringLiteral("adcaster.zip"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void ListTools::once(const std::function<void()>& command) {
    if (busy_) return;
    // The rollback puts busy_ back to false when the command returns or throws, so a failed
    // command does not block later ones.
    const QScopedValueRollback<bool> busy(busy_, true);
    command();
}

void ListTools::mnTestListClick() {
    once([this] {
        auto* tabs = form_.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // The check runs only while the page named TabSheet2 is shown.
        if (!tabs || !tabs->currentWidget() || tabs->currentWidget()->objectName() != QLatin1StringView("TabSheet2")) return;
        // The scratch folder is taken from the form again at each run, not only at construction.
        check_->options.scratchFolder = form_.folders.tempFolder;
        check_->Run();
    });
}

void ListTools::mnArcSaveClick() {
    once([this] {
        const QString path = WithZipExtension(chooseArchive(true));
        // Nothing happens when the dialog is cancelled or the confirmation is refused.
        if (path.isEmpty() || !form_.askOkCancel(message("msgArhivIn"), message("msgSave"))) return;
        archiver_->Save(path);
    });
}

void ListTools::mnArcLoadClick() {
    once([this] {
        const QString path = WithZipExtension(chooseArchive(false));
        if (path.isEmpty() || !form_.askOkCancel(message("msgArhivOut"), message("msgLoad"))) return;
        archiver_->Restore(path);
    });
}

void ListTools::mnArcAddClick() {
    once([this] {
        const QString path = WithZipExtension(chooseArchive(false));
        if (path.isEmpty() || !form_.askOkCancel(message("msgBases"), message("msgLink"))) return;
        archiver_->Merge(path);
    });
}

void ListTools::ShowBreakWindow(bool shown) { form_.ShowBreakWindow(shown); }
void ListTools::SetGridEnabled(bool on) { form_.SetGridEnabled(on); }
void ListTools::Status(int panel, const QString& text) { form_.Status(panel, text); }
void ListTools::ShowGauge(int maximum) { form_.ShowGauge(maximum); }
void ListTools::GaugePosition(int position) { form_.GaugePosition(position); }
void ListTools::HideGauge() { form_.HideGauge(); }

void ListTools::DownloadGauge(qint64 maximum, qint64 position) {
    if (!gauge2_) return;
    // The gauge counts in whole numbers: large pages are shown in kilobytes.
    const int shift = maximum > INT_MAX || position > INT_MAX ? 10 : 0;
    gauge2_->setRange(0, int(maximum >> shift));
    // The position is capped at the maximum. When the maximum is 0 or negative, the position
    // itself is used.
    gauge2_->setValue(int(std::min(position, maximum > 0 ? maximum : position) >> shift));
    if (!gauge2_->isVisible()) gauge2_->show();
}

void ListTools::HideDownloadGauge() {
    if (gauge2_) gauge2_->hide();
}

void ListTools::GrabEscape(bool on) { form_.GrabEscape(on); }

void ListTools::ProcessEvents() {
    // The grid shows the walk's current record and the rows it marks.
    if (ListGrid* grid = form_.grid1()) grid->viewport()->update();
    QCoreApplication::processEvents();
}

void ListTools::DetachList(bool detached) {
    ListGrid* grid = form_.grid1();
    if (!grid) return;
    if (detached) {
        // While the list is detached, repainting is held off. The refresh waits until the list is
        // attached again.
        grid->setUpdatesEnabled(false);
        return;
    }
    // No current cell gives column -1, hence the max with 0.
    const int column = std::max(0, grid->currentIndex().column());
    grid->listModel()->refresh();
    grid->showCurrent(column);
    grid->setUpdatesEnabled(true);
}

void ListTools::ListsReopened() {
    for (ListGrid* grid : {form_.grid1(), form_.grid2()}) {
        if (!grid) continue;
        grid->listModel()->refresh();
        // The boards grid returns to its sort field, and the report grid returns to the report
        // sort field.
        grid->showCurrent(grid == form_.grid1() ? form_.boards().state.SortField : form_.boards().state.ReportSortField);
    }
}

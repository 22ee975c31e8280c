/*
 * Builds and runs the main window. The actions come from the rows of kActions, the menus from
 * kMenus, and the tool bar from the same action rows. The browser, source and field-list tabs sit
 * on the left; the advertisement, boards and report tabs sit on the right. The constructor's order
 * matters: actions exist before menus and buttons look them up by name, createPanels makes
 * commands_ before anything connects to it, and creationSequence sets folders and settings before
 * posting and find are built. Commands go to helper objects that share boards_, flags, folders and
 * settings. IdleRefresh runs whenever the event queue empties.
 */
#include "TMainForm.h"

#include "LanguageList.h"
#include "ListTools.h"
#include "advert/AdEditorWidget.h"
#include "boards/BoardsTab.h"
#include "boards/ListGrid.h"
#include "boards/ReportTab.h"
#include "pageform/FieldListDrops.h"
#include "boards/TableModel.h"
#include "pageform/BrowserCommands.h"
#include "pageform/PageForm.h"
#include "pageform/WebBrowserView.h"
#include "boards/CurrentRecord.h"
#include "posting/PostingRun.h"
#include "posting/TBreaks.h"
#include "posting/TReport.h"
#include "pageform/WebBrowser.h"
#include "core/DialogFilter.h"
#include "FindBar.h"
#include "FindDialog2.h"
#include "FindSortFilter.h"
#include "pageform/AnnotatedPage.h"
#include "TInfoStart.h"
#include "core/AppError.h"
#include "core/SafeFile.h"
#include "core/IniFile.h"
#include "core/TextOps.h"
#include "platform/EscapeHotKey.h"
#include "platform/Shell.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

const char* const kYellow = "#FFFF00";
const char* const kGrey = "#808080";
const char* const kBlue = "#A6CAF0";
const char* const kGreen = "#C0DCC0";
const char* const kSilver = "#C0C0C0";
// A value outside the standard pixmaps, marking rows without an icon. createActions compares
// against it before asking the style for an icon.
constexpr auto kNoIcon = QStyle::StandardPixmap(-1);

// Every action of the window, in one row each: its name, its key, whether it is enabled (a
// command whose work is not in this build yet is present, shown and disabled), the colour of
// its tool-bar button (none: no button) and the button's icon. Tool-bar buttons stand in the
// order of the rows, with a separator wherever the colour changes. Captions and hints come from
// the text store, the menus' layout from kMenus below.
struct ActionDef {
    // Object name of the action. The menus, the tool bar, applyText and action() all find the
    // action by this name.
    const char* name;
    // Key sequence text in QKeySequence's portable form, for example "Ctrl+F4".
    const char* key;  // empty: no key
    // false makes the action start disabled.
    bool enabled;
    // Compared by text to place separators, and by pointer to collect the yellow navigation
    // buttons, so a row must use one of the k-colour constants.
    const char* toolColour;
    // kNoIcon leaves the action without an icon.
    QStyle::StandardPixmap icon;
};
// ActionApplyProposal is the only row that starts disabled. IdleRefresh then enables it whenever
// the mapping assistant can apply a proposal.
const ActionDef kActions[] = {
    {"BackAction", "Ctrl+B", true, kYellow, QStyle::SP_ArrowBack},
    {"ForwardAction", "Ctrl+A", true, kYellow, QStyle::SP_ArrowForward},
    {"StopAction", "Ctrl+S", true, kYellow, QStyle::SP_BrowserStop},
    {"RefreshAction", "Ctrl+R", true, kYellow, QStyle::SP_BrowserReload},
    {"ActionNew", "F2", true, kBlue, QStyle::SP_FileIcon},
    {"ActionOpen", "F3", true, kBlue, QStyle::SP_DialogOpenButton},
    {"ActionSave", "F4", true, kBlue, QStyle::SP_DialogSaveButton},
    {"ActionSaveAs", "", true, kBlue, QStyle::SP_DriveFDIcon},
    {"ActionExecute", "F5", true, kGreen, QStyle::SP_MediaPlay},
    {"ActionLoad", "F6", true, kGreen, QStyle::SP_DirOpenIcon},
    {"ActionFilltxt", "F7", true, kGreen, QStyle::SP_FileDialogContentsView},
    {"ActionForm", "F8", true, kGreen, QStyle::SP_FileDialogDetailedView},
    {"ActionNotes", "Ctrl+F1", true, kSilver, QStyle::SP_FileDialogInfoView},
    {"ActionInsDn", "Ctrl+F2", true, kSilver, QStyle::SP_FileDialogNewFolder},
    {"ActionDelCur", "Ctrl+F3", true, kSilver, QStyle::SP_TrashIcon},
    {"ActionFind", "Ctrl+F4", true, kSilver, QStyle::SP_FileDialogListView},
    {"ActionSortUp", "Ctrl+F5", true, kSilver, QStyle::SP_TitleBarShadeButton},
    {"ActionSortDn", "Ctrl+F6", true, kSilver, QStyle::SP_TitleBarUnshadeButton},
    {"ActionFilter", "Ctrl+F7", true, kSilver, QStyle::SP_FileDialogToParent},
    {"ActionPropose", "Ctrl+F11", true, kGreen, QStyle::SP_DialogHelpButton},
    {"ActionApplyProposal", "", false, nullptr, kNoIcon},
    {"ActionListOpen", "", true, nullptr, kNoIcon},
    {"mnReport", "F9", true, nullptr, kNoIcon},
    {"ActionCopyMld", "Ctrl+F8", true, nullptr, kNoIcon},
    {"ActionPasteMld", "Ctrl+F9", true, nullptr, kNoIcon},
    {"ActionCreateMld", "Ctrl+F10", true, nullptr, kNoIcon},
    {"ActionMarkIns", "Alt+Ins", true, nullptr, kNoIcon},
    {"ActionMarkDel", "Alt+Backspace", true, nullptr, kNoIcon},
    {"mnTestList", "", true, nullptr, kNoIcon},
    {"EditUndo1", "Ctrl+Z", true, nullptr, kNoIcon},
    {"EditCut1", "Ctrl+X", true, nullptr, kNoIcon},
    {"EditCopy1", "Ctrl+C", true, nullptr, kNoIcon},
    {"EditPaste1", "Ctrl+V", true, nullptr, kNoIcon},
    {"EditDelete1", "Ctrl+Del", true, nullptr, kNoIcon},
    {"EditSelectAll1", "Ctrl+A", true, nullptr, kNoIcon},
    {"Toolbar3", "", true, nullptr, kNoIcon},
    {"Statusbar2", "", true, nullptr, kNoIcon},
    {"mnFindText", "Ctrl+F", true, nullptr, kNoIcon},
    {"mnOpenFile", "", true, nullptr, kNoIcon},
    {"mnPrintSetup", "", true, nullptr, kNoIcon},
    {"mnPrint", "", true, nullptr, kNoIcon},
    {"Exit1", "F10", true, nullptr, kNoIcon},
    {"mnArcSave", "", true, nullptr, kNoIcon},
    {"mnArcLoad", "", true, nullptr, kNoIcon},
    {"mnArcAdd", "", true, nullptr, kNoIcon},
    {"mnSaveSetup", "", true, nullptr, kNoIcon},
    {"mnHelp", "F1", true, nullptr, kNoIcon},
    {"mnSite", "", true, nullptr, kNoIcon},
    {"About1", "", true, nullptr, kNoIcon},
};

// Main menu: each menu's object name, then its items; "-" is a separator, "@Name" a submenu.
struct MenuDef {
    // Object name of the top-level menu. Its title is filled in later by the language texts.
    const char* name;
    // Action names, "-" for a separator, or "@name" for a submenu.
    std::initializer_list<const char*> items;
};
// "@mnArc" is filled with the three archive actions; any other "@" entry becomes the language menu
// in createMenus.
const MenuDef kMenus[] = {
    {"File1", {"mnOpenFile", "-", "mnPrintSetup", "mnPrint", "-", "Exit1"}},
    {"Board1", {"ActionNew", "ActionOpen", "ActionSave", "ActionSaveAs"}},
    {"Site1", {"ActionListOpen", "-", "ActionExecute", "ActionLoad", "ActionFilltxt", "ActionForm", "mnReport", "-",
               "ActionNotes", "ActionInsDn", "ActionDelCur", "ActionFind", "ActionSortUp", "ActionSortDn",
               "ActionFilter", "ActionCopyMld", "ActionPasteMld", "ActionCreateMld", "-", "mnTestList", "-",
               "ActionPropose", "ActionApplyProposal"}},
    {"Edit1", {"EditUndo1", "-", "EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "-", "EditSelectAll1"}},
    {"View1", {"Toolbar3", "Statusbar2"}},
    {"Go1", {"BackAction", "ForwardAction", "StopAction", "RefreshAction", "-", "mnFindText"}},
    {"Servis1", {"@mnArc", "@Language1", "mnSaveSetup"}},
    {"Help1", {"mnHelp", "mnSite", "-", "About1"}},
};

// The same edit items as the Edit menu, reused by three popup menus.
const std::initializer_list<const char*> kEditCommands = {"EditUndo1", "-", "EditCut1", "EditCopy1", "EditPaste1",
                                                          "EditDelete1", "-", "EditSelectAll1"};

// Builds a button style sheet. For example, kYellow gives "QToolButton { background-color:
// #FFFF00; ... }". IdleRefresh compares this exact text with a button's current sheet, so the same
// colour must always give the same string.
QString buttonStyle(const char* colour) {
    return QStringLiteral("QToolButton { background-color: %1; border: 1px solid #707070; border-radius: 2px; }")
        .arg(QLatin1StringView(colour));
}

// Names a widget and returns it, so creating and naming fit in one expression. findChild and
// applyText later find widgets by these names.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// A tile of soft blue waves.
QPixmap breakWindowPicture() {
    // A 64 by 64 tile, repeated by the break window as its background.
    QPixmap picture(64, 64);
    picture.fill(QColor(0xB4, 0xD2, 0xF0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8C, 0xB4, 0xE6), 3));
    // Draws four waves, at y = 8, 24, 40 and 56.
    for (int y = 8; y < 64; y += 16) {
        QPainterPath wave(QPointF(0, y));
        // Each wave begins and ends at the same height at x = 0 and x = 64, so tiles placed side
        // by side join without a step.
        wave.cubicTo(QPointF(21, y - 8), QPointF(43, y + 8), QPointF(64, y));
        p.drawPath(wave);
    }
    return picture;
}

// The message box text of a failed creation step names the step, so the user knows what is missing.
void creationStep(const std::function<void()>& step) { guarded(step); }

}  // namespace

// Without a key file on the command line, the SecretBox uses its default key file. splash_ may be
// null, and About1 checks for that.
TMainForm::TMainForm(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent),
      secretBox_(options.keyFile.isEmpty() ? SecretBox::defaultKeyFile() : options.keyFile),
      splash_(options.splash) {
    setObjectName(QStringLiteral("MainForm"));
    // Without a screen, messages go to showError instead of a modal box that nobody could close.
    messageBox = [this](const QString& text) {
        if (NoScreen()) showError(text);
        else QMessageBox::information(this, windowTitle(), text);
    };
    // Without a screen, every question counts as OK, so for example closeEvent closes even after a
    // failed save.
    askOkCancel = [this](const QString& text, const QString& caption) {
        if (NoScreen()) return true;
        return QMessageBox::question(this, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    // Returns an empty string on cancel; the open and save commands then do nothing.
    chooseAdFile = [this](bool forSaving) { return defaultAdFileDialog(forSaving); };
    // The folder chooser starts in the current data folder and returns an empty string on cancel.
    chooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QString(), folders.dataFolder); };
    // Repaints at once so that the text shows during long table work that does not return to the
    // event loop.
    boards_.setStatus = [this](const QString& text) {
        SetStatusText(0, text);
        statusBar_->repaint();
    };
    // Messages for the boards code are looked up in the MESSAGE section of the current language.
    boards_.message = [this](const QString& key) { return texts.text(QStringLiteral("MESSAGE"), key); };
    // The splitter's 450 and 350 split in createPanels matches this width.
    resize(800, 600);
    // Must come first: createMenus, createCoolBar and the panels all look actions up by name.
    createActions();
    createMenus();
    createCoolBar();
    // Creates commands_, the grids, the advertisement editor and the status panel. Everything
    // after this depends on them.
    createPanels();
    createFieldDrag();
    // Sets folders and settings. createPosting and createFindAndFields read them afterwards.
    creationSequence(options);
    createPosting();
    // ListTools receives the whole window.
    listTools_ = new ListTools(*this);
    // Runs last, after creationSequence has set folders.tempFolder, which the annotated page's
    // file needs.
    createFindAndFields();
}

// FindSortFilter gets the lists, both grids and both tabs, plus callbacks for texts and status
// panels.
void TMainForm::createFindAndFields() {
    findSortFilter_ = new FindSortFilter(
        {boards_, grid1_, grid2_, pageControl1_, boardsTab_, reportTab_,
         [this](const QString& section, const QString& key) { return texts.text(section, key); },
         [this](int panel, const QString& text) { Status(panel, text); }},
        this);
    // Searches the Source editor and the field list.
    findDialog2_ = new FindDialog2(sourceEdit_, lbFields_, this);
    // The tab index is cast straight to FindDialog2::Tab, so the tab order set in createPanels
    // (Browser, Source, Fields) decides which value results.
    findDialog2_->currentTab = [this] { return FindDialog2::Tab(pageControl2_->currentIndex()); };
    findDialog2_->message = [this](const QString& key) { return texts.text(QStringLiteral("MESSAGE"), key); };
    findDialog2_->notFound = [this](const QString& text) { messageBox(text); };
    // The browser and AnnotatedPage use the same file in the private temp folder.
    browser_->setScriptlessFile(folders.annotatedPage());
    // The annotated page drives the browser through commands_.
    annotatedPage_ = std::make_unique<AnnotatedPage>(*commands_, folders.annotatedPage());
    annotatedPage_->showGauge = [this](int maximum) { ShowGauge(maximum); };
    annotatedPage_->gaugePosition = [this](int position) { GaugePosition(position); };
    annotatedPage_->hideGauge = [this] { HideGauge(); };
    // Unlike LetEventsRun, this also handles user input while the page is being annotated.
    annotatedPage_->letMessagesRun = [] { QCoreApplication::processEvents(); };
}

// Builds the break window, the report dialog, the page filler, the posting run and the mapping
// assistant. All of them need commands_ and the advertisement editor from createPanels.
void TMainForm::createPosting() {
    // A hidden label that only holds the background tile and passes it to the break window.
    auto* image3 = named(new QLabel(this), "Image3");  // the break window's background
    image3->setPixmap(breakWindowPicture());
    image3->hide();
    breaks_ = new TBreaks(this);
    // The break window receives the label's pixmap as its background tile.
    breaks_->setBackgroundTile(image3->pixmap());
    breaks_->mainFontName = [this] { return font().family(); };
    breaks_->caption = [this](const QString& key) { return texts.text(QStringLiteral("BUTTON"), key); };
    breaks_->gridEnabled = [this] { return grid1_->isEnabled(); };
    report_ = new TReport(this);
    report_->caption = breaks_->caption;
    // A save dialog that suggests "default" and adds ".rpt" when no suffix is typed. Returns an
    // empty string when cancelled.
    report_->chooseFile = [this] {
        QFileDialog dialog(report_);
        dialog.setNameFilter(DialogFilter(texts.text(QStringLiteral("MESSAGE"), QStringLiteral("setFilter4"))));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("rpt"));
        dialog.selectFile(QStringLiteral("default"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
    };
    // F9 shows the report dialog modally.
    showReport = [this] {
        if (NoScreen()) return;  // nobody to look at it; the lines stay in the memo
        report_->exec();
    };
    // The page form fills the browser page from the advertisement and the boards table.
    pageForm_ = std::make_unique<PageForm>(*commands_, adEditor_->advertisement(), boards_.Table1);
    // The range is reset on each call, so the maximum may change between calls.
    pageForm_->showProgress = [this](int position, int maximum) {
        gauge1_->setRange(0, maximum);
        gauge1_->setValue(position);
        gauge1_->show();
    };
    pageForm_->hideProgress = [this] { gauge1_->hide(); };
    pageForm_->notify = [this](const QString& text) { messageBox(text); };
    // flags is the same object that commands_ reads and the Escape hot key sets, so Esc can break
    // a run. The window itself is passed among the parts.
    posting_ = std::make_unique<PostingRun>(
        boards_.Table1, boards_.Table2, flags,
        PostingParts{*commands_, *pageForm_, *report_, *this, adEditor_->advertisement(),
                     [this](const QString& key) { return texts.text(QStringLiteral("MESSAGE"), key); }});
    // The assistant asks posting_ whether a run is active through this callback. posting_ is
    // created just above, so the callback never meets a null pointer.
    mappingAssist_ = std::make_unique<MappingAssist>(*commands_, boards_.Table1, [this] { return posting_->RunActive; });
    mappingAssist_->message = [this](const QString& text) { messageBox(text); };
    mappingAssist_->askOkCancel = [this](const QString& text, const QString& caption) { return askOkCancel(text, caption); };
    // The user's own field-word list lives in the program folder, next to the settings.
    mappingAssist_->userWordsFile = folders.programFolder + QStringLiteral("fieldwords.txt");
    // The break window's three buttons forward to the posting run, each inside guarded.
    connect(breaks_->ButtonBreak, &QPushButton::clicked, this, [this] { guarded([this] { posting_->ButtonBreakClick(); }); });
    connect(breaks_->ButtonReload, &QPushButton::clicked, this, [this] { guarded([this] { posting_->ButtonReloadClick(); }); });
    connect(breaks_->ButtonNext, &QPushButton::clicked, this, [this] { guarded([this] { posting_->ButtonNextClick(); }); });
}

void TMainForm::ActionExecuteExecute() { posting_->ActionExecuteExecute(); }

// The advertisement tab gives None.
ListWindow::Shown TMainForm::ShownList() const {
    if (pageControl1_->currentWidget() == boardsTab_) return Shown::Boards;
    if (pageControl1_->currentWidget() == reportTab_) return Shown::Report;
    return Shown::None;
}

// Selected records of the report grid when `report` is true, otherwise of the boards grid.
QList<int> TMainForm::SelectedRecords(bool report) const { return (report ? grid2_ : grid1_)->selectedRecords(); }

void TMainForm::ToggleRecordForm(bool report) {
    if (report) reportTab_->ActionNotesExecute();
    else boardsTab_->ActionNotesExecute();
}

// The new record is given the address typed in the URL box, the window title (the page title after
// TitleChange) and today's date.
void TMainForm::ActionInsDnExecute() { listEditor_->ActionInsDnExecute(urls_->currentText(), windowTitle(), QDate::currentDate()); }
void TMainForm::ActionDelCurExecute() { listEditor_->ActionDelCurExecute(); }
void TMainForm::ActionNotesExecute() { listEditor_->ActionNotesExecute(); }
void TMainForm::ActionMarkInsExecute() { listEditor_->ActionMarkInsExecute(); }
void TMainForm::ActionMarkDelExecute() { listEditor_->ActionMarkDelExecute(); }
void TMainForm::ActionCopyMldExecute() { listEditor_->CopyMapping(); }
void TMainForm::ActionPasteMldExecute() { listEditor_->PasteMapping(); }
// The action's caption in the current language is passed along.
void TMainForm::ActionCreateMldExecute() { listEditor_->CreateFromMapping(action(QStringLiteral("ActionCreateMld"))->text()); }
void TMainForm::ClrButton1Click() { listEditor_->ClearOwnData(); }
void TMainForm::ClrButton2Click() { listEditor_->ClearMapping(); }

// Lets repaints and timers run during long work while clicks and keys wait.
void TMainForm::LetEventsRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void TMainForm::SetListEnabled(bool report, bool on) { (report ? grid2_ : grid1_)->setEnabled(on); }

// Does nothing while the boards grid is hidden, for example while another tab is shown.
void TMainForm::ShowBoardsRecordForm() {
    if (grid1_->isVisible()) boardsTab_->ActionNotesExecute();
}

// One FieldDrag serves all three drop targets: the boards record form, the browser and the field
// list.
void TMainForm::createFieldDrag() {
    // Drags use the field list's current selection and the boards table.
    fieldDrag_ = std::make_unique<FieldDrag>(commands_->fields(), *lbFields_->selectionModel(), boards_.Table1);
    boardsTab_->recordForm()->setDropTarget(fieldDrag_.get());
    browser_->setFieldDrag(fieldDrag_.get());
    new FieldListDrops(*fieldDrag_, *lbFields_);
}

// A call while the window is already shown leaves it where the user put it, instead of centring it
// again.
void TMainForm::ShowBreakWindow(bool shown) {
    if (!shown) breaks_->hide();
    else if (!breaks_->isVisible()) breaks_->showCentredOver(this);
}

void TMainForm::SetGridEnabled(bool on) { grid1_->setEnabled(on); }

// Repaints at once, like boards_.setStatus.
void TMainForm::Status(int panel, const QString& text) {
    SetStatusText(panel, text);
    statusBar_->repaint();
}

// Only sets the range. GaugePosition moves the bar afterwards.
void TMainForm::ShowGauge(int maximum) {
    gauge1_->setRange(0, maximum);
    gauge1_->show();
}

void TMainForm::GaugePosition(int position) { gauge1_->setValue(position); }

void TMainForm::HideGauge() { gauge1_->hide(); }

// Lets the Escape hot key be caught on the whole desktop while on, not only in this window.
void TMainForm::GrabEscape(bool on) { hotKey_->setDesktopGrab(on); }

// A temporary status-bar message. It covers the four panels, which were added as normal widgets,
// for 15 seconds.
void TMainForm::Warn(const QString& text) { statusBar_->showMessage(text, 15000); }

// Opens the address of the current record in the report list when the report tab is shown,
// otherwise in the boards list.
void TMainForm::ActionLoadExecute() {
    // The address is set first, because FindAddress opens whatever commands_ currently holds.
    commands_->setAddress(boards_.AddressToOpen(pageControl1_->currentWidget() == reportTab_));
    FindAddress();
}

// The idle refresh is disconnected first: the event dispatcher outlives the window and could
// otherwise call IdleRefresh on members being destroyed.
TMainForm::~TMainForm() {
    // Stops the idle refresh.
    QObject::disconnect(idleConnection_);
    qApp->removeEventFilter(this);
}

// Returns null for an unknown name, because QHash::value gives a default-constructed value.
QAction* TMainForm::action(const QString& name) const { return actions_.value(name); }

// Creates one action per row of kActions, then gives each one its handler.
void TMainForm::createActions() {
    for (const ActionDef& def : kActions) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1StringView(def.name));
        // An empty key text leaves the action without a shortcut.
        if (*def.key) a->setShortcut(QKeySequence(QLatin1StringView(def.key)));
        a->setEnabled(def.enabled);
        // Rows marked kNoIcon keep no icon.
        if (def.icon != kNoIcon) a->setIcon(style()->standardIcon(def.icon));
        actions_.insert(a->objectName(), a);
    }
    // The menu shows Ctrl+A beside "select all" too, but the key itself is the window's
    // "forward": text controls take Ctrl+A for themselves before any window key, so select-all
    // acts where there is text and forward everywhere else.
    action(QStringLiteral("EditSelectAll1"))->setShortcutContext(Qt::WidgetShortcut);
    // Both start ticked. creationSequence later sets them from the settings file.
    for (const char* name : {"Toolbar3", "Statusbar2"}) {
        action(QLatin1StringView(name))->setCheckable(true);
        action(QLatin1StringView(name))->setChecked(true);
    }
    // The site command keeps its key and handler but stays out of sight.
    action(QStringLiteral("mnSite"))->setVisible(false);

    // Connects an action by name and runs its handler inside guarded, so errors are caught by
    // guarded instead of escaping the slot.
    auto on = [this](const char* name, auto&& handler) {
        // The handler is captured by value, because `on` returns before any action is triggered.
        connect(action(QLatin1StringView(name)), &QAction::triggered, this, [handler] { guarded(handler); });
    };
    on("Exit1", [this] { close(); });
    on("ActionListOpen", [this] { ActionListOpenExecute(); });
    on("ActionFilltxt", [this] { ActionFilltxtExecute(); });
    on("ActionExecute", [this] { ActionExecuteExecute(); });
    on("ActionLoad", [this] { ActionLoadExecute(); });
    on("mnReport", [this] { showReport(); });
    on("ActionInsDn", [this] { ActionInsDnExecute(); });
    on("ActionDelCur", [this] { ActionDelCurExecute(); });
    on("ActionNotes", [this] { ActionNotesExecute(); });
    on("ActionMarkIns", [this] { ActionMarkInsExecute(); });
    on("ActionMarkDel", [this] { ActionMarkDelExecute(); });
    on("ActionCopyMld", [this] { ActionCopyMldExecute(); });
    on("ActionPasteMld", [this] { ActionPasteMldExecute(); });
    on("ActionCreateMld", [this] { ActionCreateMldExecute(); });
    // Proposes field mappings; ActionApplyProposal then applies them.
    on("ActionPropose", [this] { mappingAssist_->Propose(); });
    // Applies the proposed mappings. Enabled only while CanApply holds, as kept by IdleRefresh.
    on("ActionApplyProposal", [this] { mappingAssist_->Apply(); });
    // Keys only: in no menu, so the window itself holds them.
    addAction(action(QStringLiteral("ActionMarkIns")));
    addAction(action(QStringLiteral("ActionMarkDel")));
    on("ActionNew", [this] { ActionNewExecute(); });
    on("ActionOpen", [this] { ActionOpenExecute(); });
    on("ActionSave", [this] { ActionSaveExecute(); });
    on("ActionSaveAs", [this] { ActionSaveAsExecute(); });
    // Shows or hides the whole tool row, including the URL box, as the action's tick says.
    on("Toolbar3", [this] { coolBar_->setVisible(action(QStringLiteral("Toolbar3"))->isChecked()); });
    on("Statusbar2", [this] { panel3_->setVisible(action(QStringLiteral("Statusbar2"))->isChecked()); });
    on("BackAction", [this] { BackActionExecute(); });
    on("ForwardAction", [this] { ForwardActionExecute(); });
    // Stops loading the current page in the browser.
    on("StopAction", [this] { browser_->Stop(); });
    on("mnOpenFile", [this] { mnOpenFileClick(); });
    on("mnPrintSetup", [this] { mnPrintSetupClick(); });
    on("mnPrint", [this] { mnPrintClick(); });
    on("mnFindText", [this] { mnFindTextClick(); });
    on("ActionFind", [this] { findSortFilter_->ActionFindExecute(); });
    on("ActionSortUp", [this] { findSortFilter_->ActionSortUpExecute(); });
    on("ActionSortDn", [this] { findSortFilter_->ActionSortDnExecute(); });
    on("ActionFilter", [this] { findSortFilter_->ActionFilterExecute(); });
    on("ActionForm", [this] { annotatedPage_->ActionFormExecute(); });
    on("RefreshAction", [this] { FindAddress(); });
    on("mnSaveSetup", [this] { mnSaveSetupClick(); });
    on("mnTestList", [this] { listTools_->mnTestListClick(); });
    on("mnArcSave", [this] { listTools_->mnArcSaveClick(); });
    on("mnArcLoad", [this] { listTools_->mnArcLoadClick(); });
    on("mnArcAdd", [this] { listTools_->mnArcAddClick(); });
    on("mnHelp", [this] { mnHelpClick(); });
    // The address comes from the HELP section of the language file.
    on("mnSite", [this] { ShellOpen(texts.text(QStringLiteral("HELP"), QStringLiteral("UrlLoadHlp"))); });
    // Without a splash window, About does nothing.
    on("About1", [this] {
        // Shown in About mode, where a click or Esc closes it.
        if (splash_) splash_->showAbout(this);
    });
    // The six edit actions share one handler that receives the action's name.
    for (const char* name : {"EditUndo1", "EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "EditSelectAll1"}) {
        const QString command = QLatin1StringView(name);
        // The name is copied into the closure, since the loop's pointer is not kept.
        on(name, [this, command] { runEditCommand(command); });
    }
}

// Builds the menu bar from kMenus, the language group and the four popup menus. The popups are
// found later by object name.
void TMainForm::createMenus() {
    auto fill = [this](QMenu* menu, std::initializer_list<const char*> items) {
        for (const char* item : items) {
            // "-" adds a separator.
            if (QLatin1StringView(item) == QLatin1StringView("-")) {
                menu->addSeparator();
            } else if (*item == '@') {
                auto* sub = menu->addMenu(QString());
                sub->setObjectName(QLatin1StringView(item + 1));
                // The archive submenu gets its three fixed actions.
                if (sub->objectName() == QLatin1StringView("mnArc")) {
                    for (const char* arc : {"mnArcSave", "mnArcLoad", "mnArcAdd"}) sub->addAction(action(QLatin1StringView(arc)));
                } else {
                    // Any other "@" submenu becomes the language menu. "Language" is only a
                    // placeholder until the language texts set the title.
                    sub->setTitle(QStringLiteral("Language"));
                    languageMenu_ = sub;
                }
            } else {
                menu->addAction(action(QLatin1StringView(item)));
            }
        }
    };
    // Menu titles start empty; applyText fills them by object name when a language is applied.
    for (const MenuDef& def : kMenus) {
        // Adds one untitled top-level menu per kMenus row.
        auto* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QLatin1StringView(def.name));
        fill(menu, def.items);
    }
    // Not exclusive: mnRussian1Click ticks and unticks the items itself, so that a click on the
    // ticked item can leave it ticked.
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // The only language item until buildLanguageMenu reads a non-empty language list and replaces
    // it.
    auto* russian = new QAction(QStringLiteral("Russian"), this);
    russian->setObjectName(QStringLiteral("mnRussian1"));
    russian->setCheckable(true);
    languageGroup_->addAction(russian);
    languageMenu_->addAction(russian);
    // Any language item, including ones added later by buildLanguageMenu, runs through this one
    // connection.
    connect(languageGroup_, &QActionGroup::triggered, this, [this](QAction* a) { guarded([&] { mnRussian1Click(a); }); });

    // PopupMenu1 is shown on the boards and report tabs.
    auto* popup1 = new QMenu(this);
    popup1->setObjectName(QStringLiteral("PopupMenu1"));
    // fill is called three times to join the command lists and the shared edit items into one
    // menu.
    fill(popup1, {"ActionLoad", "ActionFilltxt", "ActionExecute", "ActionForm", "-"});
    fill(popup1, kEditCommands);
    fill(popup1, {"-", "ActionNotes", "ActionInsDn", "ActionDelCur", "ActionFind", "ActionSortUp", "ActionSortDn",
                  "ActionFilter", "ActionCopyMld", "ActionPasteMld", "ActionCreateMld"});
    auto* popup2 = new QMenu(this);
    popup2->setObjectName(QStringLiteral("PopupMenu2"));
    fill(popup2, {"ActionNew", "ActionOpen", "ActionSave", "ActionSaveAs", "-"});
    fill(popup2, kEditCommands);
    auto* popup3 = new QMenu(this);
    popup3->setObjectName(QStringLiteral("PopupMenu3"));
    fill(popup3, kEditCommands);
    // Shown by the field list's context-menu request in createPanels.
    auto* popup4 = new QMenu(this);  // the field list's
    popup4->setObjectName(QStringLiteral("PopupMenu4"));
    fill(popup4, {"ActionPropose", "ActionApplyProposal"});
}

// Puts the tool bar, the URL label and the URL box in one row, which the Toolbar3 action shows and
// hides as a whole.
void TMainForm::createCoolBar() {
    coolBar_ = named(new QWidget, "CoolBar1");
    auto* row = new QHBoxLayout(coolBar_);
    row->setContentsMargins(2, 2, 2, 2);
    toolBar_ = named(new QToolBar, "ToolBar1");
    toolBar_->setIconSize(QSize(18, 18));
    // Remembers the previous button's colour, so a separator goes in only where the colour
    // changes.
    const char* group = nullptr;
    for (const ActionDef& def : kActions) {
        if (!def.toolColour) continue;
        // No separator goes before the first button, since group is still null there.
        if (group && QLatin1StringView(group) != QLatin1StringView(def.toolColour)) toolBar_->addSeparator();
        group = def.toolColour;
        auto* button = new QToolButton;
        QAction* a = action(QLatin1StringView(def.name));
        // Named Button_ plus the action's name. createBrowser finds Button_StopAction by this name
        // to colour it red.
        button->setObjectName(QStringLiteral("Button_") + a->objectName());
        button->setDefaultAction(a);  // the button shows its own action's hint
        button->setFixedSize(33, 26);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setStyleSheet(buttonStyle(def.toolColour));
        toolBar_->addWidget(button);
        // The four yellow buttons are collected for IdleRefresh, which turns them grey while
        // disabled.
        if (def.toolColour == kYellow) navButtons_ << button;
    }
    toolBar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // all 20 buttons stay visible
    row->addWidget(toolBar_);
    // The label's caption is replaced later by the language texts, found by the name LabelURL.
    auto* band = named(new QLabel(QStringLiteral("URL")), "LabelURL");
    row->addWidget(band);
    urls_ = named(new QComboBox, "URLs");
    urls_->setEditable(true);
    // Typed text is not added as an item. The list is kept by AddressListed in createBrowser.
    urls_->setInsertPolicy(QComboBox::NoInsert);
    urls_->setMinimumWidth(200);
    row->addWidget(urls_, 1);
    // Enter in the address box opens the typed address.
    connect(urls_->lineEdit(), &QLineEdit::returnPressed, this, [this] { guarded([this] { FindAddress(); }); });
    // Lets eventFilter see double clicks in the address box.
    urls_->lineEdit()->installEventFilter(this);
}

// Lays out the central column: the tool row, the splitter with both tab sets, a hidden drag label
// and the status panel.
void TMainForm::createPanels() {
    auto* central = named(new QWidget, "Panel2");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(coolBar_);

    auto* splitter = named(new QSplitter(Qt::Horizontal), "Splitter1");
    splitter->setHandleWidth(8);
    pageControl2_ = named(new QTabWidget, "PageControl2");
    // Must come before the connections below, because createBrowser creates commands_ and
    // findBar_.
    createBrowser();
    sourceEdit_ = named(new QPlainTextEdit, "SourceEdit");
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    sourceEdit_->setFont(courier);
    sourceEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    sourceEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sourceEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The new source is written with the editor's signals blocked, so textChanged does not feed it
    // straight back to setSourceText.
    connect(commands_, &BrowserCommands::SourceChanged, sourceEdit_, [this](const QString& source) {
        // Blocks the editor's signals while the new source is set.
        const QSignalBlocker quiet(sourceEdit_);
        sourceEdit_->setPlainText(source);
    });
    // What the user changes in the source is what the fill then sees.
    connect(sourceEdit_, &QPlainTextEdit::textChanged, commands_, [this] { commands_->setSourceText(sourceEdit_->toPlainText()); });
    lbFields_ = named(new QTreeView, "LbFields");
    // The field list shows the model held by commands_.
    lbFields_->setModel(&commands_->fields());
    lbFields_->setRootIsDecorated(false);
    lbFields_->setUniformRowHeights(true);
    lbFields_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lbFields_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbFields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths for the six columns of the field model.
    const int widths[] = {100, 70, 70, 100, 500, 130};
    for (int i = 0; i < 6; ++i) lbFields_->setColumnWidth(i, widths[i]);
    // Only the view's column order changes. The model's column numbers, as used by Header texts,
    // stay the same.
    lbFields_->header()->moveSection(FieldListModel::ProposalColumn, 1);  // the proposal beside the name
    lbFields_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport, not from
    // the view.
    connect(lbFields_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        findChild<QMenu*>(QStringLiteral("PopupMenu4"))->popup(lbFields_->viewport()->mapToGlobal(at));
    });
    auto* browserPage = named(new QWidget, "TabBrowser");
    auto* browserColumn = new QVBoxLayout(browserPage);
    browserColumn->setContentsMargins(0, 0, 0, 0);
    browserColumn->setSpacing(0);
    browserColumn->addWidget(findBar_);
    browserColumn->addWidget(browser_, 1);
    // The tab order Browser, Source, Fields is what mnFindTextClick and FindDialog2 rely on, by
    // index.
    pageControl2_->addTab(browserPage, QStringLiteral("Browser"));
    pageControl2_->addTab(sourceEdit_, QStringLiteral("Source"));
    pageControl2_->addTab(lbFields_, QStringLiteral("Fields"));

    pageControl1_ = named(new QTabWidget, "PageControl1");
    auto* scrollBox = named(new QScrollArea, "ScrollBox1");
    scrollBox->setWidgetResizable(true);
    // The advertisement editor reports through messageBox and takes its texts from the language
    // store.
    adEditor_ = new AdEditorWidget;
    adEditor_->showMessage = [this](const QString& text) { messageBox(text); };
    adEditor_->uiText = [this](const QString& section, const QString& key) { return texts.text(section, key); };
    scrollBox->setWidget(adEditor_);
    scrollBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scrolls five pixels per wheel notch.
    new NotchScroll(scrollBox, 5);  // five pixels a wheel notch
    connect(scrollBox, &QWidget::customContextMenuRequested, this, [this, scrollBox](const QPoint& at) {
        findChild<QMenu*>(QStringLiteral("PopupMenu2"))->popup(scrollBox->mapToGlobal(at));
    });
    auto* sheet1 = named(new QWidget, "TabSheet1");
    (new QVBoxLayout(sheet1))->addWidget(scrollBox);
    // Each table gets a model that follows its schema, and the grids show these models.
    model1_ = new TableModel(boards_.Table1, BoardsSchema(), this);
    model2_ = new TableModel(boards_.Table2, ReportSchema(), this);
    // Both tabs work on the shared boards_ object.
    boardsTab_ = new BoardsTab(boards_, model1_);
    reportTab_ = new ReportTab(boards_, model2_);
    grid1_ = boardsTab_->grid();
    grid2_ = reportTab_->grid();
    // ListEditor receives the boards and the whole window.
    listEditor_ = std::make_unique<ListEditor>(boards_, *this);
    connect(boardsTab_->recordForm(), &BoardRecordForm::ClrButton1Clicked, this, [this] { guarded([this] { ClrButton1Click(); }); });
    connect(boardsTab_->recordForm(), &BoardRecordForm::ClrButton2Clicked, this, [this] { guarded([this] { ClrButton2Click(); }); });
    // Both list tabs show PopupMenu1 where they are right-clicked.
    for (QWidget* sheet : {static_cast<QWidget*>(boardsTab_), static_cast<QWidget*>(reportTab_)}) {
        sheet->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(sheet, &QWidget::customContextMenuRequested, this, [this, sheet](const QPoint& at) {
            findChild<QMenu*>(QStringLiteral("PopupMenu1"))->popup(sheet->mapToGlobal(at));
        });
    }
    // Tab captions start empty. TabCaption texts fill them, found through the pages' object names.
    pageControl1_->addTab(sheet1, QString());
    pageControl1_->addTab(boardsTab_, QString());
    pageControl1_->addTab(reportTab_, QString());
    // Runs on every tab change: pending record-form edits are stored, whichever tab was left.
    connect(pageControl1_, &QTabWidget::currentChanged, this, [this](int index) {
        // What was typed in a record form is stored when its tab is left.
        const QString refused = boards_.StorePendingEdits();
        if (!refused.isEmpty()) messageBox(refused);
        // Entering the report tab lets it refresh itself.
        if (pageControl1_->widget(index) == reportTab_) guarded([this] { reportTab_->TabSheet3Enter(); });
    });

    // Left pane: browser, source and fields. Right pane: advertisement and lists.
    splitter->addWidget(pageControl2_);
    splitter->addWidget(pageControl1_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // Only the left pane grows when the window is resized, because its stretch factor is 1 and the
    // right one's is 0.
    splitter->setSizes({450, 350});
    column->addWidget(splitter, 1);

    // Kept hidden, and named so that a language text can still reach it.
    auto* dragLabel = named(new QLabel(QStringLiteral("LabelDragDrop")), "LabelDragDrop");
    dragLabel->hide();
    column->addWidget(dragLabel);

    // panel3_ must exist before it is added to the column.
    createStatusPanel();
    column->addWidget(panel3_);
    setCentralWidget(central);
}

// Builds four status panels. Panel 0 holds the address or status text, panels 1 and 2 the record
// count and record number, and panel 3 the browser's status text. Two hidden gauges sit beside
// them.
void TMainForm::createStatusPanel() {
    panel3_ = named(new QWidget, "Panel3");
    panel3_->setFixedHeight(21);
    auto* row = new QHBoxLayout(panel3_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    statusBar_ = named(new QStatusBar, "StatusBar1");
    statusBar_->setSizeGripEnabled(false);
    // Fixed widths of panels 0 to 3.
    const int widths[] = {300, 30, 30, 250};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The two numeric panels are centred.
        if (i == 1 || i == 2) panel->setAlignment(Qt::AlignCenter);
        statusBar_->addWidget(panel);
        statusPanels_ << panel;
    }
    row->addWidget(statusBar_, 1);
    // Both gauges start hidden. Gauge1 is shown while pages load or work runs.
    gauge1_ = named(new QProgressBar, "Gauge1");
    gauge2_ = named(new QProgressBar, "Gauge2");
    for (QProgressBar* gauge : {gauge1_, gauge2_}) {
        gauge->setFixedWidth(100);
        gauge->hide();
        row->addWidget(gauge);
    }
}

// Prepares the window's state at start-up. Each step runs through creationStep, so a failure in
// one step still lets the later steps run.
void TMainForm::creationSequence(const StartOptions& options) {
    // Each step stands alone: an error in one is shown and the later steps still run.
    creationStep([this] {
        action(QStringLiteral("ActionListOpen"))->setEnabled(true);
        action(QStringLiteral("mnArcAdd"))->setEnabled(true);
    });
    creationStep([this] { commands_->history().Clear(); });
    // Posted, not sent: it is handled in event() only after the event loop starts, so the start
    // page opens after all steps have run.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + StartMessage)));
    // Every later step that uses folders depends on this one.
    creationStep([&] { folders = InitPaths(options.programFolder); });
    // Needs folders, which gives the language list file.
    creationStep([this] { buildLanguageMenu(); });
    // The settings are read, and the command line may then replace the data folder and the
    // advertisement file for this run.
    creationStep([&] {
        settings = ReadSettings(folders);
        // Ticks the saved language once the language items exist.
        tickLanguage();
        // true here keeps closeEvent from writing a command-line folder into the settings file.
        dataFolderGiven_ = ApplyCommandLine(settings, options.dataFolder, options.adFile);
        // folders.dataFolder follows the settings' folder, which ReadSettings may have replaced
        // with ProgramFolder when it holds no boards table.
        folders.dataFolder = settings.dataFolder;
        action(QStringLiteral("Toolbar3"))->setChecked(settings.toolbarShown);
        action(QStringLiteral("Statusbar2"))->setChecked(settings.statusbarShown);
    });
    // Pick lists are placed only once the data folder is final.
    creationStep([this] { pickLists = InitPickListPaths(folders); });
    // Uses settings.language from the step above.
    creationStep([this] { ApplyLanguage(); });
    creationStep([this] {
        coolBar_->setVisible(action(QStringLiteral("Toolbar3"))->isChecked());
        panel3_->setVisible(action(QStringLiteral("Statusbar2"))->isChecked());
    });
    // Loads the advertisement file named in the settings.
    creationStep([this] { LoadAdvertisement(settings.currentAdFile); });
    creationStep([this] { OpenListsAtStartUp(); });
    // Set only now, so IdleRefresh leaves the status panels alone until the lists are open.
    boardsStatus = [this] { return boards_.Status(); };
    // The hot key and the idle refresh are installed whatever happened before.
    flags.BreakRequested = false;
    // Escape only raises the flag. Running work notices BreakRequested and stops.
    hotKey_ = new EscapeHotKey([this] { flags.BreakRequested = true; }, this);
    // aboutToBlock fires each time the event loop is about to wait, so IdleRefresh runs whenever
    // the queue runs empty.
    idleConnection_ = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                              [this] { IdleRefresh(); });
}

// Replaces the language items with one item per name in the language list file.
void TMainForm::buildLanguageMenu() {
    const QStringList names = ReadLanguageList(folders.languageListFile());
    // An empty or missing list keeps the existing items, so the menu still offers the Russian
    // item.
    if (names.isEmpty()) return;
    // Every item is removed and deleted, including the initial Russian one.
    for (QAction* a : languageGroup_->actions()) {
        languageGroup_->removeAction(a);
        delete a;
    }
    // Items are named mnLanguage1, mnLanguage2 and so on, in the list's order.
    int n = 0;
    for (const QString& name : names) {
        auto* a = new QAction(name, this);
        a->setObjectName(QStringLiteral("mnLanguage%1").arg(++n));
        a->setCheckable(true);
        languageGroup_->addAction(a);
        languageMenu_->addAction(a);
    }
}

// Ticks the item whose text exactly matches the setting; with no match, none is ticked.
void TMainForm::tickLanguage() {
    // Compares each item's text with settings.language.
    for (QAction* a : languageGroup_->actions()) a->setChecked(a->text() == settings.language);
}

// Handles a click on any language item. The group is not exclusive, so the ticks are set here by
// hand.
void TMainForm::mnRussian1Click(QAction* item) {
    // A '&' in the caption is dropped before comparing, so a menu text with an accelerator mark
    // still matches the setting.
    const QString name = text::DropChar(item->text(), u'&');
    if (name == settings.language) {
        item->setChecked(true);  // a click on the ticked item leaves it ticked
        return;
    }
    // Unticks every item, then ticks the clicked one.
    for (QAction* a : languageGroup_->actions()) a->setChecked(false);
    // Capped at 255 characters, as ReadSettings does.
    settings.language = name.left(255);
    item->setChecked(true);
    ApplyLanguage();
}

// Loads the texts of the current language and applies each one to the window through applyText.
void TMainForm::ApplyLanguage() {
    const IniFile languageFile(folders.languageFile(settings.language));
    // The language file comes from the user's program folder or, in an installed copy, the
    // installed one.
    texts.load(languageFile, [this](const TextEntry& e, const QString& value) { applyText(e, value); });
}

// Applies one language text to the widget or action named by the entry's target; when nothing
// matches, nothing happens.
void TMainForm::applyText(const TextEntry& e, const QString& value) {
    const QString target = QLatin1StringView(e.target);
    switch (e.kind) {
    // Kept in the text store only, for later lookups by section and key.
    case TextTarget::Store:
        return;
    // Applies only when the target is this window's own object name.
    case TextTarget::WindowTitle:
        if (target == objectName()) setWindowTitle(value);
        return;
    case TextTarget::Hint:
        if (QAction* a = action(target)) a->setToolTip(value);
        return;
    // A tab page's parent is not the QTabWidget itself, so the loop walks up until it finds the
    // tab widget that holds the page.
    case TextTarget::TabCaption:
        if (auto* page = findChild<QWidget*>(target)) {
            // Walks up from the page to the first QTabWidget.
            for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                    tabs->setTabText(tabs->indexOf(page), value);
                    break;
                }
        }
        return;
    // e.column is a model column, so the header's moved sections do not affect which column gets
    // the text.
    case TextTarget::Header:
        if (auto* view = findChild<QAbstractItemView*>(target); view && view->model())
            view->model()->setHeaderData(e.column, Qt::Horizontal, value);
        return;
    // Looked up in order: action, menu, label, then button. The first match takes the text.
    case TextTarget::Caption:
        if (QAction* a = action(target)) {
            a->setText(value);
        } else if (auto* menu = findChild<QMenu*>(target)) {
            menu->setTitle(value);
        } else if (auto* label = findChild<QLabel*>(target)) {
            label->setText(value);
        } else if (auto* button = findChild<QAbstractButton*>(target)) {
            button->setText(value);
        }
        return;
    }
}

// An open or save dialog for advertisement files. It starts in the current advertisement file's
// folder, suggests "default" and adds ".dcl" when no suffix is typed.
QString TMainForm::defaultAdFileDialog(bool forSaving) {
    QFileDialog dialog(this);
    dialog.setNameFilter(DialogFilter(texts.text(QStringLiteral("MESSAGE"), QStringLiteral("setFilter2"))));
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // opening a name that does not exist gives an empty advertisement
    dialog.setDefaultSuffix(QStringLiteral("dcl"));
    // Starts in the folder of the current advertisement file.
    dialog.setDirectory(QFileInfo(settings.currentAdFile).absolutePath());
    dialog.selectFile(QStringLiteral("default"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// Opens both tables from the data folder and refreshes both grids, even when the opening fails.
void TMainForm::openLists() {
    // The grids show nothing while the tables change under them, and whatever opened afterwards.
    grid1_->setEnabled(false);
    grid2_->setEnabled(false);
    // The tables are opened from the window's current data folder.
    boards_.dataFolder = folders.dataFolder;
    QString failure;
    // Only AppError is caught. It is held so that refreshing and re-enabling happen before it is
    // thrown again.
    try {
        boards_.OpenBoth();
    } catch (const AppError& e) {
        failure = e.message();
    }
    // Refreshing both models shows whatever state the tables ended in.
    model1_->refresh();
    model2_->refresh();
    grid1_->showCurrent(boards_.state.SortField);
    grid2_->showCurrent(boards_.state.ReportSortField);
    grid1_->setEnabled(true);
    grid2_->setEnabled(true);
    // The failure is thrown again with the same message once the grids are usable.
    if (!failure.isEmpty()) throw AppError(failure);
}

// Passwords and the saved sort and filter must be set before the tables are opened.
void TMainForm::OpenListsAtStartUp() {
    boards_.setPasswords(settings.table1Password, settings.table2Password);
    ApplyListState(settings, boards_.state);
    openLists();
}

// Switches to a folder the user chose and moves the pick lists with it.
void TMainForm::setDataFolder(const QString& folder) {
    // The folder gets its trailing separator, as Folders expects.
    folders.dataFolder = withTrailingSeparator(folder);
    settings.dataFolder = folders.dataFolder;
    // The pick-list paths follow the new data folder.
    pickLists = InitPickListPaths(folders);
    dataFolderGiven_ = false;  // chosen by the user: kept at closing
}

// Lets the user pick a data folder and reopens both tables from it.
void TMainForm::ActionListOpenExecute() {
    const QString folder = chooseFolder();
    // Cancelling the folder dialog leaves the current tables open.
    if (folder.isEmpty()) return;
    setDataFolder(folder);
    openLists();
}

// A load problem is only shown in the status bar for 15 seconds, not in a dialog.
void TMainForm::LoadAdvertisement(const QString& path) {
    const QString problem = adEditor_->LoadAdvertisement(path, secretBox_);
    // Shown for 15 seconds over the status panels.
    if (!problem.isEmpty()) statusBar_->showMessage(problem, 15000);
}

// Errors are not caught here; closeEvent catches AppError around this call.
void TMainForm::SaveAdvertisement(const QString& path) { adEditor_->SaveAdvertisement(path, secretBox_); }

void TMainForm::ActionNewExecute() { adEditor_->ActionNewExecute(); }

// Asks for an advertisement file and loads it.
void TMainForm::ActionOpenExecute() {
    const QString path = chooseAdFile(false);
    if (path.isEmpty()) return;
    // Stored before loading, so Save and closing write to this file even when loading reported a
    // problem.
    settings.currentAdFile = path;
    LoadAdvertisement(path);
}

// Saves to the current advertisement file without asking.
void TMainForm::ActionSaveExecute() { SaveAdvertisement(settings.currentAdFile); }

// Asks for a file name and saves the advertisement under it.
void TMainForm::ActionSaveAsExecute() {
    const QString path = chooseAdFile(true);
    if (path.isEmpty()) return;
    settings.currentAdFile = path;
    SaveAdvertisement(path);
}

// Gathers the list state and the bars' visibility into settings, then writes them. The data folder
// is written only at closing.
void TMainForm::mnSaveSetupClick() {
    KeepListState(settings, boards_.state);
    settings.toolbarShown = action(QStringLiteral("Toolbar3"))->isChecked();
    settings.statusbarShown = action(QStringLiteral("Statusbar2"))->isChecked();
    // Errors from writing are not caught here; the action's guarded wrapper receives them.
    WriteSettings(folders.settingsFile(), settings);
}

// Creates the browser, its command object and the find bar, and links them to the URL box, the
// status panel and the gauge.
void TMainForm::createBrowser() {
    browser_ = new WebBrowser;
    browser_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(browser_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        findChild<QMenu*>(QStringLiteral("PopupMenu3"))->popup(browser_->mapToGlobal(at));
    });
    connect(browser_, &WebBrowser::TitleChange, this, [this](const QString& title) { setWindowTitle(title); });
    connect(browser_, &WebBrowser::StatusTextChange, this, [this](const QString& text) { SetStatusText(3, text); });
    // Turns the stop button red while a download runs. IdleRefresh gives it its usual colour back.
    connect(browser_, &WebBrowser::DownloadBegin, this, [this] {
        // Turns the stop button red.
        findChild<QToolButton*>(QStringLiteral("Button_StopAction"))->setStyleSheet(buttonStyle("#FF0000"));
        gauge1_->show();
    });
    // The maximum is set on every change, since the reported total may grow.
    connect(browser_, &WebBrowser::ProgressChange, this, [this](int progress, int maximum) {
        gauge1_->setMaximum(maximum);
        gauge1_->setValue(progress);
    });
    // The window's part of a completed download comes first: the stop button turns yellow again.
    connect(browser_, &WebBrowser::DownloadComplete, this, [this] {
        gauge1_->hide();
        // Restores the navigation buttons' colours at once, without waiting for the queue to
        // empty.
        IdleRefresh();
    });
    // commands_ drives the browser through this view and shares flags with the posting run.
    browserView_ = std::make_unique<WebBrowserView>(*browser_);
    commands_ = new BrowserCommands(*browserView_, flags, this);
    ConnectBrowser(*browser_, *commands_);
    // Each edit of the URL box becomes commands_' address, which FindAddress then opens.
    connect(urls_, &QComboBox::editTextChanged, commands_, &BrowserCommands::setAddress);
    // Only a different text is set, which stops editTextChanged from looping back into setAddress.
    connect(commands_, &BrowserCommands::AddressChanged, urls_, [this](const QString& address) {
        if (urls_->currentText() != address) urls_->setEditText(address);
    });
    // Moves the address to the top of the list with no duplicate. For example, [b, a] becomes [a,
    // b] when a is listed.
    connect(commands_, &BrowserCommands::AddressListed, urls_, [this](const QString& address) {
        const QString typed = urls_->currentText();
        const int at = urls_->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An exact, case-sensitive match is removed before the address is inserted again at the
        // top.
        if (at >= 0) urls_->removeItem(at);
        urls_->insertItem(0, address);
        // Restores what the user had typed, which inserting an item may replace.
        urls_->setEditText(typed);
    });

    // The find bar searches the browser page and sits above it on the Browser tab.
    findBar_ = new FindBar(browser_);
}

void TMainForm::FindAddress() { commands_->FindAddress(); }

void TMainForm::ActionFilltxtExecute() { pageForm_->Fill(); }

void TMainForm::BackActionExecute() { browser_->GoBack(); }
void TMainForm::ForwardActionExecute() { browser_->GoForward(); }

// Opens a local file in the browser.
void TMainForm::mnOpenFileClick() {
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), QString(), DialogFilter(texts.text(QStringLiteral("MESSAGE"), QStringLiteral("setFilter1"))));
    // Nothing happens on cancel or for a name that does not exist.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    commands_->setAddress(QStringLiteral("file://") + path);
    FindAddress();
}

// Shows the page setup dialog for a printer that exists only inside this method.
void TMainForm::mnPrintSetupClick() {
    QPrinter printer;
    QPageSetupDialog(&printer, this).exec();
}

// Prints the browser page with the chosen printer. Cancelling the dialog still prints, as the
// branches below show.
void TMainForm::mnPrintClick() {
    auto printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() == QDialog::Accepted) {
        // The printer is handed over to the browser, which prints with it.
        browser_->PrintTo(std::move(printer));
        return;
    }
    // Cancelled: print at once without a dialog, to the default printer, or to a PDF file in
    // the data folder when there is no printer.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // A free name, taken at once by an empty file, so that no file is ever overwritten; the
        // path is shown when the engine has written the page.
        const QString pdf = reserveFreeFile(folders.dataFolder, QStringLiteral("page"), QStringLiteral("pdf"));
        if (pdf.isEmpty()) return;  // print failures are not reported
        auto* waiter = new QObject(this);  // ends the connection when it has served
        // Other PDF prints may finish too, so only the finish for this file is handled.
        connect(browser_, &QWebEngineView::pdfPrintingFinished, waiter, [this, pdf, waiter](const QString& path, bool written) {
            // Ignores finished prints of other files.
            if (path != pdf) return;
            waiter->deleteLater();
            // Shows the written file's path for 10 seconds. When writing failed, the reserved
            // empty file is removed.
            if (written) statusBar_->showMessage(pdf, 10000);
            else QFile::remove(pdf);
        });
        browser_->printToPdf(pdf);
        return;
    }
    // Prints to the system's default printer.
    browser_->PrintTo(std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter()));
}

// Starts a text search in whichever left-hand tab is shown.
void TMainForm::mnFindTextClick() {
    // Tab 0 is the browser, which has its own find bar.
    if (pageControl2_->currentIndex() == 0) {
        findBar_->showAndFocus();
        return;
    }
    if (!findDialog2_) return;
    findDialog2_->start(pageControl2_->currentIndex() == 1);  // the Source tab gives its selection
}

// The help file's name comes from the HELP section of the current language and is looked up as a
// readable program file.
void TMainForm::mnHelpClick() {
    const QString help = folders.helpFile(texts.text(QStringLiteral("HELP"), QStringLiteral("MainFileHLP")));
    // Without the named help file, the manual that comes with the program.
    ShellOpen(QFileInfo::exists(help) ? help : folders.readableFile(QStringLiteral("adcaster-manual.html")));
}

// Out-of-range panel numbers are ignored, and unchanged text is not set again, so IdleRefresh
// causes no needless repaints.
void TMainForm::SetStatusText(int panel, const QString& text) {
    if (panel >= 0 && panel < statusPanels_.size() && statusPanels_[panel]->text() != text)
        statusPanels_[panel]->setText(text);
}

// Returns an empty string for an out-of-range panel.
QString TMainForm::StatusText(int panel) const {
    return panel >= 0 && panel < statusPanels_.size() ? statusPanels_[panel]->text() : QString();
}

// Refreshes the status panels, the navigation actions and the navigation buttons' colours.
void TMainForm::IdleRefresh() {
    // Runs each time the event queue runs empty: it must be cheap and change only what differs,
    // or its own repaints would keep the queue busy.
    if (boardsStatus) {
        // Only a status that is present is shown. Otherwise the panels keep their text.
        if (const auto status = boardsStatus()) {
            SetStatusText(0, status->address);
            SetStatusText(1, QString::number(status->recordCount));
            SetStatusText(2, QString::number(status->recordNumber));
        }
    }
    // Back and Forward follow the browser history kept by commands_.
    action(QStringLiteral("BackAction"))->setEnabled(commands_->history().CanGoBack());
    action(QStringLiteral("ForwardAction"))->setEnabled(commands_->history().CanGoForward());
    // mappingAssist_ is created in createPosting, after the idle connection is made in
    // creationSequence, hence the null check.
    action(QStringLiteral("ActionApplyProposal"))->setEnabled(mappingAssist_ && mappingAssist_->CanApply());
    // A disabled navigation button turns grey, an enabled one yellow. This also replaces the stop
    // button's red after a download.
    for (QToolButton* button : navButtons_) {
        // Picks grey for a disabled button and yellow for an enabled one.
        const QString style = buttonStyle(button->defaultAction()->isEnabled() ? kYellow : kGrey);
        if (button->styleSheet() != style) button->setStyleSheet(style);
    }
}

// Runs an edit command on whatever has the focus: a line edit, a text editor or the browser page.
void TMainForm::runEditCommand(const QString& command) {
    QWidget* focus = QApplication::focusWidget();
    // For an editable combo box, such as the URL box, the command goes to its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) focus = combo->lineEdit();
    // Anything other than the five named commands falls through to select-all.
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        if (command == QLatin1StringView("EditUndo1")) edit->undo();
        else if (command == QLatin1StringView("EditCut1")) edit->cut();
        else if (command == QLatin1StringView("EditCopy1")) edit->copy();
        else if (command == QLatin1StringView("EditPaste1")) edit->paste();
        else if (command == QLatin1StringView("EditDelete1")) edit->del();
        else edit->selectAll();
        return;
    }
    // Delete removes the selection through the cursor. The other commands call the editor's slot
    // of the same name.
    if (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) {
        // Both editor types remove the selected text through their cursor.
        if (command == QLatin1StringView("EditDelete1")) {
            if (auto* t = qobject_cast<QTextEdit*>(focus)) t->textCursor().removeSelectedText();
            if (auto* t = qobject_cast<QPlainTextEdit*>(focus)) t->textCursor().removeSelectedText();
            return;
        }
        static const QHash<QString, const char*> methods = {{QStringLiteral("EditUndo1"), "undo"},
                                                          {QStringLiteral("EditCut1"), "cut"},
                                                          {QStringLiteral("EditCopy1"), "copy"},
                                                          {QStringLiteral("EditPaste1"), "paste"},
                                                          {QStringLiteral("EditSelectAll1"), "selectAll"}};
        // invokeMethod calls the slot by name, which works for both editor types.
        QMetaObject::invokeMethod(focus, methods.value(command));
        return;
    }
    // The browser or any widget inside it counts as the browser.
    if (focus && (focus == browser_ || browser_->isAncestorOf(focus))) {
        static const QHash<QString, QWebEnginePage::WebAction> actions = {
            {QStringLiteral("EditUndo1"), QWebEnginePage::Undo},   {QStringLiteral("EditCut1"), QWebEnginePage::Cut},
            {QStringLiteral("EditCopy1"), QWebEnginePage::Copy},   {QStringLiteral("EditPaste1"), QWebEnginePage::Paste},
            {QStringLiteral("EditDelete1"), QWebEnginePage::Cut},  {QStringLiteral("EditSelectAll1"), QWebEnginePage::SelectAll}};
        // The browser page runs the matching web action.
        browser_->page()->triggerAction(actions.value(command));
    }
}

// Handles window activation and the posted start message.
bool TMainForm::event(QEvent* e) {
    // The pick lists are reloaded on every activation, so files changed outside the program show
    // up in the editor. The event still goes on to QMainWindow.
    if (e->type() == QEvent::WindowActivate) guarded([this] { adEditor_->LoadPickLists(pickLists); });
    // The message posted by creationSequence opens StartAddress once the event loop runs.
    if (e->type() == QEvent::Type(QEvent::User + StartMessage)) {
        guarded([this] {
            commands_->setAddress(StartAddress);
            FindAddress();
        });
        // The start message is consumed here and never reaches QMainWindow.
        return true;
    }
    return QMainWindow::event(e);
}

// Watches only the URL box's line edit for double clicks.
bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
    // A double click in the address box opens its address, as Enter does.
    if (e->type() == QEvent::MouseButtonDblClick && watched == urls_->lineEdit()) guarded([this] { FindAddress(); });
    // The double click is not consumed, so the line edit still handles it, for example by
    // selecting a word.
    return QMainWindow::eventFilter(watched, e);
}

// Alt+Right and Alt+Left go forward and back when those actions are enabled. Other keys are
// handled by QMainWindow.
void TMainForm::keyPressEvent(QKeyEvent* e) {
    // Requires Alt alone; with another modifier added, the key goes to QMainWindow.
    if (e->modifiers() == Qt::AltModifier) {
        if (e->key() == Qt::Key_Right && action(QStringLiteral("ForwardAction"))->isEnabled()) {
            guarded([this] { ForwardActionExecute(); });
            return;
        }
        if (e->key() == Qt::Key_Left && action(QStringLiteral("BackAction"))->isEnabled()) {
            guarded([this] { BackActionExecute(); });
            return;
        }
    }
    // Other keys, and Alt+arrows while navigation is disabled, go to QMainWindow.
    QMainWindow::keyPressEvent(e);
}

// Both checks below must pass or be accepted by the user before the tables are closed.
void TMainForm::closeEvent(QCloseEvent* e) {
    // Closing always saves the advertisement. When that fails, the user decides whether the
    // edits may be lost; the window stays open otherwise, to save them elsewhere.
    QString failure;
    // Only AppError from the save is caught; the user is then asked whether to close anyway.
    try {
        SaveAdvertisement(settings.currentAdFile);
    } catch (const AppError& error) {
        failure = error.message();
    }
    // Without a screen, askOkCancel answers OK, so the window closes despite the failure.
    if (!failure.isEmpty() &&
        !askOkCancel(failure + QStringLiteral("\n\nClose without saving the advertisement?"), windowTitle())) {
        e->ignore();
        return;
    }
    // So is what was typed in a record form and not yet stored.
    const QString refused = boards_.StorePendingEdits();
    if (!refused.isEmpty() && !askOkCancel(refused + QStringLiteral("\n\nClose without storing this edit?"), windowTitle())) {
        e->ignore();
        return;
    }
    // Reached only after both the advertisement and the pending edits have been dealt with.
    boards_.Table1.Close();
    boards_.Table2.Close();
    // The data folder given on the command line belongs to this run only.
    if (!dataFolderGiven_) guarded([this] { WriteDataFolder(folders.settingsFile(), folders.dataFolder); });
    // The close goes ahead.
    e->accept();
}

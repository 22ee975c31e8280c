/*
 * Exercises the main window as a whole: its Russian layout, the language menu and text reloading,
 * saving settings and closing, tolerance of damaged files, how Ctrl+A and Esc are routed, the idle
 * status refresh, the About splash, and raising the window on a second start. Each test writes its
 * files into a temporary folder before open() builds the form from TestStartOptions over that
 * folder, so the files must exist before that call. The form is dropped in TearDown, ahead of the
 * folder it reads.
 */
#include "GuiTestMain.h"
#include "app/RaiseWindow.h"
#include "app/TInfoStart.h"
#include "app/TMainForm.h"
#include "core/Cp1251.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"
#include "platform/EscapeHotKey.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class MainFormTest : public ::testing::Test {
protected:
    // Clearing here means each test sees only the messages it caused.
    void SetUp() override { shownErrors().clear(); }
    void TearDown() override { form.reset(); }

    QString file(const QString& name) const { return dir.path() + u'/' + name; }
    // Text is cp1251-encoded before writing, so Cyrillic captions and names reach the file as
    // single bytes.
    void put(const QString& name, const QString& text) { writeFileSafely(file(name), cp1251::encode(text)); }
    // Returns the raw bytes so whole settings files can be compared byte for byte.
    QByteArray bytes(const QString& name) const {
        QByteArray b;
        readWholeFile(file(name), b);
        return b;
    }
    // Builds a new form on each call and replaces any earlier one held in form.
    TMainForm& open() {
        const StartOptions options = TestStartOptions(dir.path());
        form = std::make_unique<TMainForm>(options);
        return *form;
    }
    QAction* act(const char* name) const { return form->action(QLatin1StringView(name)); }
    // findChild returns null when no menu has that object name; tests check with ASSERT_NE before
    // using the result.
    QMenu* menu(const char* name) const { return form->findChild<QMenu*>(QLatin1StringView(name)); }
    template <class W>
    W* child(const char* name) const {
        return form->findChild<W*>(QLatin1StringView(name));
    }
    // Collects the tab captions in display order; the named tab widget must exist.
    QStringList tabTexts(const char* name) const {
        QStringList out;
        auto* tabs = child<QTabWidget>(name);
        for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};

}  // namespace

TEST_F(MainFormTest, LayoutCaptionsKeysAndHintsInRussian) {
    TMainForm& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("АДКАСТЕР"));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();

    QStringList menus;
    for (QAction* a : f.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Файл", "Объявление", "Сайт", "Правка", "Вид", "Идти", "Сервис", "Помощь"}));

    // Each row gives an action's object name, its Russian caption and its shortcut as QKeySequence
    // prints it; an empty key means no shortcut.
    const struct {
        const char* action;
        const char* caption;
        const char* key;
    } items[] = {
        {"Exit1", "Выход", "F10"},           {"ActionNew", "Новое", "F2"},          {"ActionOpen", "Открыть", "F3"},
        {"ActionSave", "Сохранить", "F4"},   {"ActionSaveAs", "Сохранить Как", ""}, {"ActionExecute", "Автоматически", "F5"},
        {"ActionLoad", "Открыть", "F6"},     {"ActionFilltxt", "Заполнить поля", "F7"}, {"ActionForm", "Показать поля", "F8"},
        {"mnReport", "Отчет", "F9"},         {"ActionNotes", "Редактировать", "Ctrl+F1"},
        {"ActionCreateMld", "Создать по шаблону", "Ctrl+F10"}, {"EditDelete1", "Удалить", "Ctrl+Del"},
        {"EditSelectAll1", "Отметить все", "Ctrl+A"}, {"BackAction", "Назад", "Ctrl+B"}, {"ForwardAction", "Вперед", "Ctrl+A"},
        {"StopAction", "Остановить", "Ctrl+S"}, {"RefreshAction", "Обновить", "Ctrl+R"}, {"mnFindText", "Искать текст", "Ctrl+F"},
        {"Toolbar3", "Панели инструметов", ""}, {"mnSaveSetup", "Сохранить настройки", ""}, {"mnHelp", "Справка", "F1"},
        {"About1", "О программе", ""},       {"ActionListOpen", "Открыть список", ""}, {"mnArcAdd", "Соединить", ""},
        {"ActionPropose", "Предложить поля", "Ctrl+F11"}, {"ActionApplyProposal", "Применить предложение", ""},
    };
    for (const auto& item : items) {
        QAction* a = act(item.action);
        // ASSERT stops the test on a missing action before it is dereferenced.
        ASSERT_NE(a, nullptr) << item.action;
        EXPECT_EQ(a->text(), QString::fromUtf8(item.caption)) << item.action;
        EXPECT_EQ(a->shortcut().toString(), QString::fromUtf8(item.key)) << item.action;
    }
    for (const char* name : {"ActionListOpen", "mnArcAdd", "ActionExecute", "ActionLoad", "ActionFilltxt", "mnReport"})
        EXPECT_TRUE(act(name)->isEnabled()) << name;
    EXPECT_FALSE(act("mnSite")->isVisible());
    EXPECT_TRUE(act("Toolbar3")->isChecked());
    EXPECT_EQ(menu("mnArc")->title(), QStringLiteral("Архив баз"));
    // No language list file was written, so the menu holds a single language entry, and it is
    // checked.
    EXPECT_EQ(menu("Language1")->actions().size(), 1);
    EXPECT_TRUE(menu("Language1")->actions().first()->isChecked());

    // Tool bar: 20 buttons in order, each showing its own action's hint.
    QStringList order, hints;
    // Only direct child buttons that carry a default action are collected, so the indexes used
    // below follow the order list exactly.
    for (QToolButton* b : child<QToolBar>("ToolBar1")->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->defaultAction()) {
            order << b->defaultAction()->objectName();
            hints << b->toolTip();
        }
    EXPECT_EQ(order, (QStringList{"BackAction", "ForwardAction", "StopAction", "RefreshAction", "ActionNew", "ActionOpen",
                                  "ActionSave", "ActionSaveAs", "ActionExecute", "ActionLoad", "ActionFilltxt", "ActionForm",
                                  "ActionNotes", "ActionInsDn", "ActionDelCur", "ActionFind", "ActionSortUp",
                                  "ActionSortDn", "ActionFilter", "ActionPropose"}));
    // Indexes follow the order list: 0 is BackAction, 15 ActionFind, 16 and 17 the two sorts, 18
    // the filter and 19 ActionPropose.
    EXPECT_EQ(hints[0], QStringLiteral("Вернуться на предидущую страницу"));
    EXPECT_EQ(hints[16], QStringLiteral("Сортировать список по возрастанию"));
    EXPECT_EQ(hints[17], QStringLiteral("Сортировать список по убыванию"));
    EXPECT_EQ(hints[18], QStringLiteral("Установить фильтр"));
    // This is the same default as the FINDHINT text in the TextStore tests.
    EXPECT_EQ(hints[15], QStringLiteral("Искать строку в списке"));
    EXPECT_EQ(hints[19], QStringLiteral("Предложить имена полей доски по странице"));
    // The proposal commands end the menu "Сайт" and make the field list's pop-up menu; applying
    // waits for proposals.
    const QList<QAction*> site = menu("Site1")->actions();
    EXPECT_EQ(site.last()->objectName(), QStringLiteral("ActionApplyProposal"));
    EXPECT_EQ(site[site.size() - 2]->objectName(), QStringLiteral("ActionPropose"));
    ASSERT_NE(menu("PopupMenu4"), nullptr);
    EXPECT_EQ(menu("PopupMenu4")->actions().size(), 2);
    EXPECT_FALSE(act("ActionApplyProposal")->isEnabled());

    EXPECT_EQ(tabTexts("PageControl1"), (QStringList{"ОБЪЯВЛЕНИЕ", "ДОСКИ", "ОТЧЕТ"}));
    EXPECT_EQ(tabTexts("PageControl2"), (QStringList{"Browser", "Source", "Fields"}));
    EXPECT_NE(child<QWebEngineView>("WebBrowser1"), nullptr);
    auto* fields = child<QTreeView>("LbFields");
    // The sixth column, the board field, has logical index 5 but is moved to visual position 1.
    ASSERT_EQ(fields->model()->columnCount(), 6);
    EXPECT_EQ(fields->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Поле доски"));
    EXPECT_EQ(fields->header()->visualIndex(5), 1);  // shown beside the name
    EXPECT_EQ(fields->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("innerHTML"));
    EXPECT_EQ(fields->columnWidth(4), 500);
    EXPECT_TRUE(child<QComboBox>("URLs")->isEditable());
    EXPECT_EQ(child<QLabel>("StatusPanel0")->width(), 300);
    EXPECT_EQ(child<QLabel>("StatusPanel3")->width(), 250);
    EXPECT_TRUE(child<QProgressBar>("Gauge1")->isHidden());
    EXPECT_TRUE(child<QProgressBar>("Gauge2")->isHidden());
}

TEST_F(MainFormTest, StartsInTheLanguageOfTheSettingsAndSwitchesLanguages) {
    // The list names two languages and the settings pick English, so the form starts with the
    // second menu entry checked and English.lng applied over the defaults.
    put(QStringLiteral("adcaster.lng"), QStringLiteral("Russian\r\nEnglish\r\n"));
    put(QStringLiteral("adcaster.ini"), QStringLiteral("[LANGUAGES]\r\nLANGUAGE=English\r\n"));
    put(QStringLiteral("English.lng"),
        QStringLiteral("[MAINFORM]\r\nCAPTION=Adcaster\r\n[MENU]\r\nFile=File\r\n[ACTION]\r\nBACKCAP=Back\r\n"
                       "BACKHINT=Go back\r\nFINDCAP=Find row\r\n[LABEL]\r\nPages1Caption=BOARDS\r\n"
                       "[BUTTON]\r\nButtonBreak=Break\r\n"));
    TMainForm& f = open();
    const QList<QAction*> languages = menu("Language1")->actions();
    ASSERT_EQ(languages.size(), 2);
    EXPECT_FALSE(languages[0]->isChecked());
    EXPECT_TRUE(languages[1]->isChecked());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Adcaster"));
    EXPECT_EQ(menu("File1")->title(), QStringLiteral("File"));
    // English.lng has no Board entry, so this menu keeps its Russian default.
    EXPECT_EQ(menu("Board1")->title(), QStringLiteral("Объявление"));
    EXPECT_EQ(act("BackAction")->text(), QStringLiteral("Back"));
    EXPECT_EQ(child<QToolButton>("Button_BackAction")->toolTip(), QStringLiteral("Go back"));
    // The file has FINDCAP but no FINDHINT, so the find button's tip follows the caption key.
    EXPECT_EQ(child<QToolButton>("Button_ActionFind")->toolTip(), QStringLiteral("Find row"));
    EXPECT_EQ(tabTexts("PageControl1")[1], QStringLiteral("BOARDS"));
    EXPECT_EQ(f.texts.text(QStringLiteral("BUTTON"), QStringLiteral("ButtonBreak")), QStringLiteral("Break"));

    // Choosing the ticked language again changes nothing, even though its file has changed.
    put(QStringLiteral("English.lng"), QStringLiteral("[MENU]\r\nFile=Changed\r\n"));
    f.mnRussian1Click(languages[1]);
    EXPECT_EQ(menu("File1")->title(), QStringLiteral("File"));
    EXPECT_TRUE(languages[1]->isChecked());

    // Russian has no file: everything returns to the built-in texts.
    f.mnRussian1Click(languages[0]);
    EXPECT_TRUE(languages[0]->isChecked());
    EXPECT_FALSE(languages[1]->isChecked());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("АДКАСТЕР"));
    EXPECT_EQ(menu("File1")->title(), QStringLiteral("Файл"));
    EXPECT_EQ(child<QToolButton>("Button_BackAction")->toolTip(), QStringLiteral("Вернуться на предидущую страницу"));
    EXPECT_EQ(f.texts.text(QStringLiteral("BUTTON"), QStringLiteral("ButtonBreak")), QStringLiteral("Прервать"));
    EXPECT_TRUE(shownErrors().isEmpty());
}

TEST_F(MainFormTest, SavingSettingsAndClosing) {
    // The settings hold a section the program does not use, [MINE], to check that it survives
    // saving.
    put(QStringLiteral("adcaster.ini"), QStringLiteral("[COMMON]\r\nSTATUSBAR=0\r\n[MINE]\r\nX=1\r\n"));
    put(QStringLiteral("adcaster.lng"), QStringLiteral("Russian\r\nEnglish\r\n"));
    TMainForm& f = open();
    EXPECT_FALSE(act("Statusbar2")->isChecked());
    EXPECT_TRUE(child<QWidget>("Panel3")->isHidden());
    act("Statusbar2")->trigger();
    EXPECT_FALSE(child<QWidget>("Panel3")->isHidden());

    // Another language and closing without saving: only the data folder is written.
    f.mnRussian1Click(menu("Language1")->actions()[1]);
    f.close();
    IniFile after(file(QStringLiteral("adcaster.ini")));
    // Closing writes PATH/DBF as the folder with a trailing slash. It writes neither the newly
    // chosen language nor the toggled status bar.
    EXPECT_EQ(after.readString(QStringLiteral("PATH"), QStringLiteral("DBF"), {}), dir.path() + u'/');
    EXPECT_FALSE(after.hasKey(QStringLiteral("LANGUAGES"), QStringLiteral("LANGUAGE")));
    EXPECT_EQ(after.readString(QStringLiteral("COMMON"), QStringLiteral("STATUSBAR"), {}), QStringLiteral("0"));

    act("mnSaveSetup")->trigger();
    const QByteArray once = bytes(QStringLiteral("adcaster.ini"));
    // Saving twice gives identical bytes, so a repeated save does not reorder or grow the file.
    act("mnSaveSetup")->trigger();
    EXPECT_EQ(bytes(QStringLiteral("adcaster.ini")), once);
    IniFile saved(file(QStringLiteral("adcaster.ini")));
    EXPECT_EQ(saved.readString(QStringLiteral("LANGUAGES"), QStringLiteral("LANGUAGE"), {}), QStringLiteral("English"));
    EXPECT_EQ(saved.readString(QStringLiteral("COMMON"), QStringLiteral("STATUSBAR"), {}), QStringLiteral("1"));
    EXPECT_EQ(saved.readString(QStringLiteral("MINE"), QStringLiteral("X"), {}), QStringLiteral("1"));
    EXPECT_TRUE(shownErrors().isEmpty());

    // With the file read-only for its owner, the write fails. The error names the file, and the
    // earlier content stays as it was.
    QFile::setPermissions(file(QStringLiteral("adcaster.ini")), QFileDevice::ReadOwner);
    act("mnSaveSetup")->trigger();
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Unable to write to ") + file(QStringLiteral("adcaster.ini"))});
    EXPECT_EQ(bytes(QStringLiteral("adcaster.ini")), once);
}

TEST_F(MainFormTest, DamagedFilesGiveDefaultsWithoutMessages) {
    QByteArray binary;
    // Fills 5000 bytes of generated non-text data, used for both the settings file and the list
    // file.
    for (int i = 0; i < 5000; ++i) binary.append(static_cast<char>((i * 131) % 256));
    writeFileSafely(file(QStringLiteral("adcaster.ini")), binary);
    writeFileSafely(file(QStringLiteral("adcaster.lng")), binary);
    // Russian.lng is a 2 MiB run of '[' followed by a section header with no closing bracket and
    // an empty value.
    writeFileSafely(file(QStringLiteral("Russian.lng")), QByteArray(2 * 1024 * 1024, '[') + "\r\n[MENU\r\nFile=");
    TMainForm& f = open();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    // The language falls back to Russian, menus keep their built-in texts, only one language entry
    // is shown, and nothing is reported.
    EXPECT_EQ(f.settings.language, QStringLiteral("Russian"));
    EXPECT_EQ(menu("File1")->title(), QStringLiteral("Файл"));
    EXPECT_EQ(menu("Language1")->actions().size(), 1);
}

TEST_F(MainFormTest, CtrlAIsSelectAllInTextAndForwardElsewhere) {
    TMainForm& f = open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Two visited URLs with the index on the first make Forward available once IdleRefresh
    // recomputes the actions. The forward and back buttons then carry different style sheet
    // colours.
    f.commands().history().VisitedURLs = {QStringLiteral("a"), QStringLiteral("b")};
    f.commands().history().VisitedIndex = 0;
    f.IdleRefresh();
    ASSERT_TRUE(act("ForwardAction")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("Button_ForwardAction")->styleSheet().contains(QStringLiteral("#FFFF00")));
    EXPECT_TRUE(child<QToolButton>("Button_BackAction")->styleSheet().contains(QStringLiteral("#808080")));
    QSignalSpy forward(act("ForwardAction"), &QAction::triggered);

    QLineEdit* address = child<QComboBox>("URLs")->lineEdit();
    address->setText(QStringLiteral("http://example.org/"));
    address->setFocus();
    address->deselect();
    // ForwardAction and select-all share Ctrl+A. In the address edit the key selects the whole
    // text and must not reach ForwardAction.
    QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(address->selectedText(), QStringLiteral("http://example.org/"));
    EXPECT_EQ(forward.count(), 0);

    auto* fields = child<QTreeView>("LbFields");
    child<QTabWidget>("PageControl2")->setCurrentWidget(fields);
    fields->setFocus();
    // In the field list the same key triggers ForwardAction once.
    QTest::keyClick(fields, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(forward.count(), 1);
}

TEST_F(MainFormTest, EscapeRequestsABreakAndStillReachesTheControl) {
    TMainForm& f = open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_FALSE(f.flags.BreakRequested);
    EXPECT_FALSE(f.hotKey()->desktopGrabbed());  // never grabbed while no walk runs

    // The filter counts Escape presses and returns false, so the key still goes on to the line
    // edit.
    struct Catcher : QObject {
        int escapes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++escapes;
            return false;
        }
    } catcher;
    QLineEdit* address = child<QComboBox>("URLs")->lineEdit();
    address->installEventFilter(&catcher);
    address->setFocus();
    // One press must both set BreakRequested and reach the focused control.
    QTest::keyClick(address, Qt::Key_Escape);
    EXPECT_TRUE(f.flags.BreakRequested);
    EXPECT_EQ(catcher.escapes, 1);
    // Without X11 there is nothing to grab: the filter alone serves.
    EXPECT_FALSE(f.hotKey()->setDesktopGrab(true));
}

TEST_F(MainFormTest, IdleRefreshShowsTheBoardsListState) {
    TMainForm& f = open();
    // boardsStatus is replaced with a fixed address and two counts, which IdleRefresh puts into
    // panels 0 to 2. With no history, both navigation actions stay disabled.
    f.boardsStatus = [] { return BoardsStatus{QStringLiteral("http://board.example/"), 12, 3}; };
    f.IdleRefresh();
    EXPECT_EQ(f.StatusText(0), QStringLiteral("http://board.example/"));
    EXPECT_EQ(f.StatusText(1), QStringLiteral("12"));
    EXPECT_EQ(f.StatusText(2), QStringLiteral("3"));
    EXPECT_FALSE(act("BackAction")->isEnabled());
    EXPECT_FALSE(act("ForwardAction")->isEnabled());
}

TEST_F(MainFormTest, AboutShowsTheSplashUntilAClickOrEsc) {
    TInfoStart splash;  // its start-up timer runs for three seconds from now
    StartOptions options = TestStartOptions(dir.path());
    options.splash = &splash;
    form = std::make_unique<TMainForm>(options);
    form->show();
    ASSERT_TRUE(splash.Timer1.isActive());
    splash.showInFront(form.get());
    EXPECT_FALSE(splash.close());  // at start-up it refuses to close while its timer runs
    EXPECT_TRUE(splash.isVisible());

    // The About action is tried once for each way of dismissing the splash. hide() resets it
    // first, so each round starts with the splash closed.
    const struct {
        const char* how;
        std::function<void()> dismiss;
    } ways[] = {
        {"click", [&] { QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(100, 100)); }},
        {"Esc", [&] { QTest::keyClick(&splash, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        splash.hide();
        act("About1")->trigger();
        EXPECT_TRUE(splash.isVisible()) << way.how;
        way.dismiss();
        EXPECT_FALSE(splash.isVisible()) << way.how;
    }
}

TEST_F(MainFormTest, ASecondStartRaisesTheWindowAsItWas) {
    TMainForm& f = open();
    // Each row gives the state before RaiseWindow and the state expected after. A minimized window
    // that was maximized comes back maximized, and a normal window stays normal.
    const struct {
        Qt::WindowStates before;
        Qt::WindowStates after;
    } cases[] = {
        {Qt::WindowMaximized, Qt::WindowMaximized},
        {Qt::WindowMaximized | Qt::WindowMinimized, Qt::WindowMaximized},
        {Qt::WindowNoState, Qt::WindowNoState},
    };
    for (const auto& c : cases) {
        f.setWindowState(c.before);
        f.show();
        RaiseWindow(&f);
        // WindowActive is masked off so whether the window has focus does not affect the
        // comparison.
        EXPECT_EQ(f.windowState() & ~Qt::WindowActive, c.after) << int(c.before);
        EXPECT_TRUE(f.isVisible());
    }
}

/*
 * GUI tests of the advertisement editor inside a full main form. Each test gets a fresh temporary
 * folder and a form started on that folder, with message boxes collected into a list instead of
 * shown, and uses the editor taken from the form. The tests check that the controls hold the
 * advertisement's values exactly, line ends and control characters included, and how the mouse
 * wheel is shared between the editor's scroll area and its boxes. They also cover line breaks
 * pasted into one-line boxes, New, Open, Save and closing, a stored password that cannot be read,
 * the pick-list add and delete buttons, and the picture choosers.
 */
#include "GuiTestMain.h"
#include "advert/AdEditorWidget.h"
#include "app/TMainForm.h"
#include "core/Cp1251.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Position of the named control's value in the advertisement's value list.
int field(const char* control) { return AdFieldIndex(QLatin1StringView(control)); }

class AdEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list of shown errors is emptied first, so each test sees only the errors it caused.
        shownErrors().clear();
        const StartOptions options = TestStartOptions(dir.path());
        form = std::make_unique<TMainForm>(options);
        // Message boxes are not shown; their texts go into messages for the checks.
        form->messageBox = [this](const QString& text) { messages << text; };
        editor = form->adEditor();
    }
    QString file(const char* name) const { return dir.filePath(QLatin1StringView(name)); }
    QByteArray bytes(const char* name) const {
        QByteArray b;
        readWholeFile(file(name), b);
        return b;
    }
    QComboBox* box(const char* name) const { return editor->findChild<QComboBox*>(QLatin1StringView(name)); }
    void click(const char* button) { editor->findChild<QPushButton*>(QLatin1StringView(button))->click(); }
    QStringList items(const char* name) const {
        QStringList out;
        for (int i = 0; i < box(name)->count(); ++i) out << box(name)->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    AdEditorWidget* editor = nullptr;
    QStringList messages;
};

}  // namespace

TEST_F(AdEditorTest, ControlsAreTheRecord) {
    // The editor holds 39 values, one for each field of the advertisement.
    ASSERT_EQ(editor->values().size(), 39);
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("EditPwd"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->findChild<QPlainTextEdit*>(QStringLiteral("MemoBods"))->height(), 108);
    EXPECT_EQ(editor->findChild<QPushButton*>(QStringLiteral("AddButton1"))->size(), QSize(25, 25));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label68"))->text(), QStringLiteral("Категория"));

    AdValues values = EmptyAdvertisement();
    // Values chosen to test the round trip: CR LF pairs, a no-break space, a tab and padding in a
    // one-line box, a type that is not in its pick list, and a lone CR.
    values[field("MemoBody")] = QStringLiteral("one\r\ntwo\u00A0words\r\n");
    values[field("EditTitle")] = QStringLiteral("  tab\there  ");
    values[field("EditType")] = QStringLiteral("not in the list");
    values[field("MemoNote")] = QStringLiteral("lone\rcarriage");
    editor->setValues(values);
    EXPECT_EQ(editor->values(), values);  // a lone CR stays as it came while the memo is not edited
    EXPECT_EQ(editor->value(QStringLiteral("EditType")), QStringLiteral("not in the list"));
    auto* note = editor->findChild<QPlainTextEdit*>(QStringLiteral("MemoNote"));
    // Typing one character makes the editor take the memo's own text. The lone CR therefore comes
    // back as a CR LF pair.
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, QStringLiteral("!"));
    EXPECT_EQ(editor->value(QStringLiteral("MemoNote")), QStringLiteral("lone\r\ncarriage!"));  // the box knows only line breaks
}

TEST_F(AdEditorTest, VerticalTabAndFormFeedSurviveLoadingAndSaving) {
    // Stored bytes are VT, FF, FF VT and a closing CR LF. On loading, VT becomes LF and FF becomes
    // CR, so FF VT becomes CR LF and the value reads "a\nb\rc\r\nd". Saving must map each back to
    // the same bytes.
    const QByteArray stored = "MemoBody=a\x0B" "b\x0C" "c\x0C\x0B" "d\r\n";
    writeFileSafely(file("ad.dcl"), "[DECLARE]\r\n" + stored);
    form->LoadAdvertisement(file("ad.dcl"));
    EXPECT_EQ(editor->value(QStringLiteral("MemoBody")), QStringLiteral("a\nb\rc\r\nd"));
    form->SaveAdvertisement(file("ad.dcl"));
    // On failure the message shows the whole saved file.
    EXPECT_TRUE(bytes("ad.dcl").contains(stored)) << bytes("ad.dcl").toStdString();
}

TEST_F(AdEditorTest, TheWheelScrollsTheEditorUnlessAMemoCanScroll) {
    // Two categories, so index 0 is Alpha. Every case then checks that no wheel changed that
    // choice.
    writeFileSafely(file("category.ini"), "Alpha\r\nBeta\r\n");
    editor->LoadPickLists(form->pickLists);
    box("EditCategor")->setCurrentIndex(0);
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("MemoBody"));
    // Forty lines give the memo a range to scroll.
    memo->setPlainText(QStringLiteral("line\n").repeated(40));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QScrollBar* editorBar = form->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))->verticalScrollBar();
    // The editor's bar needs room on both sides of the value 100 that every case starts from.
    ASSERT_GT(editorBar->maximum(), 100);

    // One notch (120) moves the editor's bar by 5. A wheel over a one-line box or a pick list goes
    // to the editor, not to the box, and four touchpad steps of 30 add up to one notch. A memo
    // that can still scroll in the wheel's direction takes the wheel; a memo already at its top
    // passes an upward wheel on.
    const struct {
        QWidget* target;  // where the pointer stands
        QList<int> steps;  // eighths of a degree, 120 a notch; below 0 is down
        int editorMoves;
        bool memoMoves;
        const char* what;
    } cases[] = {
        {editor->findChild<QLineEdit*>(QStringLiteral("EditTitle")), {-120}, 5, false, "one-line box, down"},
        {editor->findChild<QLineEdit*>(QStringLiteral("EditTitle")), {120, 120}, -10, false, "one-line box, two up"},
        {box("EditCategor")->lineEdit(), {-120}, 5, false, "pick list, closed"},
        {box("EditCategor"), {120}, -5, false, "pick list, its arrow"},
        {editor->findChild<QLineEdit*>(QStringLiteral("EditTitle")), {-30, -30, -30, -30}, 5, false, "touchpad steps"},
        {memo->viewport(), {-120}, 0, true, "memo that can scroll"},
        {memo->viewport(), {120}, -5, false, "memo at its top"},
    };
    for (const auto& c : cases) {
        // Every case starts from the same positions: the editor at 100 and the memo at its top.
        editorBar->setValue(100);
        memo->verticalScrollBar()->setValue(0);
        for (int step : c.steps) {
            const QPointF at(c.target->width() / 2.0, c.target->height() / 2.0);
            QWheelEvent wheel(at, c.target->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // As from the window system, so that a wheel a box ignores goes on to its parent.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            // Sent through the application, so event filters and propagation to parents take part
            // as they would for a real wheel.
            qApp->notify(c.target, &wheel);
        }
        EXPECT_EQ(editorBar->value(), 100 + c.editorMoves) << c.what;
        EXPECT_EQ(memo->verticalScrollBar()->value() > 0, c.memoMoves) << c.what;
        EXPECT_EQ(box("EditCategor")->currentText(), QStringLiteral("Alpha")) << c.what;
    }
}

TEST_F(AdEditorTest, APastedLineBreakInAOneLineBoxIsABlank) {
    form->settings.currentAdFile = file("pasted.dcl");
    for (const char* name : {"EditTitle", "EditPwd"}) {
        auto* edit = editor->findChild<QLineEdit*>(QLatin1StringView(name));
        // The clipboard holds CR LF, LF and a trailing CR, and each break becomes one blank. "one
        // two three " has 14 characters; inserted at position 1 of "<>", it gives "<one two three
        // >" with the cursor at 1 + 14 = 15.
        edit->setText(QStringLiteral("<>"));
        edit->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree\r"));
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("<one two three >")) << name;
        EXPECT_EQ(edit->cursorPosition(), 15) << name;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("Продам\nсрочно"));
    // The editable pick list's line edit joins the lines in the same way.
    box("EditType")->lineEdit()->paste();
    EXPECT_EQ(editor->value(QStringLiteral("EditType")), QStringLiteral("Продам срочно"));
    // Saving through the action must show no error and store the joined title exactly as it was
    // pasted.
    form->action(QStringLiteral("ActionSave"))->trigger();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(IniFile(file("pasted.dcl")).readString(QStringLiteral("DECLARE"), QStringLiteral("EditTitle"), {}),
              QStringLiteral("<one two three >"));
}

// What is typed reaches the advertisement at once, unsaved; what the advertisement gets is shown.
TEST_F(AdEditorTest, TypingAndTheAdvertisementGoTogether) {
    Advertisement& ad = editor->advertisement();
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("EditTitle")), QStringLiteral("Bike"));
    QTest::keyClicks(box("EditCategor")->lineEdit(), QStringLiteral("Cars"));
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("MemoBody"));
    QTest::keyClicks(memo, QStringLiteral("a"));
    // Return in the memo is stored as CR LF, as the expected "a\r\nb" shows.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_EQ(ad.value(QStringLiteral("EditTitle")), QStringLiteral("Bike"));
    EXPECT_EQ(ad.value(QStringLiteral("EditCategor")), QStringLiteral("Cars"));
    EXPECT_EQ(ad.value(QStringLiteral("MemoBody")), QStringLiteral("a\r\nb"));

    ad.setValue(field("EditPhone"), QStringLiteral("123"));
    ad.setValue(field("MemoNote"), QStringLiteral("x\ry"));
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("EditPhone"))->text(), QStringLiteral("123"));
    EXPECT_EQ(ad.value(QStringLiteral("MemoNote")), QStringLiteral("x\ry"));  // kept as set until the memo is edited
    // New empties the advertisement itself, not only the controls.
    editor->ActionNewExecute();
    EXPECT_EQ(ad.value(QStringLiteral("EditTitle")), QString());
}

TEST_F(AdEditorTest, NewOpenSaveAndClosing) {
    AdValues values = EmptyAdvertisement();
    // Every field gets a distinct value v0, v1 and so on, so any field that survives New shows up.
    for (int i = 0; i < values.size(); ++i) values[i] = QStringLiteral("v%1").arg(i);
    values[field("EditPwd")] = QStringLiteral("pw");
    editor->setValues(values);
    form->settings.currentAdFile = file("current.dcl");
    form->action(QStringLiteral("ActionSave"))->trigger();
    form->action(QStringLiteral("ActionNew"))->trigger();
    form->action(QStringLiteral("ActionSave"))->trigger();
    const IniFile saved(file("current.dcl"));
    // Read with "?" as the default, an empty result proves the key was written with no value.
    // EditRzrv3 keeps its value through New, while the title and password are cleared.
    EXPECT_EQ(saved.readString(QStringLiteral("DECLARE"), QStringLiteral("EditTitle"), QStringLiteral("?")), QString());
    EXPECT_EQ(saved.readString(QStringLiteral("DECLARE"), QStringLiteral("EditPwd"), QStringLiteral("?")), QString());
    EXPECT_EQ(saved.readString(QStringLiteral("DECLARE"), QStringLiteral("EditRzrv3"), {}), values[field("EditRzrv3")]);
    // Saving keeps the current file name as it was.
    EXPECT_EQ(form->settings.currentAdFile, file("current.dcl"));

    // Opening a name that does not exist gives an empty editor; saving creates it.
    form->chooseAdFile = [this](bool) { return file("fresh.dcl"); };
    editor->setValues(values);
    form->action(QStringLiteral("ActionOpen"))->trigger();
    EXPECT_EQ(editor->values(), EmptyAdvertisement());
    // The name that does not exist still becomes the current file, and the later Save writes
    // there.
    EXPECT_EQ(form->settings.currentAdFile, file("fresh.dcl"));
    EXPECT_FALSE(QFile::exists(file("fresh.dcl")));
    editor->setValues(values);
    form->action(QStringLiteral("ActionSave"))->trigger();
    EXPECT_TRUE(QFile::exists(file("fresh.dcl")));

    // The chooser answers only when saving, so Open is cancelled and Save As takes other.dcl as
    // the current file.
    form->chooseAdFile = [this](bool saving) { return saving ? file("other.dcl") : QString(); };
    form->action(QStringLiteral("ActionOpen"))->trigger();  // cancelled
    EXPECT_EQ(form->settings.currentAdFile, file("fresh.dcl"));
    form->action(QStringLiteral("ActionSaveAs"))->trigger();
    EXPECT_EQ(form->settings.currentAdFile, file("other.dcl"));

    values[field("EditTitle")] = QStringLiteral("changed before closing");
    editor->setValues(values);
    // Closing saves the edited values to the current file, as the read-back shows.
    form->close();
    EXPECT_EQ(IniFile(file("other.dcl")).readString(QStringLiteral("DECLARE"), QStringLiteral("EditTitle"), {}),
              QStringLiteral("changed before closing"));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(AdEditorTest, ClosingWhenTheAdvertisementCannotBeSaved) {
    // A folder that does not exist makes the save on closing fail.
    form->settings.currentAdFile = file("missing/folder/ad.dcl");
    QStringList asked;
    bool answer = false;
    // The answer decides the close: false keeps the window open, true lets it close despite the
    // failed save.
    form->askOkCancel = [&](const QString& text, const QString&) {
        asked << text;
        return answer;
    };
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(asked.size(), 1);
    // The question begins with the write error that names the file.
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Unable to write to ") + file("missing/folder/ad.dcl")));
    answer = true;
    EXPECT_TRUE(form->close());
}

TEST_F(AdEditorTest, AnUnreadablePasswordStaysInTheFile) {
    // A password in the enc1 form that the loader cannot turn back into text.
    writeFileSafely(file("foreign.dcl"), "[DECLARE]\r\nEditTitle=t\r\nEditPwd=enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n");
    form->LoadAdvertisement(file("foreign.dcl"));
    // Loading leaves the box empty and says so in the status bar.
    EXPECT_EQ(editor->value(QStringLiteral("EditPwd")), QString());
    EXPECT_TRUE(form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage().contains(QStringLiteral("password")));
    form->SaveAdvertisement(file("foreign.dcl"));
    // Saving writes the unread stored value back unchanged, so the password is not lost.
    EXPECT_TRUE(bytes("foreign.dcl").contains("EditPwd=enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"));

    // A password typed anew replaces it.
    auto* pwd = editor->findChild<QLineEdit*>(QStringLiteral("EditPwd"));
    pwd->setFocus();
    // Typing into the focused box replaces the stored value on the next save. Loading again gives
    // the typed text back.
    QTest::keyClicks(pwd, QStringLiteral("new"));
    form->SaveAdvertisement(file("foreign.dcl"));
    EXPECT_FALSE(bytes("foreign.dcl").contains("enc1:AAAAAAAA"));
    form->LoadAdvertisement(file("foreign.dcl"));
    EXPECT_EQ(editor->value(QStringLiteral("EditPwd")), QStringLiteral("new"));
}

TEST_F(AdEditorTest, PickListButtons) {
    // The category list is stored in code page 1251. No file is written for the type list, so that
    // list stays empty.
    writeFileSafely(file("category.ini"), cp1251::encode(QStringLiteral("Авто\r\nДом\r\n")));
    writeFileSafely(file("system.ini"), "Linux\r\n");
    writeFileSafely(file("interf.ini"), "English\r\n");
    box("EditCategor")->setEditText(QStringLiteral("typed"));
    editor->LoadPickLists(form->pickLists);
    EXPECT_EQ(items("EditCategor"), (QStringList{"Авто", "Дом"}));
    EXPECT_EQ(box("EditCategor")->currentText(), QStringLiteral("typed"));  // the field keeps its text
    EXPECT_EQ(items("EditSystem"), QStringList{"Linux"});
    EXPECT_EQ(items("EditInterf"), QStringList{"English"});
    EXPECT_TRUE(items("EditType").isEmpty());

    // Add: blank does nothing; a duplicate in another letter case is refused; else sorted in and saved.
    box("EditCategor")->setEditText(QStringLiteral("   "));
    click("AddButton1");
    EXPECT_EQ(items("EditCategor").size(), 2);
    EXPECT_TRUE(messages.isEmpty());
    // "авто" differs from "Авто" only in letter case and is still refused with a message.
    box("EditCategor")->setEditText(QStringLiteral("авто"));
    click("AddButton1");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Уже есть в списке!")});
    form->texts.load(IniFile(QString()));  // defaults
    box("EditSystem")->setEditText(QStringLiteral("LINUX"));
    click("AddButton3");
    // With the default texts, the refusal shows the msgIsList text of section MESSAGE, here for
    // the system list as well.
    EXPECT_EQ(messages.last(), form->texts.text(QStringLiteral("MESSAGE"), QStringLiteral("msgIsList")));
    box("EditCategor")->setEditText(QStringLiteral(" Баня "));
    click("AddButton1");
    EXPECT_EQ(items("EditCategor"), (QStringList{" Баня ", "Авто", "Дом"}));  // a blank sorts first
    // The file is rewritten at once in the list's order, in code page 1251, with CR LF after each
    // item.
    EXPECT_EQ(bytes("category.ini"), cp1251::encode(QStringLiteral(" Баня \r\nАвто\r\nДом\r\n")));

    // Delete: a typed text deletes nothing (the file is rewritten as it was); a selected entry goes.
    box("EditCategor")->setEditText(QStringLiteral("Дом typed"));
    click("DelButton1");
    EXPECT_EQ(items("EditCategor").size(), 3);
    EXPECT_EQ(bytes("category.ini"), cp1251::encode(QStringLiteral(" Баня \r\nАвто\r\nДом\r\n")));
    // Index 1 is Авто in the sorted list.
    box("EditCategor")->setCurrentIndex(1);
    click("DelButton1");
    EXPECT_EQ(items("EditCategor"), (QStringList{" Баня ", "Дом"}));
    EXPECT_EQ(bytes("category.ini"), cp1251::encode(QStringLiteral(" Баня \r\nДом\r\n")));

    // A write that fails is shown; the list keeps the change.
    form->pickLists.type = file("gone/type.ini");
    editor->LoadPickLists(form->pickLists);
    box("EditType")->setEditText(QStringLiteral("Продам"));
    click("AddButton2");
    EXPECT_EQ(items("EditType"), QStringList{"Продам"});
    // The error names the file that could not be written.
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Unable to write to ") + file("gone/type.ini")});
}

TEST_F(AdEditorTest, PictureChoosers) {
    writeFileSafely(file("photo.jpg"), "jpg");
    QString offeredFilter;
    // The chooser records the filter it is offered and answers with a picture that exists.
    editor->chooseFile = [&](const QString& filter) {
        offeredFilter = filter;
        return file("photo.jpg");
    };
    click("AddScrButton");
    EXPECT_EQ(editor->value(QStringLiteral("EditURLSCR")), file("photo.jpg"));
    // JPG comes first in the offered filter, then GIF.
    EXPECT_TRUE(offeredFilter.startsWith(QStringLiteral("Файлы JPG (*.jpg);;Файлы GIF (*.gif)")));
    editor->chooseFile = [&](const QString&) { return file("not-there.jpg"); };
    click("AddFotoButton");
    // A chosen file that does not exist leaves the photo field empty.
    EXPECT_EQ(editor->value(QStringLiteral("EditFoto")), QString());
}

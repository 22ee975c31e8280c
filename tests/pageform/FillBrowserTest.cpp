/*
 * Exercises the page-form writers (SetControlValue, CheckRadioByValue, WriteValueByName,
 * ClickSubmit) against a real WebBrowser that loads fixed HTML from a local TestServer. The
 * fixture loads /fill before each test and waits for the load signals. It then reads results back
 * in two ways: through the page's control list by exact name, and through eval(), which runs
 * script in the page to see checked radios, the click log and the change counter. The last test
 * drives the main window instead: a board record names the controls, the advertisement editor
 * supplies the values, and the fill action writes them.
 */
#include "GuiTestMain.h"
#include "TestServer.h"
#include "advert/AdEditorWidget.h"
#include "app/TMainForm.h"
#include "core/SafeFile.h"
#include "pageform/FieldList.h"
#include "pageform/ValueWriters.h"
#include "pageform/WebBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both forms hold a "title" and a "send" control, so writes and clicks by name reach two controls.
// Form f1 refuses to submit unless window.allowSubmit is true, and f2 always refuses, so clicks
// stay on the page. The script logs each click target by name, else value, else trimmed text, in
// the capture phase, and counts change events.
const QByteArray kPage =
    "<html><body>"
    "<form name='f1' action='/posted' method='post' enctype='multipart/form-data' onsubmit='return window.allowSubmit === true'>"
    "<input name='title'><textarea name='body'></textarea>"
    "<select name='city'><option value='msk'>Москва</option><option value='spb'>Санкт-Петербург</option></select>"
    "<input type='radio' name='kind' value='Продам'><input type='radio' name='kind' value='Куплю'>"
    "<input type='radio' name='kind' value='Сдам'><input type='radio' name='kind' value='Сниму'>"
    "<input type='radio' name='kind' value='Обменяю'>"
    "<input type='checkbox' name='agree'><input type='hidden' name='h' value='x'>"
    "<input type='email' name='mail'><input type='file' name='photo'><input name='Title'>"
    "<input type='submit' name='send' value='Отправить'>"
    "</form>"
    "<form name='f2' onsubmit='return false'><input name='title'><button type='button' name='plain'>b</button>"
    "<input type='submit' value='Submit'><input type='button' name='send' value='x'>"
    "<button type='submit'>\n Войти </button><input type='image' name='img' alt='Картинка' src='data:image/gif;base64,R0lGODlhAQABAAAAACw='>"
    "<input type='radio' value='Да'><input type='radio' value='Нет'></form>"
    "<script>window.clicks = []; window.changes = 0;"
    "document.addEventListener('click', function(e) {"
    " window.clicks.push(e.target.name || e.target.value || e.target.textContent.trim()); }, true);"
    "document.addEventListener('change', function() { window.changes++; }, true);</script>"
    "</body></html>";

// Unknown paths get status 404. /odd holds names with a quote, square brackets and a Cyrillic name
// containing a space.
TestResponse route(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/fill")) r.body = kPage;
    else if (path == QLatin1StringView("/posted")) r.body = "<html><body>thanks</body></html>";
    else if (path == QLatin1StringView("/none")) r.body = "<html><body>no form</body></html>";
    else if (path == QLatin1StringView("/who"))  // one choice written as a board stores it, blanks to 40 characters
        r.body = "<html><body><form><input type='radio' name='who' value='ivan'>"
                 "<input type='radio' name='who' value='ivan                                    '></form></body></html>";
    else if (path == QLatin1StringView("/odd"))
        r.body = "<html><body><form><input name='a\"b'><input name='x[1]'><input name='имя поля'><textarea name='big'></textarea>"
                 "</form></body></html>";
    else r.status = 404;
    return r;
}

// Runs a script in the page's own world and returns its value.
QVariant eval(WebBrowser& browser, const QString& script) {
    QVariant result;
    // The nested loop blocks until the asynchronous script callback quits it, which keeps the
    // by-reference capture of result and loop valid; if the callback never runs, exec() does not
    // return.
    QEventLoop loop;
    browser.page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        loop.quit();
    });
    loop.exec();
    return result;
}

}  // namespace

class FillBrowserTest : public ::testing::Test {
protected:
    // Each test starts on /fill; tests that need another page call load() again.
    void SetUp() override { load(QStringLiteral("/fill")); }
    void load(const QString& path) {
        // The spy exists before Navigate, so no signal emitted during the load is missed.
        QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
        browser.Navigate(server.url(path));
        // Waits until DownloadComplete has fired at least twice, giving up after 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 2; }, 20000));
    }
    QStringList values(const QString& name) {
        // Collects the Value of every listed row whose name matches exactly, including letter
        // case, in list order; "title" appears in both forms and so yields two entries.
        QStringList out;
        for (const FieldRow& r : browser.document().Controls().rows)
            if (r.Name == name) out << r.Value;
        return out;
    }
    FieldRow row(const QString& name) {
        // Returns the first row with that name, or a default FieldRow when none matches.
        for (const FieldRow& r : browser.document().Controls().rows)
            if (r.Name == name) return r;
        return {};
    }
    // Declared before browser, so the server is constructed first and exists when load() runs in
    // SetUp.
    TestServer server{route};
    WebBrowser browser;
    QStringList notes;
    // Collects each message a writer reports, so tests can check both that messages appeared and
    // their exact text.
    Notify notify = [this](const QString& t) { notes << t; };
};

TEST_F(FillBrowserTest, WritersByType) {
    Page& page = browser.document();
    // Leading blanks and the trailing CR LF are dropped before writing; the value lands in both
    // forms' "title".
    EXPECT_TRUE(SetControlValue(page, QStringLiteral("title"), QStringLiteral("text"), {}, QStringLiteral("  Привет, «мир»\r\n"), notify));
    EXPECT_EQ(values(QStringLiteral("title")), (QStringList{"Привет, «мир»", "Привет, «мир»"}));  // both forms, trimmed
    EXPECT_EQ(values(QStringLiteral("Title")), QStringList{""});  // another letter case is another name
    // A text area given only blanks and a line break returns false, because nothing is left after
    // trimming.
    EXPECT_FALSE(SetControlValue(page, QStringLiteral("body"), QStringLiteral("textarea"), {}, QStringLiteral(" \r\n"), notify));
    EXPECT_TRUE(SetControlValue(page, QStringLiteral("mail"), QStringLiteral("email"), {}, QStringLiteral("a@b.example"), notify));
    // Checkbox and hidden controls are refused; the hidden field keeps its page value "x".
    EXPECT_FALSE(SetControlValue(page, QStringLiteral("agree"), QStringLiteral("checkbox"), {}, QStringLiteral("1"), notify));
    EXPECT_FALSE(SetControlValue(page, QStringLiteral("h"), QStringLiteral("hidden"), {}, QStringLiteral("y"), notify));
    EXPECT_EQ(values(QStringLiteral("h")), QStringList{"x"});

    const FieldRow city = row(QStringLiteral("city"));
    // A list is chosen by the option's caption, and the stored value becomes that option's value,
    // here "spb".
    EXPECT_TRUE(SetControlValue(page, city.Name, city.Type, city.innerHTML, QStringLiteral("Санкт-Петербург"), notify));
    EXPECT_EQ(values(QStringLiteral("city")), QStringList{"spb"});
    // An unknown caption returns false and leaves the earlier choice in place.
    EXPECT_FALSE(SetControlValue(page, city.Name, city.Type, city.innerHTML, QStringLiteral("Казань"), notify));
    EXPECT_EQ(values(QStringLiteral("city")), QStringList{"spb"});

    // The radio group: compared untrimmed; each row of the group runs the writer again.
    EXPECT_FALSE(SetControlValue(page, QStringLiteral("kind"), QStringLiteral("radio"), {}, QStringLiteral(" Куплю"), notify));
    // Five calls, one per radio row in the group, and each returns true.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SetControlValue(page, QStringLiteral("kind"), QStringLiteral("radio"), {}, QStringLiteral("Куплю"), notify));
    EXPECT_EQ(eval(browser, QStringLiteral("document.querySelector('input[name=kind]:checked').value")).toString(),
              QStringLiteral("Куплю"));
    // At least four change events show that the page saw the writes.
    EXPECT_GE(eval(browser, QStringLiteral("window.changes")).toInt(), 4);  // the page saw the writes
    EXPECT_TRUE(notes.isEmpty());

    // Radio buttons without a name belong to the empty name.
    EXPECT_TRUE(CheckRadioByValue(page, QString(), QStringLiteral("Нет"), notify));
    EXPECT_EQ(eval(browser, QStringLiteral("document.querySelector('input[type=radio]:not([name]):checked').value")).toString(),
              QStringLiteral("Нет"));

    // /none has no form. CheckRadioByValue reports "<FORM> is not here" exactly once, while
    // WriteValueByName fails without adding a note.
    load(QStringLiteral("/none"));
    EXPECT_FALSE(CheckRadioByValue(browser.document(), QStringLiteral("kind"), QStringLiteral("Куплю"), notify));
    EXPECT_EQ(notes, QStringList{QStringLiteral("<FORM> is not here")});
    EXPECT_FALSE(WriteValueByName(browser.document(), QStringLiteral("title"), QStringLiteral("x")));
}

TEST_F(FillBrowserTest, SubmitControls) {
    // nothingPressed is what ClickSubmit must return; clicked is the page's click log afterwards,
    // in order.
    const struct {
        const char* name;
        bool nothingPressed;
        QStringList clicked;
    } cases[] = {
        {"send", false, {"send", "send"}},   // by name, in both forms, in document order
        {"submit", false, {"Submit"}},       // by caption, the control's side lowered
        {"Submit", true, {}},
        {"Отправить", false, {"send"}},
        {"отправить", true, {}},
        {"plain", false, {"plain"}},         // a plain button by its name
        {"Войти", false, {"Войти"}},         // a <button> without a value: its text, trimmed
        {"img", false, {"img"}},             // an image button, which the control list leaves out
        {"Картинка", false, {"img"}},        // ... and by its alternative text
        {"  ", true, {}},
    };
    for (const auto& c : cases) {
        // Reloading before each case empties window.clicks and restores every control.
        load(QStringLiteral("/fill"));
        // ClickSubmit returns true when no control was pressed.
        EXPECT_EQ(ClickSubmit(browser.document(), QString::fromUtf8(c.name)), c.nothingPressed) << c.name;
        EXPECT_EQ(eval(browser, QStringLiteral("window.clicks")).toStringList(), c.clicked) << c.name;
    }
    load(QStringLiteral("/none"));
    // With no form on the page, nothing is pressed and the result is true.
    EXPECT_TRUE(ClickSubmit(browser.document(), QStringLiteral("send")));
}

TEST_F(FillBrowserTest, APhotoIsUploadedWithTheForm) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("фото.png"));
    // The content is an 8-byte header followed by 3000 filler bytes, and the posted body must
    // contain all of it.
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x42');
    writeFileSafely(photo, bytes);
    Page& page = browser.document();
    // A path to a file that does not exist returns false; the existing photo returns true.
    EXPECT_FALSE(SetControlValue(page, QStringLiteral("photo"), QStringLiteral("file"), {}, dir.filePath(QStringLiteral("none.png")), notify));
    EXPECT_TRUE(SetControlValue(page, QStringLiteral("photo"), QStringLiteral("file"), {}, photo, notify));
    SetControlValue(page, QStringLiteral("title"), QStringLiteral("text"), {}, QStringLiteral("С фото"), notify);
    // Without this flag, f1's onsubmit returns false and nothing is posted.
    eval(browser, QStringLiteral("window.allowSubmit = true"));
    QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
    // False means a control was pressed; the two signals that follow come from the navigation to
    // /posted.
    EXPECT_FALSE(ClickSubmit(page, QStringLiteral("Отправить")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 2; }, 20000));
    const QList<QByteArray> bodies = server.bodies();
    ASSERT_FALSE(bodies.isEmpty());
    // The last request body received by the server is the multipart post. It must hold the file
    // bytes, the "photo" part and the UTF-8 title.
    const QByteArray posted = bodies.last();
    EXPECT_TRUE(posted.contains(bytes));
    EXPECT_TRUE(posted.contains("name=\"photo\""));
    EXPECT_TRUE(posted.contains(QStringLiteral("С фото").toUtf8()));
}

TEST_F(FillBrowserTest, OddNamesHugeValuesAndVanishingForms) {
    load(QStringLiteral("/odd"));
    Page& page = browser.document();
    // Each name holds a character that matters in selectors or scripts. The value mixes both quote
    // kinds, a backslash and "</script>", and must read back unchanged.
    for (const char* name : {"a\"b", "x[1]", "имя поля"}) {
        EXPECT_TRUE(WriteValueByName(page, QString::fromUtf8(name), QStringLiteral("значение 'в' \"кавычках\" \\ </script>")))
            << name;
        EXPECT_EQ(values(QString::fromUtf8(name)), QStringList{QStringLiteral("значение 'в' \"кавычках\" \\ </script>")});
    }
    // A value of 1,048,576 characters must also read back whole.
    const QString huge(1024 * 1024, u'ж');
    EXPECT_TRUE(WriteValueByName(page, QStringLiteral("big"), huge));
    EXPECT_EQ(values(QStringLiteral("big")), QStringList{huge});

    // The page drops its form between the listing and the write.
    const FieldRow big = row(QStringLiteral("big"));
    // The row was read before the form was removed. The write with the stale row then returns
    // false, and ClickSubmit finds nothing to press.
    eval(browser, QStringLiteral("document.forms[0].remove()"));
    EXPECT_FALSE(SetControlValue(page, big.Name, big.Type, big.innerHTML, QStringLiteral("x"), notify));
    EXPECT_TRUE(ClickSubmit(page, QStringLiteral("send")));
}

TEST(FillFromTheWindow, TheBoardRecordNamesTheControls) {
    QTemporaryDir dir;
    // The server is created before the main form, so the URL typed below can be served.
    TestServer server(route);
    const StartOptions options = TestStartOptions(dir.path());
    TMainForm form(options);
    QCoreApplication::processEvents();
    DbfTable& t = form.boards().Table1;
    t.Append();
    // FTITLE names the "title" control, while FNAME and FFIRM both name "body", so only one of
    // their values can remain there.
    t.SetAsString(t.FieldByName(QStringLiteral("FTITLE")), QStringLiteral("title"));
    t.SetAsString(t.FieldByName(QStringLiteral("FNAME")), QStringLiteral("body"));
    t.SetAsString(t.FieldByName(QStringLiteral("FFIRM")), QStringLiteral("body"));
    t.Post();
    AdValues ad = EmptyAdvertisement();
    ad[AdFieldIndex(QStringLiteral("EditTitle"))] = QStringLiteral("Продам велосипед");
    ad[AdFieldIndex(QStringLiteral("EditName"))] = QStringLiteral("Иван");
    ad[AdFieldIndex(QStringLiteral("EditFirm"))] = QStringLiteral("ООО");
    form.adEditor()->setValues(ad);

    QSignalSpy done(form.browser(), &WebBrowser::DownloadComplete);
    // The address is typed into the URLs combo box, and FindAddress navigates to it.
    form.findChild<QComboBox*>(QStringLiteral("URLs"))->setEditText(server.url(QStringLiteral("/fill")));
    form.FindAddress();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 2; }, 20000));
    QTest::qWait(200);
    // The flag is cleared so that the check after the action proves the action set it.
    form.flags.AnyFieldFilled = false;
    form.action(QStringLiteral("ActionFilltxt"))->trigger();
    EXPECT_TRUE(form.flags.AnyFieldFilled);
    const auto rows = form.browser()->document().Controls().rows;
    // rows[0] and rows[1] are the title and body of form f1, the first in document order.
    EXPECT_EQ(rows[0].Value, QStringLiteral("Продам велосипед"));
    EXPECT_EQ(rows[1].Value, QStringLiteral("Иван"));  // FNAME comes before FFIRM

    // The board's own login is written as stored, with the blanks that fill its field.
    t.Edit();
    // FLOGIN names the radio group "who", and LOGIN holds the login the board uses.
    t.SetAsString(t.FieldByName(QStringLiteral("FLOGIN")), QStringLiteral("who"));
    t.SetAsString(t.FieldByName(QStringLiteral("LOGIN")), QStringLiteral("ivan"));
    t.Post();
    QSignalSpy whoDone(form.browser(), &WebBrowser::DownloadComplete);
    form.findChild<QComboBox*>(QStringLiteral("URLs"))->setEditText(server.url(QStringLiteral("/who")));
    form.FindAddress();
    ASSERT_TRUE(QTest::qWaitFor([&] { return whoDone.count() >= 2; }, 20000));
    QTest::qWait(200);
    form.action(QStringLiteral("ActionFilltxt"))->trigger();
    EXPECT_TRUE(form.flags.StepResult);
    // Only the second radio, whose value carries trailing blanks, is checked, so the value was
    // compared exactly as stored and not trimmed.
    EXPECT_EQ(eval(*form.browser(), QStringLiteral("[...document.forms[0].who].map(r => r.checked).join()")).toString(),
              QStringLiteral("false,true"));
}

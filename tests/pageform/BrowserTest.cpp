/*
 * Exercises WebBrowser against a local TestServer whose responses come from `pages`, and TMainForm
 * built on top of it. Each test navigates, waits on DownloadComplete, which these tests expect
 * twice per navigation, and then reads the document through ReadFormFields, FormCount or
 * MarkupText, or sends it drag and drop events. Questions a page raises go to an
 * AnsweringQuestions object that records their text in `said`. MainFormBrowserTest drives the
 * whole form instead: its address box, history actions and print action, with TestStartOptions
 * pointing it at a temporary folder.
 */
#include "GuiTestMain.h"
#include "TestServer.h"
#include "app/TMainForm.h"
#include "core/AppError.h"
#include "core/SafeFile.h"
#include "boards/dbf/DbfTable.h"
#include "pageform/FieldDrag.h"
#include "pageform/FieldList.h"
#include "pageform/PageQuestions.h"
#include "pageform/ValueWriters.h"
#include "pageform/WebBrowser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The first form holds a named text box, a password box and a textarea. The input between the
// forms belongs to no form and is not expected in the field list. The second form adds a nameless
// input, a select and a submit, which makes six rows in all.
const QByteArray kTwoForms =
    "<html><body>"
    "<form name='a'><input name='title' value='T'><input type='password' name='pwd'><textarea name='body'>B</textarea></form>"
    "<p>between</p><input name='outside'>"
    "<form><input value='no name'><select name='cat'><option value='1'>One</option><option>Two</option></select>"
    "<input type='submit' name='go' value='Send'></form>"
    "</body></html>";

// Maps each request path to a canned response, and any unmatched path gets 404, which "/missing"
// relies on. Paths starting with "/p" that no earlier branch matched get a page titled with the
// path. "/drop" gives the body no margin and places its controls absolutely: the text box at y
// 0–30, the textarea at y 50–90 and the checkbox at y 100–130, so drops can hit each one by view
// coordinates.
TestResponse pages(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/forms")) r.body = kTwoForms;
    else if (path == QLatin1StringView("/none"))
        r.body = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><!-- by hand --><html><body>no forms\nhere</body></html>";
    else if (path == QLatin1StringView("/clobber"))
        r.body = "<html><body><img name='firstChild'><form name='forms'><input name='length'><input name='elements'><input name='item'></form>"
                 "<script>Array.prototype.map = function(){ throw 'no'; }; Object.defineProperty(document, 'forms', {get(){ throw 'x'; }});"
                 "</script></body></html>";
    else if (path == QLatin1StringView("/busy"))
        r.body = "<html><body><form><input name='x'></form><script>setTimeout(function(){ for(;;){} }, 50);</script></body></html>";
    else if (path == QLatin1StringView("/slow")) r.delayMs = 3000, r.body = "<html><body>slow</body></html>";
    else if (path == QLatin1StringView("/members"))
        r.status = 401, r.headers["WWW-Authenticate"] = "Basic realm=\"members\"", r.body = "<html><body>who are you?</body></html>";
    else if (path.startsWith(QLatin1StringView("/p"))) r.body = "<html><head><title>" + path.toUtf8() + "</title></head><body>page</body></html>";
    else if (path == QLatin1StringView("/asks"))
        r.body = "<html><body><form method='post' action='/thanks' onsubmit=\"return confirm('Отправить?')\">"
                 "<input name='t' value='x'><input type='submit' name='send'></form></body></html>";
    else if (path == QLatin1StringView("/drop"))
        r.body = "<html><body style='margin:0'><form>"
                 "<input name='t' style='position:absolute;left:0;top:0;width:200px;height:30px'>"
                 "<textarea name='b' style='position:absolute;left:0;top:50px;width:200px;height:40px'></textarea>"
                 "<input type='checkbox' name='c' value='on' style='position:absolute;left:0;top:100px;width:30px;height:30px'>"
                 "</form></body></html>";
    else if (path == QLatin1StringView("/thanks")) r.body = "<html><body>thanks</body></html>";
    else if (path == QLatin1StringView("/binary")) r.contentType = "application/octet-stream", r.body = QByteArray(4096, '\x01');
    else r.status = 404;
    return r;
}

// Processes events until the spy holds at least `count` signals. It returns false if `ms` runs out
// first, so callers wrap it in ASSERT_TRUE.
bool waitForCompletions(QSignalSpy& spy, int count, int ms = 20000) {
    return QTest::qWaitFor([&] { return spy.count() >= count; }, ms);
}

}  // namespace

class BrowserTest : public ::testing::Test {
protected:
    // The spy is made before Navigate so that no early completion is missed. The default of two
    // matches the two DownloadComplete signals each navigation gives.
    void load(const QString& path, int completions = 2) {
        QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
        browser.Navigate(server.url(path));
        ASSERT_TRUE(waitForCompletions(done, completions)) << path.toStdString();
    }
    // Installs the recording answerer before each test, so a page's question ends up as text in
    // `said`.
    void SetUp() override { browser.setQuestions(&nobody); }
    TestServer server{pages};
    WebBrowser browser;
    QStringList said;
    AnsweringQuestions nobody{[this](const QString& text) { said << text; }};
};

// ReadFormFields lists only controls inside forms, in document order, with an empty Name for the
// nameless input. The textarea's innerHTML equals its value.
TEST_F(BrowserTest, FieldListOfTwoForms) {
    load(QStringLiteral("/forms"));
    EXPECT_EQ(browser.document().FormCount(), 2);
    const auto rows = ReadFormFields(browser.document());
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 6);
    EXPECT_EQ((*rows)[0], (FieldRow{"title", "text", "INPUT", "T", ""}));
    EXPECT_EQ((*rows)[1].Type, QStringLiteral("password"));
    EXPECT_EQ((*rows)[2], (FieldRow{"body", "textarea", "TEXTAREA", "B", "B"}));
    EXPECT_EQ((*rows)[3], (FieldRow{"", "text", "INPUT", "no name", ""}));  // no name is made up
    EXPECT_EQ((*rows)[4].Type, QStringLiteral("select-one"));
    EXPECT_TRUE((*rows)[4].innerHTML.contains(QStringLiteral("<option value=\"1\">One</option>")));
    EXPECT_EQ((*rows)[5].Type, QStringLiteral("submit"));
    EXPECT_EQ(browser.ReadyState(), 4);
    EXPECT_EQ(browser.LocationURL(), server.url(QStringLiteral("/forms")));

    load(QStringLiteral("/none"));
    EXPECT_EQ(browser.document().FormCount(), 0);
    // A page without forms gives no value at all, not an empty list. MarkupText keeps the doctype
    // and the comment before the root, and includes the empty head the parser inserts.
    EXPECT_FALSE(ReadFormFields(browser.document()).has_value());
    // The document as it stands, with what comes before its root.
    EXPECT_EQ(browser.document().MarkupText(),
              QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><!-- by hand --><html><head></head><body>no forms\nhere</body></html>"));
}

// The page names elements after DOM properties (firstChild, forms, length, elements, item). Its
// script also replaces Array.prototype.map and makes document.forms throw. The field list must
// still give the form's three inputs in order.
TEST_F(BrowserTest, PagesCannotHideTheirControls) {
    load(QStringLiteral("/clobber"));
    const auto rows = ReadFormFields(browser.document());
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ((*rows)[0].Name, QStringLiteral("length"));
    EXPECT_EQ((*rows)[2].Name, QStringLiteral("item"));
    EXPECT_TRUE(browser.document().MarkupText().startsWith(QStringLiteral("<html><head></head><body><img name=\"firstChild\">")));
}

// The page's timer starts an endless loop 50 ms after load, so once the 1.5 s call timeout passes,
// each page call throws AppError. ReadFormFields reports this as no value rather than throwing.
TEST_F(BrowserTest, AHungPageTimesOutAndTheProgramGoesOn) {
    browser.setCallTimeout(1500);
    load(QStringLiteral("/busy"));
    QTest::qWait(1500);  // the page's script now loops for ever
    EXPECT_THROW(browser.document().FormCount(), AppError);
    EXPECT_THROW(browser.document().MarkupText(), AppError);
    EXPECT_FALSE(ReadFormFields(browser.document()).has_value());
    // Another site gets a renderer of its own and works.
    QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
    // Built by hand from the server's port with the host localhost, and the load must finish even
    // though the earlier page still loops.
    browser.Navigate(QStringLiteral("http://localhost:%1/forms").arg(server.port()));
    ASSERT_TRUE(waitForCompletions(done, 2));
    EXPECT_EQ(browser.document().FormCount(), 2);
}

TEST_F(BrowserTest, TwoCompletionsPerNavigationAndNoneFromAReplacedOne) {
    QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
    browser.Navigate(server.url(QStringLiteral("/p1")));
    ASSERT_TRUE(waitForCompletions(done, 2));
    // Waits longer so that any late third completion would be counted.
    QTest::qWait(300);
    EXPECT_EQ(done.count(), 2);

    done.clear();
    // "/slow" answers after 3000 ms. Replacing it after 200 ms must give only /p2's two
    // completions, even once the slow answer has had time to arrive.
    browser.Navigate(server.url(QStringLiteral("/slow")));
    QTest::qWait(200);
    browser.Navigate(server.url(QStringLiteral("/p2")));
    ASSERT_TRUE(waitForCompletions(done, 2));
    QTest::qWait(3500);  // the slow page's answer would have come by now
    EXPECT_EQ(done.count(), 2);
    EXPECT_EQ(browser.LocationURL(), server.url(QStringLiteral("/p2")));

    done.clear();
    // An octet-stream response is refused as a download. The refusal is told to the answerer as
    // "<address>: download of \"binary\" refused", and the navigation still completes twice.
    browser.Navigate(server.url(QStringLiteral("/binary")));  // no page to show: still completes
    EXPECT_TRUE(waitForCompletions(done, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 5000));
    EXPECT_EQ(said, QStringList{server.url(QStringLiteral("/binary")) + QStringLiteral(": download of \"binary\" refused")});

    // An address the engine cannot open is a failed navigation with its two completions.
    done.clear();
    // The space makes the host unusable for the engine.
    browser.Navigate(QStringLiteral("http://exa mple.example/"));
    ASSERT_TRUE(waitForCompletions(done, 2));
    // The first argument of DownloadComplete is the navigation number, which must be the current
    // one, not a stale one.
    EXPECT_EQ(done[0][0].toInt(), browser.navigationNumber());
    EXPECT_EQ(browser.LocationURL(), QStringLiteral("about:blank"));

    // The same address again while it loads: the first load is stopped, only the second completes.
    done.clear();
    // Navigating to the same slow address twice: both completions carry the latest navigation
    // number, and no extra one arrives within 500 ms.
    browser.Navigate(server.url(QStringLiteral("/slow")));
    QTest::qWait(200);
    browser.Navigate(server.url(QStringLiteral("/slow")));
    ASSERT_TRUE(waitForCompletions(done, 2, 20000));
    QTest::qWait(500);
    EXPECT_EQ(done.count(), 2);
    for (const QList<QVariant>& completion : done) EXPECT_EQ(completion[0].toInt(), browser.navigationNumber());

    // A third address while the second waits for the first to stop: only the third is loaded.
    done.clear();
    // Two navigations in a row while the slow load is being stopped: /p4 is skipped and only /p5
    // loads and completes.
    browser.Navigate(server.url(QStringLiteral("/slow")));
    QTest::qWait(200);
    browser.Navigate(server.url(QStringLiteral("/p4")));
    browser.Navigate(server.url(QStringLiteral("/p5")));
    ASSERT_TRUE(waitForCompletions(done, 2));
    QTest::qWait(500);
    EXPECT_EQ(done.count(), 2);
    EXPECT_EQ(browser.LocationURL(), server.url(QStringLiteral("/p5")));
}

// "/members" answers 401 with a Basic realm, and the recording answerer gives no login.
// PageRefused then carries the navigation number and a message, and `said` names the realm.
TEST_F(BrowserTest, ALoginThatNobodyGivesRefusesThePageAndSaysSo) {
    QSignalSpy refused(&browser, &WebBrowser::PageRefused);
    load(QStringLiteral("/members"));  // the refusal page still completes
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() > 0; }, 5000)) << said.join(u'\n').toStdString();
    EXPECT_EQ(refused[0][0].toInt(), browser.navigationNumber());
    EXPECT_EQ(refused[0][1].toString(), QStringLiteral("сайт требует входа"));
    EXPECT_EQ(said, QStringList{server.url(QStringLiteral("/members")) + QStringLiteral(": login for \"members\" asked: refused")});
}

namespace {
// A person who takes their time over the page's question.
class SlowPerson : public AnsweringQuestions {
public:
    // Hands the base an answer function that does nothing, so this person's record is only
    // `asked`.
    SlowPerson() : AnsweringQuestions([](const QString&) {}) {}
    // Records "address | text", then processes events for 1.6 s before accepting, which is longer
    // than the 1 s call timeout the test sets.
    bool confirm(const QString& address, const QString& text) override {
        asked << address + QStringLiteral(" | ") + text;
        QTest::qWait(1600);
        return true;
    }
    QStringList asked;
};
}  // namespace

// Clicking submit runs the page's onsubmit confirm. The slow answer must not make ClickSubmit time
// out, and the form must be posted exactly once, as counted in the server's recorded request
// bodies.
TEST_F(BrowserTest, APageCallDoesNotRunOutOfTimeWhileThePageAsks) {
    SlowPerson person;
    browser.setQuestions(&person);
    // Declared after `person`, so it runs before `person` is destroyed and the browser never keeps
    // a pointer to it.
    const auto restore = qScopeGuard([this] { browser.setQuestions(&nobody); });
    browser.setCallTimeout(1000);
    load(QStringLiteral("/asks"));
    QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
    EXPECT_FALSE(ClickSubmit(browser.document(), QStringLiteral("send")));  // clicked, no time-out
    ASSERT_TRUE(waitForCompletions(done, 2));
    EXPECT_EQ(person.asked, QStringList{server.url(QStringLiteral("/asks")) + QStringLiteral(" | Отправить?")});
    const QList<QByteArray> bodies = server.bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), QByteArray("t=x&send=Submit")), 1);  // posted once
}

// The handler processes events twice: by waiting and through a page call. Depth counts how deeply
// handlers nest. If the second completion were delivered inside the first handler, depth would
// reach 2, so `deepest` must stay 1.
TEST_F(BrowserTest, EventsWaitWhileAHandlerRuns) {
    int depth = 0, deepest = 0, completions = 0;
    QObject::connect(&browser, &WebBrowser::DownloadComplete, [&] {
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } inside{++depth};
        deepest = std::max(deepest, depth);
        ++completions;
        QTest::qWait(100);                // the browser works meanwhile
        browser.document().FormCount();  // and a page call lets it work too (at the commit it may fail)
    });
    browser.Navigate(server.url(QStringLiteral("/forms")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions >= 2; }, 20000));
    EXPECT_EQ(deepest, 1);
}

class MainFormBrowserTest : public ::testing::Test {
protected:
    // Clears the shown errors so the final check sees only this test's errors, then builds the
    // form on the temporary folder.
    void SetUp() override {
        shownErrors().clear();
        const StartOptions options = TestStartOptions(dir.path());
        form = std::make_unique<TMainForm>(options);
    }
    // Types the address into the URLs box and calls FindAddress as Enter would, then waits for
    // both completions.
    void open(const QString& address) {
        QCoreApplication::processEvents();  // the start message first, as during the splash wait
        QSignalSpy done(form->browser(), &WebBrowser::DownloadComplete);
        form->findChild<QComboBox*>(QStringLiteral("URLs"))->setEditText(address);
        form->FindAddress();
        ASSERT_TRUE(waitForCompletions(done, 2)) << address.toStdString();
    }
    QTemporaryDir dir;
    TestServer server{pages};
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormBrowserTest, DownloadCompleteShowsSourceFieldsAndAddress) {
    open(server.url(QStringLiteral("/forms")));
    EXPECT_TRUE(form->flags.StepResult);
    const QAbstractItemModel* fields = form->findChild<QTreeView*>(QStringLiteral("LbFields"))->model();
    EXPECT_EQ(fields->rowCount(), 6);
    EXPECT_EQ(fields->index(4, 0).data().toString(), QStringLiteral("cat"));
    const QString source = form->findChild<QPlainTextEdit*>(QStringLiteral("SourceEdit"))->toPlainText();
    EXPECT_TRUE(source.contains(QStringLiteral("name=\"title\""))) << source.left(200).toStdString();
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("URLs"))->currentText(), server.url(QStringLiteral("/forms")));
    EXPECT_EQ(form->windowTitle(), server.url(QStringLiteral("/forms")).mid(7));  // no title: the address

    // A page with no forms leaves the previous field rows in place. A 404 clears StepResult but
    // must not show an error.
    open(server.url(QStringLiteral("/none")));  // the rows stay
    EXPECT_EQ(fields->rowCount(), 6);
    open(server.url(QStringLiteral("/missing")));
    EXPECT_FALSE(form->flags.StepResult);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// Three visits give three history entries with the index at 2, and the newest address at the top
// of the combo box.
TEST_F(MainFormBrowserTest, HistoryAndAddressList) {
    for (const char* p : {"/p1", "/p2", "/p3"}) open(server.url(QLatin1StringView(p)));
    EXPECT_EQ(form->commands().history().VisitedURLs.size(), 3);
    EXPECT_EQ(form->commands().history().VisitedIndex, 2);
    auto* urls = form->findChild<QComboBox*>(QStringLiteral("URLs"));
    EXPECT_EQ(urls->itemText(0), server.url(QStringLiteral("/p3")));
    EXPECT_EQ(urls->count(), 3);

    for (int i = 0; i < 2; ++i) {
        QSignalSpy done(form->browser(), &WebBrowser::DownloadComplete);
        // Updates the Back action's enabled state before it is checked.
        form->IdleRefresh();
        ASSERT_TRUE(form->action(QStringLiteral("BackAction"))->isEnabled());
        form->BackActionExecute();
        ASSERT_TRUE(waitForCompletions(done, 1));
        QTest::qWait(200);
    }
    EXPECT_EQ(form->commands().history().VisitedIndex, 0);
    // Navigating from index 0 drops the forward entries /p2 and /p3, leaving /p1 and /p9 with the
    // index at 1. The combo then holds four addresses, since Back added none.
    open(server.url(QStringLiteral("/p9")));
    EXPECT_EQ(form->commands().history().VisitedURLs, (QStringList{server.url(QStringLiteral("/p1")), server.url(QStringLiteral("/p9"))}));
    EXPECT_EQ(form->commands().history().VisitedIndex, 1);
    open(server.url(QStringLiteral("/p2")));  // an address opened before moves to the top of the list
    EXPECT_EQ(urls->itemText(0), server.url(QStringLiteral("/p2")));
    EXPECT_EQ(urls->count(), 4);

    // A double click in the address box opens its address, as Enter does.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QSignalSpy done(form->browser(), &WebBrowser::DownloadComplete);
    urls->setEditText(server.url(QStringLiteral("/p3")));
    QTest::mouseDClick(urls->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(waitForCompletions(done, 2));
    EXPECT_EQ(urls->itemText(0), server.url(QStringLiteral("/p3")));
    EXPECT_EQ(form->commands().history().VisitedURLs.last(), server.url(QStringLiteral("/p3")));
}

// Skipped when a printer exists. A timer rejects the printer dialog every 50 ms while the print
// action runs. The page must then be printed to a new PDF file, leaving the existing page.pdf with
// its content "mine". The status bar stays empty until pdfPrintingFinished reports the written
// path and success.
TEST_F(MainFormBrowserTest, PrintingWithoutAPrinterWritesANewPdfFile) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: the page goes to it";
    open(server.url(QStringLiteral("/p1")));
    const QString mine = form->folders.dataFolder + QStringLiteral("page.pdf");
    writeFileSafely(mine, "mine");
    QSignalSpy printed(form->browser(), &QWebEngineView::pdfPrintingFinished);
    QTimer cancel;  // cancels the printer dialog
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    cancel.start(50);
    form->action(QStringLiteral("mnPrint"))->trigger();
    cancel.stop();
    auto* status = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    EXPECT_EQ(status->currentMessage(), QString());  // nothing to show before the file is there
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.count() >= 1; }, 30000));
    const QString written = printed[0][0].toString();
    EXPECT_TRUE(printed[0][1].toBool());
    EXPECT_NE(written, mine);
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(mine, bytes));
    EXPECT_EQ(bytes, "mine");
    ASSERT_TRUE(readWholeFile(written, bytes));
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(status->currentMessage(), written);
}

// Selects the row "subject" and drops it on the view. A drop on the text box writes the name and a
// drop on the checkbox changes nothing. At zoom 2 the view point (40,140) becomes page point
// (20,70), which lies inside the textarea at y 50–90.
TEST_F(BrowserTest, AFieldListRowDroppedOnTheViewWritesItsNameIntoTextBoxesOnly) {
    FieldListModel rows;
    rows.setRows({FieldRow{QStringLiteral("subject"), "text", "INPUT", {}, {}}});
    QItemSelectionModel selection(&rows);
    selection.select(rows.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DbfTable boards;
    FieldDrag drag(rows, selection, boards);
    browser.setFieldDrag(&drag);
    browser.resize(400, 300);
    browser.show();
    load(QStringLiteral("/drop"));
    // The model's own mime data carries the list's row format, which the field drag accepts.
    std::unique_ptr<QMimeData> data(rows.mimeData({rows.index(0, 0)}));
    auto dropAt = [&](QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&browser, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&browser, &drop);
    };
    auto values = [&] {
        QStringList out;
        for (const FieldRow& row : browser.document().Controls().rows) out << row.Value;
        return out;
    };
    dropAt(QPoint(20, 10));  // the text box, on a page that has finished loading
    EXPECT_EQ(values(), (QStringList{"subject", "", "on"}));
    dropAt(QPoint(20, 110));  // the check box takes nothing
    EXPECT_EQ(values(), (QStringList{"subject", "", "on"}));
    browser.setZoomFactor(2);  // the view's point is divided by the zoom
    QTest::qWait(100);
    dropAt(QPoint(40, 140));
    EXPECT_EQ(values(), (QStringList{"subject", "subject", "on"}));
}

// "Show fields" in the main window: a board page served on 127.0.0.1 labelled, saved and opened
// from the disk, where the page's own scripts must not run while ours still answer.
#include "GuiTestMain.h"
#include "TestServer.h"
#include "app/TMainForm.h"
#include "pageform/WebBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWebEngineSettings>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Marks the document and reads a local file, but only when it runs from the disk.
const QByteArray kSpy =
    "<script>if (location.protocol === 'file:') { document.documentElement.setAttribute('data-ran', 'yes');"
    " fetch('file:///etc/hostname').then(function (r) { return r.text(); })"
    ".then(function (t) { document.title = 'read ' + t; }, function () { document.title = 'refused'; }); }</script>";

const QByteArray kBoard =
    "<html><head><meta charset=\"windows-1251\"><title>Доска</title></head><body>"
    "<form><input type=text name=title><select name=city><option selected>Москва</option></select>"
    "<textarea name=body></textarea><input type=radio name=sex value=m><input type=radio name=sex value=f></form>" +
    kSpy + "</body></html>";

TestResponse pages(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/board")) r.body = kBoard;
    else if (path == QLatin1StringView("/other"))
        r.body = "<html><body><script>document.documentElement.setAttribute('data-other', 'ran');</script></body></html>";
    else r.status = 404;
    return r;
}

class AnnotatedViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        shownErrors().clear();
        // The annotated file goes to a folder of this test's own.
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        QCoreApplication::processEvents();  // the start message first
    }
    void TearDown() override {
        form.reset();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    // Runs a command and waits until the browser has completed `completions` downloads.
    void waitFor(int completions, const std::function<void()>& command) {
        QSignalSpy done(form->browser(), &WebBrowser::DownloadComplete);
        command();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= completions; }, 20000));
    }
    void open(const QString& address) {
        waitFor(2, [&] {
            urls()->setEditText(address);
            form->FindAddress();
        });
    }
    QComboBox* urls() { return form->findChild<QComboBox*>(QStringLiteral("URLs")); }
    QString source() { return form->findChild<QPlainTextEdit*>(QStringLiteral("SourceEdit"))->toPlainText(); }
    QString annotatedFile() { return form->folders.annotatedPage(); }
    bool scriptsOn() { return form->browser()->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled); }

    QByteArray oldRuntime;
    QTemporaryDir runtime, dir;
    TestServer server{pages};
    std::unique_ptr<TMainForm> form;
};

TEST_F(AnnotatedViewTest, TheLabelledPageOpensFromTheDiskWithoutThePagesScripts) {
    open(server.url(QStringLiteral("/board")));
    ASSERT_FALSE(source().contains(QStringLiteral("data-ran=")));
    const int listed = urls()->count();
    waitFor(2, [&] { form->action(QStringLiteral("ActionForm"))->trigger(); });
    EXPECT_TRUE(annotatedFile().startsWith(runtime.path()));

    QFile file(annotatedFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<b>{title}</b><br>"));
    EXPECT_FALSE(bytes.contains("\n\n")) << "every line ends with CR LF";
    EXPECT_EQ(urls()->currentText(), QStringLiteral("file://") + annotatedFile());
    EXPECT_EQ(urls()->count(), listed);  // no entry in the address list

    // The refresh after the download shows the annotated page: Cyrillic as it was, the labels,
    // and the field list read by our own functions, which still answer there.
    const QString shown = source();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>{city}</b><br>"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Москва")));
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>{sex}</b><br><b>{sex}</b><br>")));
    EXPECT_EQ(form->findChild<QTreeView*>(QStringLiteral("LbFields"))->model()->rowCount(), 5);
    // The page's script did not run: no mark, no file read.
    EXPECT_FALSE(shown.contains(QStringLiteral("data-ran="))) << shown.toStdString();
    EXPECT_FALSE(form->windowTitle().startsWith(QStringLiteral("read")));
    EXPECT_FALSE(scriptsOn());

    // Any other page gets its scripts again.
    open(server.url(QStringLiteral("/other")));
    EXPECT_TRUE(scriptsOn());
    EXPECT_TRUE(source().contains(QStringLiteral("data-other=\"ran\""))) << source().toStdString();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(AnnotatedViewTest, APageThatRefreshesItselfToTheFileStaysWithoutScripts) {
    open(server.url(QStringLiteral("/board")));
    // The source as the user may have edited it: the saved page moves on to itself with a query.
    form->findChild<QPlainTextEdit*>(QStringLiteral("SourceEdit"))
        ->setPlainText(QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0;url=adcaster.htm?x\"></head><body>"
                                      "<form><input type=text name=title></form>") +
                       QString::fromUtf8(kSpy) + QStringLiteral("</body></html>"));
    form->action(QStringLiteral("ActionForm"))->trigger();
    // The page's own move to the file, with a query, is a navigation to the file like any other:
    // it does not read local files, so the engine refuses it, and no script of the page runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->browser()->url().toString().endsWith(QStringLiteral("adcaster.htm?x")); }, 20000));
    QTest::qWait(500);
    EXPECT_FALSE(scriptsOn());
    QFile file(annotatedFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<b>{title}</b><br>"));
    EXPECT_FALSE(source().contains(QStringLiteral("data-ran="))) << source().toStdString();
    EXPECT_FALSE(form->windowTitle().startsWith(QStringLiteral("read")));
}

TEST_F(AnnotatedViewTest, APageWithoutAFormIsLeftAlone) {
    open(server.url(QStringLiteral("/other")));
    const QString before = source();
    form->action(QStringLiteral("ActionForm"))->trigger();
    QTest::qWait(300);
    EXPECT_EQ(source(), before);
    EXPECT_FALSE(QFile::exists(annotatedFile()));
    EXPECT_EQ(urls()->currentText(), server.url(QStringLiteral("/other")));
}

}  // namespace

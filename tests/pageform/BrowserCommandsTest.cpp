// The browser's commands and the refresh after a completed download, over a browser that only
// records what it is told.
#include "pageform/BrowserCommands.h"

#include "FakePage.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class ListedPage : public FakePage {
public:
    QList<FieldRow> rows;
    QString markup;
    QStringList borders;
    int FormCount() override { return forms; }
    FormControls Controls() override { return {rows, {}}; }
    QString MarkupText() override { return markup; }
    void SetBodyBorderStyle(const QString& s) override { borders << s; }
    void SetBodyBorderColor(const QString& c) override { borders << c; }
};

class FakeView : public BrowserView {
public:
    QStringList navigations;
    QString location;
    ListedPage page;
    void Navigate(const QString& address) override { navigations << address; }
    void Stop() override {}
    QString LocationURL() const override { return location; }
    Page& document() override { return page; }
    int NavigationNumber() const override { return 7; }
};

class Step : public CompletionStep {
public:
    int steps = 0;
    bool goOn = true;
    QStringList sourceSeen;
    QList<int> navigations;
    QStringList refusals;
    const BrowserCommands* commands = nullptr;
    bool DownloadCompleteStep(int navigation) override {
        ++steps;
        navigations << navigation;
        sourceSeen << commands->sourceText();
        return goOn;
    }
    void PageRefused(int navigation, const QString& reason) override {
        refusals << QStringLiteral("%1 %2").arg(navigation).arg(reason);
    }
};

struct Fixture {
    FakeView view;
    SharedFlags flags;
    BrowserCommands commands{view, flags};
    Step step;
    Fixture() {
        step.commands = &commands;
        commands.ReportCompletionsTo(&step);
    }
};

FieldRow row(const char* name) { return {QString::fromUtf8(name), "text", "INPUT", "", ""}; }

}  // namespace

TEST(BrowserCommands, ACompletionRefreshesSourceAndFieldsThenStepsThenShowsTheAddress) {
    Fixture f;
    QSignalSpy source(&f.commands, &BrowserCommands::SourceChanged);
    QSignalSpy address(&f.commands, &BrowserCommands::AddressChanged);
    f.view.page.markup = QStringLiteral("<html>\n<body>");
    f.view.page.rows = {row("a"), row("b")};
    f.view.location = QStringLiteral("http://one.example/");
    f.commands.WebBrowser1DownloadComplete(3);
    EXPECT_EQ(f.commands.sourceText(), QStringLiteral("<html>\r\n<body>"));
    EXPECT_EQ(source.count(), 1);
    EXPECT_EQ(f.commands.fields().rowCount(), 2);
    EXPECT_EQ(f.step.sourceSeen, QStringList{QStringLiteral("<html>\r\n<body>")});  // the run sees the new page
    EXPECT_EQ(f.commands.address(), QStringLiteral("http://one.example/"));
    EXPECT_EQ(address.count(), 1);

    // A page without forms keeps the rows; a step that ended the run at a break leaves the address.
    f.view.page.forms = 0;
    f.view.page.rows = {};
    f.view.location = QStringLiteral("http://two.example/");
    f.step.goOn = false;
    f.commands.WebBrowser1DownloadComplete(4);
    EXPECT_EQ(f.commands.fields().rowCount(), 2);
    EXPECT_EQ(f.step.navigations, (QList<int>{3, 4}));  // each with its navigation
    EXPECT_EQ(f.commands.address(), QStringLiteral("http://one.example/"));
}

TEST(BrowserCommands, FindAddressChecksThenNavigatesAndListsTheAddressOnce) {
    Fixture f;
    QSignalSpy listed(&f.commands, &BrowserCommands::AddressListed);
    const QString closed = QStringLiteral("127.0.0.1:1/board");  // typed without a scheme, refused at once
    f.flags.StepResult = true;
    f.commands.setAddress(closed);
    f.commands.FindAddress();
    EXPECT_FALSE(f.flags.StepResult);
    EXPECT_EQ(f.view.navigations, QStringList{closed});  // handed over as typed
    f.commands.WebBrowser1BeforeNavigate2(QStringLiteral("http://") + closed);
    f.commands.WebBrowser1BeforeNavigate2(QStringLiteral("http://frame.example/"));  // a frame of the page: not listed
    ASSERT_EQ(listed.count(), 1);
    EXPECT_EQ(listed[0][0].toString(), QStringLiteral("http://") + closed);
    EXPECT_EQ(f.commands.history().VisitedURLs.size(), 2);

    // A board without an address fails the check and still gets a page that completes.
    f.view.navigations.clear();
    f.commands.OpenAddress(QStringLiteral("  "));
    EXPECT_EQ(f.commands.address(), QStringLiteral("  "));
    EXPECT_EQ(f.view.navigations, (QStringList{"  ", "about:blank"}));

    f.commands.WebBrowser1NavigateComplete2();
    EXPECT_EQ(f.view.page.borders, (QStringList{"double", "#6495ED"}));

    // The browser's refusals and its navigation count reach the run as they are.
    f.commands.PageRefused(5, QStringLiteral("login"));
    EXPECT_EQ(f.step.refusals, QStringList{QStringLiteral("5 login")});
    EXPECT_EQ(f.commands.NavigationNumber(), 7);
}

TEST(NavigationHistory, BackForwardAndANewAddressAfterGoingBack) {
    NavigationHistory h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    for (const char* a : {"p1", "p2", "p3"}) h.Visit(QLatin1StringView(a));
    EXPECT_EQ(h.VisitedIndex, 2);
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    h.Visit(QStringLiteral("p2"));  // back: an address already listed
    h.Visit(QStringLiteral("p1"));
    EXPECT_EQ(h.VisitedIndex, 0);
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_TRUE(h.CanGoForward());
    h.Visit(QStringLiteral("p9"));  // the pages ahead go
    EXPECT_EQ(h.VisitedURLs, (QStringList{"p1", "p9"}));
    EXPECT_EQ(h.VisitedIndex, 1);
    h.Clear();
    EXPECT_TRUE(h.VisitedURLs.isEmpty());
    EXPECT_EQ(h.VisitedIndex, -1);
}

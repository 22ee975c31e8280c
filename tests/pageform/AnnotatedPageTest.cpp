// "Show fields" over a browser that only records what it is told.
#include "pageform/AnnotatedPage.h"

#include "FakePage.h"
#include "pageform/HtmParser.h"
#include "core/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records each address it is told to open, reports navigation 1 and an empty location, and serves
// a FakePage whose answers each test sets.
class FakeView : public BrowserView {
public:
    QStringList navigations;
    FakePage page;
    void Navigate(const QString& address) override { navigations << address; }
    void Stop() override {}
    QString LocationURL() const override { return {}; }
    Page& document() override { return page; }
    int NavigationNumber() const override { return 1; }
};

// The gauge callbacks log into one list: -1 then the maximum on show, each position as it comes,
// and -2 on hide. That way the whole sequence compares at once.
struct Fixture {
    QTemporaryDir dir;
    FakeView view;
    SharedFlags flags;
    BrowserCommands commands{view, flags};
    // The output file lives in the temporary folder. One test builds a second AnnotatedPage whose
    // path is under folders that do not exist.
    AnnotatedPage shown{commands, dir.filePath(QStringLiteral("adcaster.htm"))};
    QList<int> gauge;
    Fixture() {
        shown.showGauge = [this](int maximum) { gauge << -1 << maximum; };
        shown.gaugePosition = [this](int position) { gauge << position; };
        shown.hideGauge = [this] { gauge << -2; };
    }
    QByteArray file() {
        QFile f(shown.filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A text input, a one-option select and two radios sharing a name, with CR LF line ends.
const QString kSource = QStringLiteral("<html><meta charset=windows-1251>\r\n<form><input type=text name=title>\r\n"
                                       "<select name=city><option>Москва</select>\r\n"
                                       "<input type=radio name=sex><input type=radio name=sex></form>");

TEST(AnnotatedPage, LabelsTheSourceSavesItAndOpensItPlainly) {
    Fixture f;
    f.commands.setSourceText(kSource);
    f.view.page.names = {2, {{{"text", "title"}, {"select-one", "city"}}, {{"radio", "sex"}, {"RADIO", "sex"}}}, {}};
    f.commands.AddToAddressList = true;
    f.shown.ActionFormExecute();

    // The expected text applies the same annotate helpers in control order: the text input with
    // its value, then the select, then each radio. Both radios share one name, so sex is labelled
    // twice.
    QString expected = kSource;
    expected = AnnotateInputValue(expected, QStringLiteral("title"), QStringLiteral("title"));
    expected = AnnotateSelect(expected, QStringLiteral("city"), QStringLiteral("city"));
    expected = AnnotateInput(expected, QStringLiteral("sex"));
    expected = AnnotateInput(expected, QStringLiteral("sex"));
    EXPECT_EQ(f.commands.sourceText(), expected);
    // The two labels for sex stack up before a single radio instead of one label before each.
    EXPECT_TRUE(expected.contains(QStringLiteral("<b>{sex}</b><br><b>{sex}</b><br><input type=radio name=sex>")));
    // The gauge is shown with maximum 1, moves to 0 and then 1, and is hidden.
    EXPECT_EQ(f.gauge, (QList<int>{-1, 1, 0, 1, -2}));

    const QByteArray bytes = f.file();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // After the three leading bytes the file holds the annotated text in UTF-8, with a final CR LF
    // added.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), expected + QStringLiteral("\r\n"));
    const QString address = QStringLiteral("file://") + f.shown.filePath();
    EXPECT_EQ(f.view.navigations, QStringList{address});
    EXPECT_EQ(f.commands.address(), address);
    EXPECT_FALSE(f.commands.AddToAddressList);  // no entry in the address list
    EXPECT_EQ(f.flags.StepResult, SharedFlags{}.StepResult);  // and no address check
}

TEST(AnnotatedPage, EveryLineEndsWithCarriageReturnAndLineFeed) {
    const struct {
        const char *source, *lines;
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\rc\r\n", "a\r\nb\r\nc\r\n"},
        {"", ""},
        {"\r\n\r\n", "\r\n\r\n"},
    };
    // Lone LF and lone CR each become CR LF, and non-empty text ends with exactly one CR LF. Empty
    // text gets nothing, and an existing final CR LF is not doubled.
    for (const auto& c : cases)
        EXPECT_EQ(AnnotatedPage::FileBytes(QString::fromUtf8(c.source)), QByteArray("\xEF\xBB\xBF") + c.lines) << c.source;
}

// Each block uses a fresh fixture so no earlier state carries over.
TEST(AnnotatedPage, WhatEndsTheCommandEarly) {
    {
        SCOPED_TRACE("a page without a form: nothing at all");
        Fixture f;
        f.commands.setSourceText(kSource);
        f.view.page.names = {0, {}, {}};
        f.shown.ActionFormExecute();
        EXPECT_EQ(f.commands.sourceText(), kSource);
        EXPECT_TRUE(f.gauge.isEmpty());
        EXPECT_FALSE(QFile::exists(f.shown.filePath()));
        EXPECT_TRUE(f.view.navigations.isEmpty());
    }
    {
        SCOPED_TRACE("the page does not answer: silently nothing");
        Fixture f;
        f.commands.setSourceText(kSource);
        f.view.page.namesFail = true;
        f.shown.ActionFormExecute();
        EXPECT_EQ(f.commands.sourceText(), kSource);
        EXPECT_TRUE(f.view.navigations.isEmpty());
    }
    {
        SCOPED_TRACE("a control that cannot be read: the text so far, nothing saved, no navigation");
        Fixture f;
        f.commands.setSourceText(kSource);
        f.view.page.names = {1, {{{"text", "title"}}}, QStringLiteral("TypeError")};
        f.shown.ActionFormExecute();
        EXPECT_EQ(f.commands.sourceText(), AnnotateInputValue(kSource, QStringLiteral("title"), QStringLiteral("title")));
        EXPECT_FALSE(QFile::exists(f.shown.filePath()));
        EXPECT_TRUE(f.view.navigations.isEmpty());
    }
    {
        SCOPED_TRACE("a file that cannot be written: an error for the general display");
        Fixture f;
        f.commands.setSourceText(kSource);
        f.view.page.names = {1, {{{"text", "title"}}}, {}};
        // This page shares the fixture's commands but saves under folders that do not exist, so
        // ActionFormExecute throws AppError and no navigation follows.
        AnnotatedPage blocked(f.commands, f.dir.filePath(QStringLiteral("missing/folder/adcaster.htm")));
        EXPECT_THROW(blocked.ActionFormExecute(), AppError);
        EXPECT_TRUE(f.view.navigations.isEmpty());
    }
}

}  // namespace

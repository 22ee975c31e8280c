// The posting run, driven by completed downloads as the browser would deliver them.
#include "advert/Advertisement.h"
#include "boards/BoardsList.h"
#include "core/AppError.h"
#include "posting/PostingRun.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BoardDef {
    const char* type;
    const char* www;
    bool reachable = true;
    bool fills = true;     // the fill writes something
    bool submits = true;   // a submit control is clicked
};

class PostingRunTest : public ::testing::Test, PageNavigator, FormActions, ReportSink, RunWindow {
protected:
    void SetUp() override {
        lists.dataFolder = dir.path() + u'/';
        lists.state.SortField = -1;
        lists.OpenBoth();
        ad.setValue(AdFieldIndex(QStringLiteral("EditTitle")), QStringLiteral("Продам велосипед"));
        const auto message = [](const QString& key) {
            return key == QLatin1StringView("msgErr1") ? QStringLiteral(" - Ошибка: не открывается сайт") : key;
        };
        run = std::make_unique<PostingRun>(lists.Table1, lists.Table2, flags, PostingParts{*this, *this, *this, *this, ad, message});
    }

    // The browser: an address is reachable as its board says.
    void OpenAddress(const QString& address) override {
        opened << address.trimmed();
        ++navigation;
        flags.StepResult = current().reachable;
    }
    void Stop() override {}
    int NavigationNumber() const override { return navigation; }
    void ReportCompletionsTo(CompletionStep* step) override { completions = step; }
    // The page.
    void Fill() override {
        ++fills;
        if (breakInFill) flags.BreakRequested = true;  // Esc pressed while the page is filled
        breakInFill = false;
        flags.AnyFieldFilled = current().fills;
    }
    bool ClickSubmit(const QString&) override {
        if (clickTimesOut) throw AppError(QStringLiteral("The browser raised an error: the page did not answer within 10 s"));
        if (current().submits) ++navigation;  // the form's answer is a page of its own
        return !current().submits;
    }
    // The report and the window.
    void Report(PostingOutcome outcome, const QString& line) override {
        outcomes << outcome;
        lines << line;
    }
    void ShowBreakWindow(bool) override {}
    void Status(int panel, const QString& text) override { status[panel] << text.trimmed(); }
    void ProcessEvents() override {
        if (breakAtProcess > 0 && --breakAtProcess == 0) flags.BreakRequested = true;
    }
    void Warn(const QString& text) override { warnings << text; }
    void ShowReport() override { ++reportsShown; }

    void boards(std::initializer_list<BoardDef> list) {
        int id = 0;
        for (const BoardDef& b : list) {
            defs << b;
            DbfTable& t = lists.Table1;
            t.Append();
            t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), ++id);
            t.SetAsString(t.FieldByName(QStringLiteral("TYPE")), QString::fromUtf8(b.type));
            t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QString::fromUtf8(b.www));
            t.SetAsString(t.FieldByName(QStringLiteral("BTSUBMIT")), QStringLiteral("send"));
            t.Post();
        }
        lists.Table1.First();
    }
    const BoardDef& current() const { return defs[lists.Table1.RecNo() - 1]; }
    // Delivers completions (two per navigation) until the run ends.
    void complete(int most = 1000) {
        for (int i = 0; i < most && run->RunActive; ++i) step();
    }
    // One completion of the newest navigation.
    bool step() { return completions->DownloadCompleteStep(navigation); }
    static QString line(const char* www, const char* suffix) {
        return QString::fromUtf8(www).leftJustified(80, u' ') + QString::fromUtf8(suffix);
    }

    QTemporaryDir dir;
    BoardsList lists;
    SharedFlags flags;
    Advertisement ad;
    CompletionStep* completions = nullptr;
    QList<PostingOutcome> outcomes;
    std::unique_ptr<PostingRun> run;
    QList<BoardDef> defs;
    QStringList opened, lines, warnings;
    int navigation = 0;
    QMap<int, QStringList> status;
    int fills = 0, reportsShown = 0, breakAtProcess = 0;
    bool breakInFill = false;
    bool clickTimesOut = false;
};

}  // namespace

TEST_F(PostingRunTest, AnEmptyListShowsTheReportAtOnce) {
    run->ActionExecuteExecute();
    EXPECT_FALSE(run->RunActive);
    EXPECT_EQ(reportsShown, 1);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(PostingRunTest, EachKindOfBoard) {
    boards({{"A", "http://ok.example/"},
            {"P", "http://semi.example/"},
            {"N", "http://manual.example/"},
            {"", "http://blank.example/"},
            {"A", "http://down.example/", false},
            {"A", "http://nobutton.example/", true, true, false},
            {"A", "http://last.example/"}});
    const auto boardsFile = [this] {
        QFile f(lists.boardsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = boardsFile();
    run->ActionExecuteExecute();
    complete();
    EXPECT_EQ(opened, (QStringList{"http://ok.example/", "http://down.example/", "http://nobutton.example/", "http://last.example/"}));
    // Skipped boards pass through the status panels without a line.
    for (int recNo = 2; recNo <= 4; ++recNo) EXPECT_TRUE(status[2].contains(QString::number(recNo))) << recNo;
    for (const char* skipped : {"http://semi.example/", "http://manual.example/", "http://blank.example/"})
        EXPECT_TRUE(status[3].contains(QString::fromUtf8(skipped))) << skipped;
    EXPECT_EQ(boardsFile(), before);  // the run leaves the board records alone
    EXPECT_EQ(lines, (QStringList{line("http://ok.example/", " - Успешно"),
                                  line("http://down.example/", " - Ошибка: не открывается сайт"),
                                  line("http://nobutton.example/", " - Ошибка: нет кнопки submit"),
                                  line("http://last.example/", " - Успешно")}));
    EXPECT_EQ(outcomes, (QList<PostingOutcome>{PostingOutcome::Posted, PostingOutcome::SiteNotOpened,
                                               PostingOutcome::NoSubmitControl, PostingOutcome::Posted}));
    EXPECT_EQ(reportsShown, 1);
    ASSERT_EQ(lists.Table2.RecordCount(), 2);
    DbfTable& r = lists.Table2;
    r.ClearIndex();
    r.First();
    EXPECT_EQ(r.AsInteger(r.FieldByName(QStringLiteral("ID"))), 1);
    EXPECT_EQ(r.DisplayText(r.FieldByName(QStringLiteral("NAME"))), QStringLiteral("Продам велосипед"));
    EXPECT_EQ(r.AsDateTime(r.FieldByName(QStringLiteral("DATEBEG"))), QDate::currentDate());

    // Starting with the last board selected posts only that board.
    lines.clear();
    opened.clear();
    lists.Table1.SetRecNo(lists.Table1.RecordCount());  // selected in the grid
    run->ActionExecuteExecute();
    complete();
    EXPECT_EQ(opened, QStringList{"http://last.example/"});
    EXPECT_EQ(lines, QStringList{line("http://last.example/", " - Успешно")});
    EXPECT_EQ(reportsShown, 2);
}

TEST_F(PostingRunTest, ABreakDuringTheFillIsLostOnANoSubmitBoardAndTakesEffectAfterAClick) {
    boards({{"A", "http://nobutton.example/", true, true, false}, {"A", "http://ok.example/"}, {"A", "http://third.example/"}});
    breakInFill = true;
    run->ActionExecuteExecute();
    step();
    step();  // no submit: the next board's start clears the break
    EXPECT_TRUE(run->RunActive);
    EXPECT_EQ(opened.size(), 2);
    breakInFill = true;
    step();
    step();  // clicked: the break waits for the next completion
    EXPECT_TRUE(run->RunActive);
    EXPECT_FALSE(step());
    EXPECT_FALSE(run->RunActive);
    EXPECT_EQ(lines, (QStringList{line("http://nobutton.example/", " - Ошибка: нет кнопки submit"), line("http://ok.example/", " - Успешно")}));
    EXPECT_EQ(opened.filter(QStringLiteral("third")).size(), 0);
    EXPECT_EQ(reportsShown, 1);
}

TEST_F(PostingRunTest, APageWithNothingToFillWaitsForTheNextCompletion) {
    boards({{"A", "http://slow.example/", true, false, false}});
    run->ActionExecuteExecute();
    for (int i = 0; i < 5; ++i) step();
    EXPECT_TRUE(run->RunActive);
    EXPECT_EQ(run->RunStep, PostingRun::StepFill);
    EXPECT_EQ(fills, 4);
    run->ButtonNextClick();  // skip: no line for it, the list ends
    EXPECT_FALSE(run->RunActive);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(reportsShown, 1);
}

TEST_F(PostingRunTest, BreakRetryAndManyBoards) {
    QList<BoardDef> many;
    for (int i = 0; i < 40; ++i) boards({{"A", "http://b.example/"}});
    run->ActionExecuteExecute();
    step();
    step();  // posted; waits in StepNext
    run->ButtonReloadClick();      // a retry then does not post again
    EXPECT_EQ(run->RunStep, PostingRun::StepNext);
    complete();
    EXPECT_EQ(lists.Table2.RecordCount(), 40);  // each board exactly once
    EXPECT_EQ(lines.size(), 40);
    EXPECT_EQ(reportsShown, 1);

    // A break while the walk passes skipped boards ends the run once.
    lines.clear();
    reportsShown = 0;
    QTemporaryDir other;
    lists.dataFolder = other.path() + u'/';
    lists.OpenBoth();
    defs.clear();
    for (int i = 0; i < 5; ++i) boards({{"N", "http://skip.example/"}});
    boards({{"A", "http://after.example/"}});
    breakAtProcess = 3;
    run->ActionExecuteExecute();
    EXPECT_FALSE(run->RunActive);
    EXPECT_EQ(reportsShown, 1);
    EXPECT_TRUE(opened.filter(QStringLiteral("after")).isEmpty());

    // A break at a completion ends the run there.
    reportsShown = 0;
    lists.Table1.SetRecNo(lists.Table1.RecordCount());  // the last board selected
    run->ActionExecuteExecute();
    ASSERT_TRUE(run->RunActive);
    run->ButtonBreakClick();
    EXPECT_FALSE(step());
    EXPECT_FALSE(run->RunActive);
    EXPECT_EQ(reportsShown, 1);
}

TEST_F(PostingRunTest, AReportRowThatCannotBeWrittenNeverPostsTwice) {
    boards({{"A", "http://one.example/"}, {"A", "http://two.example/"}});
    lists.Table2.Close();  // the report table is gone: every row fails
    run->ActionExecuteExecute();
    complete();
    EXPECT_FALSE(run->RunActive);
    EXPECT_EQ(lines, (QStringList{line("http://one.example/", " - Успешно"), line("http://two.example/", " - Успешно")}));
    EXPECT_EQ(fills, 2);  // each board filled and clicked once
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("board 1"))) << warnings[0].toStdString();
}

TEST_F(PostingRunTest, ATitleOutsideTheCodePageStillGetsItsRow) {
    boards({{"A", "http://ok.example/"}});
    run->ActionExecuteExecute();
    run->RunAdTitle = QStringLiteral("Café 😀");
    complete();
    ASSERT_EQ(lists.Table2.RecordCount(), 1);
    lists.Table2.First();
    EXPECT_EQ(lists.Table2.DisplayText(lists.Table2.FieldByName(QStringLiteral("NAME"))).trimmed(), QStringLiteral("Cafe ?"));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(PostingRunTest, ARefusedPageGivesItsLineOnceAndTheRunGoesOn) {
    boards({{"A", "http://bad-cert.example/"}, {"A", "http://down.example/", false}, {"A", "http://ok.example/"}});
    run->ActionExecuteExecute();
    run->PageRefused(navigation - 1, QStringLiteral("an older page"));  // not this board's page: ignored
    EXPECT_TRUE(lines.isEmpty());
    run->PageRefused(navigation, QStringLiteral("сертификат сайта не принят"));
    ASSERT_EQ(lines.size(), 2);  // its line, and the next board's failed check
    EXPECT_EQ(lines[0], line("http://bad-cert.example/", " - Ошибка: сертификат сайта не принят"));
    EXPECT_EQ(outcomes[0], PostingOutcome::SiteNotOpened);
    run->PageRefused(navigation, QStringLiteral("сайт требует входа"));  // that board has its line
    EXPECT_EQ(lines.size(), 2);
    complete();
    EXPECT_EQ(lines.last(), line("http://ok.example/", " - Успешно"));
}

TEST_F(PostingRunTest, AClickThePageNeverAnsweredIsNotMadeAgain) {
    boards({{"A", "http://slow-click.example/"}, {"A", "http://ok.example/"}});
    run->ActionExecuteExecute();
    step();
    clickTimesOut = true;
    step();  // filled and clicked; the page did not answer the click
    clickTimesOut = false;
    EXPECT_EQ(run->RunStep, PostingRun::StepNext);
    step();  // a late completion of the board's page: not filled again
    EXPECT_EQ(fills, 1);
    ++navigation;  // the page the click loaded
    complete();
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(lines, (QStringList{line("http://slow-click.example/", " - Ошибка: страница не ответила на нажатие кнопки"),
                                  line("http://ok.example/", " - Успешно")}));
    EXPECT_EQ(outcomes, (QList<PostingOutcome>{PostingOutcome::TimedOut, PostingOutcome::Posted}));
    EXPECT_EQ(warnings.size(), 1);
}

#include "pageform/Fill.h"

#include "FakePage.h"
#include "advert/Advertisement.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    QMap<QString, QString> board;
    Advertisement ad;
    FakePage page;

    void set(const char* control, const char* text) {
        ad.setValue(AdFieldIndex(QLatin1StringView(control)), QString::fromUtf8(text));
    }
    void fill(QList<FieldRow> rows, bool& any, bool& step, const QString& source = QStringLiteral("<html>"),
              const FillProgress& progress = {}) {
        FillInput in;
        in.rows = std::move(rows);
        in.sourceText = source;
        in.boardField = [this](const QString& f) { return board.value(f); };
        in.ad = &ad;
        RunFill(in, page, {}, progress, any, step);
    }
};

FieldRow text(const char* name) { return {QString::fromUtf8(name), "text", "INPUT", "", ""}; }

using Writes = QList<QPair<QString, QString>>;

}  // namespace

TEST(Fill, MappingAndFlags) {
    Fixture f;
    f.board = {{"FTITLE", " subject "}, {"FNAME", "contact"}, {"FFIRM", "contact"}, {"FLOGIN", "login"},
               {"FPWD", "pass"}, {"PWD", "board-secret"}};
    f.set("EditTitle", "Продам");
    f.set("EditName", "Иван");
    f.set("EditFirm", "ООО");
    f.set("EditLogin", "ivan");
    f.set("EditPwd", "ad-secret");
    bool any = false, step = false;
    f.fill({text("subject"), text("contact"), text("login"), text("pass"), text("other")}, any, step);
    EXPECT_EQ(f.page.writes, (Writes{{"subject", "Продам"}, {"contact", "Иван"}, {"login", "ivan"}, {"pass", "board-secret"}}));
    EXPECT_TRUE(any);
    EXPECT_TRUE(step);  // the unmatched last row leaves the previous result
}

// Where two board fields name the same control, the earlier one in the fill order wins. Each
// pair stands the other way round in the advertisement's file order; FDAY never takes part.
TEST(Fill, TheFillOrderDecidesBetweenFieldsNamingOneControl) {
    const struct {
        const char* first;
        const char* firstControl;
        const char* second;
        const char* secondControl;
    } cases[] = {
        {"FZENA", "EditZena", "FNAME", "EditName"},
        {"FFIRM", "EditFirm", "FEMAIL", "EditEMail"},
        {"FURLLOAD", "EditURLLoad", "FLOGIN", "EditLogin"},
        {"FRZRV4", "EditRzrv4", "FPWD", "EditPwd"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.board = {{c.second, "x"}, {c.first, "x"}, {"FDAY", "day"}};
        f.set(c.firstControl, "first");
        f.set(c.secondControl, "second");
        f.set("EditDay", "never");
        bool any = false, step = false;
        f.fill({text("x"), text("day")}, any, step);
        EXPECT_EQ(f.page.writes, (Writes{{"x", "first"}})) << c.first;
    }
}

TEST(Fill, EarlyStopsAndResults) {
    Fixture f;
    f.board = {{"FTITLE", "subject"}};
    f.set("EditTitle", "Продам");
    bool any = true, step = true;
    f.fill({}, any, step);  // no rows: nothing changes
    EXPECT_TRUE(any);
    f.fill({text("subject")}, any, step, QStringLiteral(" \r\n "));  // blank source
    EXPECT_FALSE(any);
    EXPECT_TRUE(f.page.writes.isEmpty());

    f.page.controls["subject"] = 0;  // the page has no such control any more
    f.fill({text("subject")}, any, step);
    EXPECT_FALSE(step);
    EXPECT_FALSE(any);

    // An empty advertisement field writes nothing and makes the row's result false.
    f.page.controls.remove("subject");
    f.page.writes.clear();
    f.set("EditTitle", "");
    step = true;
    f.fill({text("subject")}, any, step);
    EXPECT_TRUE(f.page.writes.isEmpty());
    EXPECT_FALSE(step);

    // An empty board field matches a control without a name; the write refuses the blank name.
    Fixture g;
    g.board = {{"FTITLE", "t"}};
    g.set("MemoBody", "body text");
    step = true;
    g.fill({text("")}, any, step);
    EXPECT_TRUE(g.page.writes.isEmpty());
    EXPECT_FALSE(step);
}

TEST(Fill, ReadsTheAdvertisementAndTheBoardAsTheyAreAtEachRow) {
    Fixture f;
    f.board = {{"FTITLE", "a"}, {"FBODY", "b"}};
    f.set("EditTitle", "one");
    f.set("MemoBody", "two");
    FillProgress progress;
    int steps = 0;
    progress.step = [&](int position, int maximum) {
        EXPECT_EQ(position, steps++);
        EXPECT_EQ(maximum, 1);
        if (position == 1) {  // messages ran: the user typed, the board record changed
            f.set("MemoBody", "typed");
            f.board["FBODY"] = "c";
        }
    };
    bool any = false, step = false;
    f.fill({text("a"), text("c")}, any, step, QStringLiteral("<html>"), progress);
    EXPECT_EQ(f.page.writes, (Writes{{"a", "one"}, {"c", "typed"}}));
}

TEST(Fill, StopsWhenThePageOrBoardChanges) {
    Fixture f;
    f.board = {{"FTITLE", "a"}, {"FBODY", "b"}};
    f.set("EditTitle", "x");
    f.set("MemoBody", "y");
    FillProgress progress;
    int checks = 0;
    bool hidden = false;
    progress.stillSame = [&] { return ++checks < 2; };
    progress.done = [&] { hidden = true; };
    bool any = false, step = false;
    f.fill({text("a"), text("b")}, any, step, QStringLiteral("<html>"), progress);
    EXPECT_EQ(f.page.writes.size(), 1);
    EXPECT_TRUE(hidden);
}

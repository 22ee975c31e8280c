#include "pageform/Fill.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

struct Board {
    QMap<QString, QString> fields;
};

struct Fixture {
    Board board;
    QMap<QString, QString> ad;
    QList<QPair<QString, QString>> writes;  // control name, text
    QMap<QString, bool> results;            // what each control's write returns (default true)

    FillContext context(QList<FieldRow> rows, QString source = QStringLiteral("<html>")) {
        FillContext c;
        c.rows = std::move(rows);
        c.sourceText = std::move(source);
        c.boardValue = [this](const QString& f) { return board.fields.value(f); };
        c.adText = [this](const QString& control) { return ad.value(control); };
        c.write = [this](const FieldRow& row, const QString& text) {
            writes.append({row.Name, text});
            return results.value(row.Name, true);
        };
        return c;
    }
};

FieldRow text(const char* name) { return {QString::fromUtf8(name), "text", "INPUT", "", ""}; }

}  // namespace

TEST(Fill, MappingAndFlags) {
    Fixture f;
    f.board.fields = {{"FTITLE", " subject "}, {"FNAME", "contact"}, {"FFIRM", "contact"}, {"FLOGIN", "login"},
                      {"FPWD", "pass"}, {"PWD", "board-secret"}};
    f.ad = {{"EditTitle", "Продам"}, {"EditName", "Иван"}, {"EditFirm", "ООО"}, {"EditLogin", "ivan"}, {"EditPwd", "ad-secret"}};
    bool any = false, step = false;
    RunFill(f.context({text("subject"), text("contact"), text("login"), text("pass"), text("other")}), any, step);
    EXPECT_EQ(f.writes, (QList<QPair<QString, QString>>{{"subject", "Продам"}, {"contact", "Иван"}, {"login", "ivan"},
                                                          {"pass", "board-secret"}}));
    EXPECT_TRUE(any);
    EXPECT_TRUE(step);  // the unmatched last row leaves the previous result
}

TEST(Fill, EarlyStopsAndResults) {
    Fixture f;
    f.board.fields = {{"FTITLE", "subject"}};
    f.results["subject"] = false;
    bool any = true, step = true;
    RunFill(f.context({}), any, step);  // no rows: nothing changes
    EXPECT_TRUE(any);
    RunFill(f.context({text("subject")}, QStringLiteral(" \r\n ")), any, step);  // blank source
    EXPECT_FALSE(any);
    EXPECT_TRUE(f.writes.isEmpty());
    RunFill(f.context({text("subject")}), any, step);
    EXPECT_FALSE(step);
    EXPECT_FALSE(any);

    // An empty board field matches a control without a name.
    Fixture g;
    g.board.fields = {{"FTITLE", "t"}};
    RunFill(g.context({text("")}), any, step);
    ASSERT_EQ(g.writes.size(), 1);
    EXPECT_EQ(g.writes[0].second, QString());  // FBODY, the first empty board field, names it
}

TEST(Fill, StopsWhenThePageOrBoardChanges) {
    Fixture f;
    f.board.fields = {{"FTITLE", "a"}, {"FBODY", "b"}};
    FillContext c = f.context({text("a"), text("b")});
    int checks = 0;
    c.stillSame = [&] { return ++checks < 2; };
    bool any = false, step = false;
    RunFill(c, any, step);
    EXPECT_EQ(f.writes.size(), 1);
}

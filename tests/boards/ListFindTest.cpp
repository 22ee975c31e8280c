// Finding, sorting and filtering the lists, on small tables without a window.
#include "boards/ListFind.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ListFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        lists.dataFolder = dir.path() + u'/';
        lists.message = [](const QString& key) { return key; };
        // SortField -1 keeps Table1 in record-number order, which the expected orders below
        // assume.
        lists.state.SortField = -1;
        lists.OpenBoth();
    }
    void addBoard(int id, const QString& prior, const QString& title, const QString& address = {}) {
        DbfTable& t = lists.Table1;
        t.Append();
        t.SetAsInteger(field("ID"), id);
        t.SetAsString(field("PRIOR"), prior);
        t.SetAsString(field("TITLE"), title);
        t.SetAsString(field("WWWADD"), address);
        t.Post();
    }
    int field(const char* name) { return lists.Table1.FieldByName(QLatin1StringView(name)); }
    int currentId() { return lists.Table1.AsInteger(field("ID")); }
    void goTo(int recNo) {
        lists.Table1.First();
        lists.Table1.SetRecNo(recNo);
    }
    // Searches from the current record; returns whether a board was found.
    bool search(const char* fieldName, const QString& text, FindOptions options = {}) {
        // Messages come back as keys, and each text sent to the second status panel is kept in
        // panel2 in order.
        return SearchTable(lists.Table1, field(fieldName), text, options, [](const QString& key) { return key; },
                           [this](const QString& s) { panel2 << s; });
    }
    // IDs as strings in the order the grid walks them through First and Next, so sorting and
    // filtering show up here.
    QStringList shownIds() {
        QStringList out;
        DbfTable& t = lists.Table1;
        for (t.First(); !t.Eof(); t.Next()) out << QString::number(t.AsInteger(field("ID")));
        return out;
    }

    QTemporaryDir dir;
    BoardsList lists;
    QStringList panel2;
};

// Per field type: C text is split on blanks and lowered unless case matters, and nothing but
// blanks yields Nothing. N text has its blanks dropped ("1 2" becomes 12) and must then parse
// whole, so 12a, a lone sign or point, and empty text yield Nothing. Memo, logical and date fields
// always yield Nothing.
TEST(SearchWords, ByFieldType) {
    const struct {
        char type;
        const char* text;
        bool matchCase;
        SearchWords::Kind kind;
        QStringList words;
        double number;
    } cases[] = {
        {'C', "  Доска   Объявлений ", false, SearchWords::Kind::Text, {"доска", "объявлений"}, 0},
        {'C', "Доска", true, SearchWords::Kind::Text, {"Доска"}, 0},
        {'C', " \t ", false, SearchWords::Kind::Nothing, {}, 0},
        {'N', "1 2", false, SearchWords::Kind::Number, {}, 12},
        {'N', "-3.5", false, SearchWords::Kind::Number, {}, -3.5},
        {'N', "12a", false, SearchWords::Kind::Nothing, {}, 0},
        {'N', "-", false, SearchWords::Kind::Nothing, {}, 0},
        {'N', ".", false, SearchWords::Kind::Nothing, {}, 0},
        {'N', "", false, SearchWords::Kind::Nothing, {}, 0},
        {'M', "text", false, SearchWords::Kind::Nothing, {}, 0},
        {'L', "T", false, SearchWords::Kind::Nothing, {}, 0},
        {'D', "01.01.2020", false, SearchWords::Kind::Nothing, {}, 0},
    };
    for (const auto& c : cases) {
        const SearchWords w = SearchWordsFor(c.type, QString::fromUtf8(c.text), c.matchCase);
        EXPECT_EQ(w.kind, c.kind) << c.type << " " << c.text;
        EXPECT_EQ(w.words, c.words) << c.text;
        if (c.kind == SearchWords::Kind::Number) {
            EXPECT_EQ(w.number, c.number) << c.text;
        }
    }
}

TEST(SearchWords, MatchRule) {
    // Two lowered words: доска and rost.
    const SearchWords two = SearchWordsFor('C', QStringLiteral("ДОСКА rost"), false);
    const struct {
        const char* value;
        bool wholeWord, expected;
    } cases[] = {
        {"Большая доска", false, true},   // one word is enough
        {"Большая доска", true, false},   // whole word: every word
        {"доска Prostor", true, true},    // as substrings, not at word boundaries
        {"Доска",        false, true},   // Cyrillic capitals lowered too
        {"ничего",       false, false},
    };
    // Options are given as {down, matchCase, wholeWord}. With wholeWord false, one word found is
    // enough; with it true, every word must occur, as a substring anywhere.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWords(two, QString::fromUtf8(c.value), {true, false, c.wholeWord}), c.expected) << c.value;
    // With matchCase the word keeps its capital, so a lowered value no longer matches.
    const SearchWords exact = SearchWordsFor('C', QStringLiteral("Доска"), true);
    EXPECT_FALSE(MatchesWords(exact, QStringLiteral("доска"), {true, true, false}));
    EXPECT_TRUE(MatchesWords(exact, QStringLiteral("Доска"), {true, true, false}));
}

TEST_F(ListFindTest, SearchMovesOnFromTheCurrentBoardAndNeverWraps) {
    // Record order is 1, 2, 12, 4.
    addBoard(1, "1", "Доска один");
    addBoard(2, "2", "Другое");
    addBoard(12, "3", "Доска Москва");
    addBoard(4, "4", "Москва");
    goTo(1);
    // The search starts after the current record: board 2 has neither word, while board 12 has
    // both.
    EXPECT_TRUE(search("TITLE", QStringLiteral("москва доска")));  // either word: the next board with one
    EXPECT_EQ(currentId(), 12);
    // The panel first shows msgFind with the text. Last it shows msgFind, a quote, the text, then
    // msgFindY when found or msgFindN when not.
    EXPECT_EQ(panel2.first(), QStringLiteral("msgFindмосква доска"));
    EXPECT_EQ(panel2.last(), QStringLiteral("msgFind \"москва доскаmsgFindY"));
    EXPECT_TRUE(search("TITLE", QStringLiteral("москва доска")));
    EXPECT_EQ(currentId(), 4);
    EXPECT_FALSE(search("TITLE", QStringLiteral("москва")));  // nothing after the last: it stays current
    EXPECT_EQ(currentId(), 4);
    EXPECT_EQ(panel2.last(), QStringLiteral("msgFind \"москваmsgFindN"));

    goTo(1);
    EXPECT_TRUE(search("TITLE", QStringLiteral("москва доска"), {true, false, true}));  // whole word: both words
    EXPECT_EQ(currentId(), 12);

    goTo(4);
    // Searching up from board 4 finds board 12 first.
    EXPECT_TRUE(search("TITLE", QStringLiteral("доска"), {false, false, false}));  // up
    EXPECT_EQ(currentId(), 12);
    // A failed search up ends on the first board, just as a failed search down ends on the last.
    EXPECT_FALSE(search("TITLE", QStringLiteral("нет"), {false, false, false}));  // up to the first, which stays
    EXPECT_EQ(currentId(), 1);
    panel2.clear();
    EXPECT_FALSE(search("TITLE", QStringLiteral("Доска"), {false, false, false}));  // up from the first: at once
    EXPECT_EQ(panel2.last(), QStringLiteral("msgFind \"ДоскаmsgFindN"));
}

TEST_F(ListFindTest, NumbersAndFieldsThatCannotBeSearched) {
    addBoard(1, "1", "a");
    addBoard(12, "2", "b");
    addBoard(3, "3", "c");
    goTo(1);
    // The spaced text is the number 12, found at board 12 after board 1.
    EXPECT_TRUE(search("ID", QStringLiteral("1 2")));
    EXPECT_EQ(currentId(), 12);
    goTo(1);
    panel2.clear();
    EXPECT_FALSE(search("ID", QStringLiteral("12a")));
    EXPECT_EQ(currentId(), 1);  // nothing searched: the record stays where it was
    // Only the not-found message is shown; the msgFind start message is not.
    EXPECT_EQ(panel2, QStringList{QStringLiteral("msgFind \"12amsgFindN")});
    EXPECT_FALSE(search("FNOTES", QStringLiteral("a")));  // a memo
    EXPECT_EQ(currentId(), 1);
}

TEST_F(ListFindTest, TheSearchedFieldIsCountedInTheFilesOrder) {
    // The boards file keeps LOGIN before FPWD: field 43 of the file is LOGIN.
    DbfTable& t = lists.Table1;
    addBoard(1, "1", "a");
    addBoard(2, "2", "b");
    t.SetRecNo(2);
    t.Edit();
    t.SetAsString(field("LOGIN"), QStringLiteral("user"));
    t.Post();
    goTo(1);
    // The field is passed by its number in the file, here 43, not looked up by name.
    EXPECT_TRUE(SearchTable(t, 43, QStringLiteral("user"), {}, [](const QString& k) { return k; }, [](const QString&) {}));
    EXPECT_EQ(currentId(), 2);
}

TEST_F(ListFindTest, SortingTheSameColumnAgainSwitchesSortingOff) {
    addBoard(1, "2", "b");
    addBoard(2, "3", "a");
    addBoard(3, "1", "c");
    lists.state.FocusedField = 1;  // PRIOR
    // Column 1 ascending by PRIOR (2, 3, 1) gives boards 3, 1, 2. The return value is the column
    // now sorted.
    EXPECT_EQ(SortBoards(lists, false), 1);
    EXPECT_EQ(shownIds(), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(SortBoards(lists, true), -1);  // the sort column again, whichever direction: record order
    EXPECT_EQ(lists.state.SortField, -1);
    EXPECT_EQ(shownIds(), (QStringList{"1", "2", "3"}));
    // Once sorting is off, the same column sorts again, now descending: boards 2, 1, 3.
    EXPECT_EQ(SortBoards(lists, true), 1);
    EXPECT_EQ(shownIds(), (QStringList{"2", "1", "3"}));
    lists.state.FocusedField = 3;  // TITLE: another column sorts at once
    // Ascending by TITLE (b, a, c) gives 2, 1, 3.
    EXPECT_EQ(SortBoards(lists, false), 3);
    EXPECT_EQ(shownIds(), (QStringList{"2", "1", "3"}));
    EXPECT_TRUE(lists.state.SortDescending);  // untouched by the commands
}

TEST_F(ListFindTest, TheReportSortsByItsFocusedColumn) {
    lists.state.ReportFocusedField = 2;
    lists.state.ReportSortField = 2;
    EXPECT_EQ(SortReport(lists, false), 2);  // never switched off
    // The table's index is on the field that list column 2 maps to.
    EXPECT_EQ(lists.Table2.IndexField(), FieldOfListNumber(lists.Table2, ReportSchema(), 2));
}

TEST(FilterExpression, ForEachItem) {
    // The text is trimmed and quoted with a trailing star, after the field name the item stands
    // for. Blank text gives an empty expression.
    EXPECT_EQ(FilterExpressionFor(FilterItem::Rating, QStringLiteral(" 5 ")), QStringLiteral("PRIOR=\"5*\""));
    EXPECT_EQ(FilterExpressionFor(FilterItem::Site, QStringLiteral("http://a")), QStringLiteral("WWWADD=\"http://a*\""));
    EXPECT_EQ(FilterExpressionFor(FilterItem::Title, QStringLiteral("Доска")), QStringLiteral("TITLE=\"Доска*\""));
    EXPECT_EQ(FilterExpressionFor(FilterItem::Title, QStringLiteral(" \t")), QString());
}

TEST_F(ListFindTest, FilterCommands) {
    addBoard(1, "1", "Доска", QStringLiteral("http://a.example/x"));
    addBoard(2, "2", "доска", QStringLiteral("http://www.a.example/"));
    addBoard(3, "3", "Board", QStringLiteral("HTTP://a.example"));
    // The third value is the mode; mode 1 applies the filter.
    FilterBoards(lists, {FilterItem::Site, QStringLiteral("http://a"), 1});  // beginning and case both count
    EXPECT_EQ(shownIds(), QStringList{"1"});
    EXPECT_EQ(lists.state.FilterMode, 1);

    // Closed after a new text: the list stays, the state holds the new text with mode 0.
    FilterBoards(lists, {FilterItem::Title, QStringLiteral("Board"), 0});
    EXPECT_EQ(shownIds(), QStringList{"1"});
    EXPECT_EQ(lists.state.FilterExpression, QStringLiteral("TITLE=\"Board*\""));
    EXPECT_EQ(lists.state.FilterMode, 0);

    FilterBoards(lists, {FilterItem::Title, QStringLiteral("  "), 1});  // an empty box shows all
    EXPECT_EQ(shownIds(), (QStringList{"1", "2", "3"}));
    // A blank box turns the mode to 2.
    EXPECT_EQ(lists.state.FilterMode, 2);

    FilterBoards(lists, {FilterItem::Title, QStringLiteral("До*с"), 1});  // a star inside is a star
    EXPECT_EQ(shownIds(), QStringList{});
    FilterBoards(lists, {FilterItem::Title, QStringLiteral("a\"b"), 1});  // rejected: filtering off, no error
    EXPECT_EQ(shownIds(), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(lists.Table1.Filtered());
}

TEST_F(ListFindTest, SearchingManyBoardsForAMegabyteOfText) {
    // Fifty boards titled Доска 1 to Доска 50.
    for (int i = 1; i <= 50; ++i) addBoard(i, "1", QStringLiteral("Доска %1").arg(i));
    goTo(1);
    // One word of 2^20 letters plus x; neither occurs in any title.
    const QString huge = QString(1 << 20, u'ж') + QStringLiteral(" x");
    EXPECT_FALSE(search("TITLE", huge));
    // The failed search leaves the last board, 50, current.
    EXPECT_EQ(currentId(), 50);
}

}  // namespace

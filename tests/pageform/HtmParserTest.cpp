// The annotators of the labelled page, one call at a time and many controls on one text.
#include "pageform/HtmParser.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// One annotator case: what labels failures, kind picks the annotator, name is passed as both the
// control's name and its value, and expected is the whole rewritten source.
struct Case {
    const char* what;
    AnnotationKind kind;
    const char* name;
    const char* source;
    const char* expected;
};

// The control's name passed as both name and value, as the "show fields" command does.
const Case kCases[] = {
    // The worked examples, verbatim.
    {"text box with a value", AnnotationKind::InputValue, "title",
     R"(A<input type="text" name="title" value="abc" size=20>B)",
     R"(A<b>{title}</b><br><input type="text" name="title" value="title" size=20>B)"},
    {"text box without a value", AnnotationKind::InputValue, "phone", "A<input type=text name=phone>B",
     R"(A<b>{phone}</b><br><input type=text name=phone value="phone">B)"},
    {"text area", AnnotationKind::Textarea, "body", R"(A<textarea name="body" rows=3>old</textarea>B)",
     R"(A<b>{body}</b><br><textarea name="body" rows=3>bodyold</textarea>B)"},
    {"radio button", AnnotationKind::Input, "sex", "A<input type=radio name=sex value=m>B",
     "A<b>{sex}</b><br><input type=radio name=sex value=m>B"},
    {"selection list", AnnotationKind::Select, "city",
     R"(A<select name="city"><option value="1" selected>One</option></select>B)",
     R"(A<b>{city}</b><br><select name="city"><<OPTION value="city" SELECTED>city</OPTION>select name="city"><option value="1">One</option></select>B)"},

    // Which tag is taken.
    {"a name that only begins a longer value, in another attribute", AnnotationKind::InputValue, "t",
     "<input name=x type=text><input name=t>",
     R"(<b>{t}</b><br><input name=x type=text value="t"><input name=t>)"},
    {"an empty name takes the first tag with an equals sign", AnnotationKind::InputValue, "",
     "<input checked><INPUT NAME=a>", R"(<input checked><b>{}</b><br><INPUT NAME=a value="">)"},
    {"a tag that does not name the control is passed over", AnnotationKind::Input, "b",
     "<input name=a><input name='b'>", "<input name=a><b>{b}</b><br><input name='b'>"},
    {"letter case of tag and name does not matter; the result keeps the page's", AnnotationKind::InputValue, "Email",
     "<INPUT Name=EMAIL Value=x>", R"(<b>{Email}</b><br><INPUT Name=EMAIL value="Email">)"},
    {"a hidden field is labelled and shows its name", AnnotationKind::InputValue, "sid",
     "<input type=hidden name=sid value=42>", R"(<b>{sid}</b><br><input type=hidden name=sid value="sid">)"},
    {"no tag of the kind", AnnotationKind::Textarea, "body", "<input name=body>", "<input name=body>"},
    {"no tag names it", AnnotationKind::InputValue, "zip", "<input name=city>", "<input name=city>"},
    {"a value written with blanks around its equals sign is not recognised", AnnotationKind::InputValue, "q",
     "<input name=q value = old>", R"(<b>{q}</b><br><input name=q value = old value="q">)"},
    {"a quoted value with blanks is cut at its first blank", AnnotationKind::InputValue, "q",
     R"(<input name=q value="two words">)", R"(<b>{q}</b><br><input name=q value="q" words">)"},
    {"an opener inside a comment is a tag like any other", AnnotationKind::InputValue, "a",
     "<!-- <input name=a> --><input name=a>", R"(<!-- <b>{a}</b><br><input name=a value="a"> --><input name=a>)"},
    {"an opener without a closing bracket ends the search", AnnotationKind::InputValue, "a",
     "<input name=b><input name=a", "<input name=b><input name=a"},
    {"the tag ends at its first bracket, even inside quotes", AnnotationKind::InputValue, "a",
     R"(<input title="x>y" name=a><input name=a>)", R"(<input title="x>y" name=a><b>{a}</b><br><input name=a value="a">)"},
    {"an opener inside a tag of another kind is found", AnnotationKind::Input, "a", "<select <input name=a>",
     "<select <b>{a}</b><br><input name=a>"},
    {"Cyrillic names and quotes pass as they are", AnnotationKind::Input, "имя\"",
     "<input name='имя\"'>", "<b>{имя\"}</b><br><input name='имя\"'>"},

    // Selection lists.
    {"a list without its closing tag", AnnotationKind::Select, "s", "x<select name=s>y",
     R"(x<b>{s}</b><br><select name=s>y<OPTION value="s" SELECTED>s</OPTION>select name=s>y)"},
    {"the list's tag at the very end", AnnotationKind::Select, "s", "<select name=s>",
     R"(<b>{s}</b><br><select name=s><OPTION value="s" SELECTED>s</OPTION>select name=s>)"},
    {"each spelling of the selection mark loses its first occurrence", AnnotationKind::Select, "s",
     "<select name=s><option SELECTED><option selected><option Selected><option selected></select>",
     R"(<b>{s}</b><br><select name=s><<OPTION value="s" SELECTED>s</OPTION>select name=s><option><option><option><option selected></select>)"},
};

// Parameterised suite over kCases.
class Annotators : public testing::TestWithParam<Case> {};

TEST_P(Annotators, RewriteAsTheRulesSay) {
    const Case& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    const QString source = QString::fromUtf8(c.source);
    // Each case is checked twice: the single-call AnnotateOnce, and a PageAnnotator after one
    // annotate() call. Both must give the same expected text.
    EXPECT_EQ(AnnotateOnce(c.kind, source, name, name), QString::fromUtf8(c.expected)) << c.what;
    PageAnnotator many(source);
    many.annotate(c.kind, name, name);
    EXPECT_EQ(many.text(), QString::fromUtf8(c.expected)) << c.what;
}

// Generates one test per entry of kCases.
INSTANTIATE_TEST_SUITE_P(HtmParser, Annotators, testing::ValuesIn(kCases));

// Cases cover: replacing an unquoted value, cutting a quoted value at its first blank, appending
// when there is no value, filling an empty value, and the earlier "datavalue" being matched before
// the real "value". The attribute name is always rewritten in lower case.
TEST(HtmParser, SetValueAttribute) {
    const struct {
        const char *tag, *expected;
    } cases[] = {
        {"<input value=abc>", R"(<input value="V">)"},
        {R"(<input VALUE="a b" x>)", R"(<input value="V" b" x>)"},
        {"<input>", R"(<input value="V">)"},
        {"<input value=>", R"(<input value="V">)"},
        {"<input datavalue=1 value=2>", R"(<input datavalue="V" value=2>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetValueAttribute(QString::fromUtf8(c.tag), QStringLiteral("V")), QString::fromUtf8(c.expected)) << c.tag;
}

TEST(HtmParser, ControlsSharingANameAllLabelTheFirstTag) {
    const QString page = QStringLiteral("<input type=radio name=sex value=m><input type=radio name=sex value=f>");
    // The second call labels the first tag again, because the search always finds the first tag
    // naming the control. The two labels stack in front of it, and the second radio stays
    // unlabelled.
    const QString once = AnnotateInput(page, QStringLiteral("sex"));
    const QString twice = AnnotateInput(once, QStringLiteral("sex"));
    EXPECT_EQ(twice, QStringLiteral("<b>{sex}</b><br><b>{sex}</b><br><input type=radio name=sex value=m>"
                                    "<input type=radio name=sex value=f>"));
    PageAnnotator many(page);
    // An empty value makes no difference for the Input kind, which leaves value attributes alone.
    many.annotate(AnnotationKind::Input, QStringLiteral("sex"), QString());
    many.annotate(AnnotationKind::Input, QStringLiteral("sex"), QString());
    EXPECT_EQ(many.text(), twice);
}

TEST(HtmParser, KindsByType) {
    // Only select-one, textarea and radio map away from InputValue, with radio matched in any
    // letter case. select-multiple and the empty type still give InputValue.
    EXPECT_EQ(AnnotationKindOfType(QStringLiteral("select-one")), AnnotationKind::Select);
    EXPECT_EQ(AnnotationKindOfType(QStringLiteral("textarea")), AnnotationKind::Textarea);
    EXPECT_EQ(AnnotationKindOfType(QStringLiteral("Radio")), AnnotationKind::Input);
    for (const char* type : {"text", "password", "submit", "file", "hidden", "select-multiple", "button", ""})
        EXPECT_EQ(AnnotationKindOfType(QLatin1StringView(type)), AnnotationKind::InputValue) << type;
}

TEST(HtmParser, LongSelectionTagsStayWhole) {
    // The title pads the select tag past 400 characters, and the check needs the whole tag copied.
    // The first character after it, here '<', comes before the inserted option, as in the
    // selection-list cases.
    const QString tag = QStringLiteral("<select name=s title=\"") + QString(400, u'x') + QStringLiteral("\">");
    const QString out = AnnotateSelect(tag + QStringLiteral("<option>a</select>"), QStringLiteral("s"), QStringLiteral("s"));
    EXPECT_TRUE(out.contains(tag + u'<' + QStringLiteral("<OPTION value=\"s\" SELECTED>s</OPTION>"))) << out.left(80).toStdString();
}

TEST(HtmParser, BadInputEndsAndLeavesTheTextAlone) {
    // A tag longer than 1 MB without its bracket, then many controls with one name.
    const QString huge = QStringLiteral("<input name=a ") + QString(1 << 20, u'y');
    PageAnnotator unclosed(huge);
    unclosed.annotate(AnnotationKind::InputValue, QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(unclosed.text(), huge);

    const QString page = QStringLiteral("<form><input name=same><input name=same></form>");
    PageAnnotator shared(page);
    // Ten thousand calls on one name must all label the first input. Exactly 10000 labels end up
    // stacked before it, only it gets a value, and the second input is untouched.
    for (int i = 0; i < 10000; ++i) shared.annotate(AnnotationKind::InputValue, QStringLiteral("same"), QStringLiteral("same"));
    const QString out = shared.text();
    EXPECT_EQ(out.count(QStringLiteral("<b>{same}</b><br>")), 10000);
    EXPECT_TRUE(out.endsWith(QStringLiteral("<input name=same value=\"same\"><input name=same></form>")));
}

// ---- the fast way against the literal one ----

QString pick(QRandomGenerator& r, std::initializer_list<const char*> from) {
    // Picks one entry uniformly.
    return QString::fromUtf8(from.begin()[r.bounded(int(from.size()))]);
}

QString randomCase(QRandomGenerator& r, const QString& s) {
    QString out = s;
    // Each character flips its letter case with a one-in-two chance.
    for (QChar& c : out)
        if (r.bounded(2)) c = c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

// Names include tag openers, a closing bracket, quotes, the empty name and "value", so names can
// collide with the syntax the annotators search for.
const std::initializer_list<const char*> kNames = {"a", "ab", "t", "title", "Name", "x<input n=", "q>", "", "имя", "s\"", "b'", "value"};

QString randomPage(QRandomGenerator& r) {
    QString page;
    // Builds 1 to 24 pieces. Three in twelve start a tag with up to three attributes, using
    // several equals spellings and values that sometimes hold another opener. The tag closes in
    // one of several ways, or not at all. The rest add list closers, selection marks, tags hidden
    // in comments or scripts, stray punctuation or plain text.
    const int pieces = r.bounded(1, 25);
    for (int i = 0; i < pieces; ++i) {
        switch (r.bounded(12)) {
        case 0: case 1: case 2:
            page += randomCase(r, pick(r, {"<input", "<select", "<textarea"}));
            for (int a = r.bounded(4); a > 0; --a)
                page += u' ' + pick(r, {"name", "type", "value", "id", "VALUE"}) + pick(r, {"=", "=\"", "='", " = "}) +
                        (r.bounded(5) ? pick(r, kNames) : pick(r, {"<select", "<SELECT x", "<textarea", "<input"})) +
                        pick(r, {"", "\"", "'", " x"});
            page += pick(r, {">", ">", ">", "", " >"});
            break;
        case 3: page += randomCase(r, QStringLiteral("</select>")); break;
        case 4: page += pick(r, {"<option selected>o", "<option SELECTED>o", "<option Selected>", "</option>"}); break;
        case 5: page += pick(r, {"<!-- <input name=a> -->", "<script>x='<select name=s>'</script>", "<b>", "</textarea>"}); break;
        case 6: page += pick(r, {">", "<", "=", "\"", " ", "=a", "\r\n"}); break;
        default: page += pick(r, {"text ", "Текст ", "<p>", "<div class=c>"}); break;
        }
    }
    return page;
}

// PageAnnotator, fed one control at a time, must match AnnotateOnce reapplied to the growing text
// after every step, not just at the end.
TEST(HtmParser, ManyControlsGiveWhatTheAnnotatorsGiveOneByOne) {
    // Tags inside tags, around the parts a selection list's rewrite copies and cuts.
    const char* const nested[] = {
        "<select name=s title=<select id=s>x<input name=s>",
        "<select name=s><input x</select><input name=s>",
        "<select name=s><option><textarea </select>z<textarea name=s>",
        "<select name=s title='<input name=s x'>",
        "<SELECT name=s><in SELECTEDput name=s></select>",
    };
    for (const char* page : nested) {
        // Four orders per page; each starts the cycle of the four kinds at a different kind.
        for (int order = 0; order < 4; ++order) {
            QString literal = QString::fromUtf8(page);
            PageAnnotator fast(literal);
            for (int c = 0; c < 4; ++c) {
                const auto kind = AnnotationKind((order + c) % 4);
                literal = AnnotateOnce(kind, literal, QStringLiteral("s"), QStringLiteral("s"));
                fast.annotate(kind, QStringLiteral("s"), QStringLiteral("s"));
                ASSERT_EQ(fast.text(), literal) << page << " order " << order << " control " << c;
            }
        }
    }

    // A fixed seed makes every random page, and so any failure, reproducible.
    QRandomGenerator r(20240515);
    for (int page = 0; page < 4000; ++page) {
        const QString source = randomPage(r);
        QString literal = source;
        PageAnnotator fast(source);
        // Each page gets 1 to 11 controls, each with a random kind and a random name that also
        // serves as its value.
        const int controls = r.bounded(1, 12);
        for (int c = 0; c < controls; ++c) {
            const auto kind = AnnotationKind(r.bounded(4));
            const QString name = pick(r, kNames);
            literal = AnnotateOnce(kind, literal, name, name);
            fast.annotate(kind, name, name);
            ASSERT_EQ(fast.text(), literal) << "page " << page << " control " << c << "\nsource: " << source.toStdString();
        }
    }
}

}  // namespace

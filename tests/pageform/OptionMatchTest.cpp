/*
 * Checks that OptionValueFor finds the value a select list would send for a caption typed by the
 * user, and checks the text steps it is tested alongside. The helper builds lists whose values are
 * v1, v2 and so on in caption order, so an expected "v2" means the second caption was chosen. The
 * cases cover exact and partial matches, letter case, empty input, HTML entities, unquoted and
 * missing value attributes, and lists of ten thousand options.
 */
#include "pageform/OptionMatch.h"

#include <gtest/gtest.h>

namespace {
// Builds one option tag per caption with the value "v" and its position, counting from 1.
QString options(std::initializer_list<const char*> captions) {
    QString html;
    int n = 0;
    // The pre-increment makes the first caption v1, not v0.
    for (const char* c : captions) html += QStringLiteral("<option value=\"v%1\">%2</option>").arg(++n).arg(QString::fromUtf8(c));
    return html;
}
}  // namespace

// The first two cases swap "Москва" and "Московская область" and expect the exact caption both
// times, so list order alone does not decide the match. A blank value, an empty page or a value
// sharing no word with any caption all give an empty string.
TEST(OptionMatch, WorkedExamples) {
    const struct {
        QString html;
        const char* value;
        const char* expected;
    } cases[] = {
        {options({"Москва", "Московская область", "Санкт-Петербург"}), "Москва", "v1"},
        {options({"Московская область", "Москва", "Санкт-Петербург"}), "Москва", "v2"},
        {options({"1 комната", "2 комнаты", "3 комнаты"}), "2 комнаты", "v2"},
        {QStringLiteral("<option value=\"Moscow\">Москва</option>"), "москва", "Moscow"},
        {options({"Продам", "Куплю"}), "куплю", "v2"},                           // letter case ignored
        {options({"Легковые автомобили", "Грузовые автомобили"}), "Грузовые", "v2"},
        {options({"Дом", "Квартира"}), "Гараж", ""},                              // no word matches
        {options({"Дом"}), "   ", ""},
        {QString(), "Дом", ""},
        {QStringLiteral("<OPTION VALUE=7>Дом</OPTION>"), "дом", "7"},
        // Without a value attribute an option sends its text.
        {QStringLiteral("<option>Дом</option>"), "Дом", "Дом"},
        {QStringLiteral("<option>Москва</option><option>Новосибирск</option>"), "Новосибирск", "Новосибирск"},
        {QStringLiteral("<option>\n  Санкт-Петербург &amp;\n  область </option>"), "область", "Санкт-Петербург & область"},
        {QStringLiteral("<option>&nbsp;&nbsp;Москва</option>"), "Москва", "\u00A0\u00A0Москва"},  // a no-break space is text
        {QStringLiteral("<option value=\"\">— выберите —</option><option>Тула</option>"), "выберите", ""},  // an empty value stays empty
        {QStringLiteral("<option value=\"a b\">Дом</option>"), "Дом", "a b"},     // a quoted value is taken whole
        {QStringLiteral("<option value=\"R&amp;D &quot;x&quot;\">Дом</option>"), "Дом", "R&D \"x\""},
        {QStringLiteral("<option value=\"1\">Дом</option><option value=\"2\">Сад"), "Сад", "2"},  // no closing mark
    };
    // The streamed value names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(OptionValueFor(c.html, QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

TEST(OptionMatch, TextSteps) {
    // Each character that is not kept becomes exactly one space, so the length is unchanged:
    // "Ёж-2, " turns into " ж" and five spaces. Ё and ё are dropped along with digits and
    // punctuation, while ж, лка and the Latin letters stay.
    EXPECT_EQ(LettersOnly(QStringLiteral("Ёж-2, ёлка! Abc")), QStringLiteral(" ж     лка  Abc"));
    EXPECT_EQ(SplitWords(QStringLiteral("A B  C")), (QStringList{"A", "B", "C"}));
    // A leading space gives an empty first word, and a string of spaces alone gives a single empty
    // word, yet runs of spaces between words give no empty words.
    EXPECT_EQ(SplitWords(QStringLiteral(" A")), (QStringList{"", "A"}));
    EXPECT_EQ(SplitWords(QStringLiteral("   ")), (QStringList{""}));
    EXPECT_EQ(SplitWords(QStringLiteral("one")), (QStringList{"one"}));
    // A 300-character word comes back cut to 255 characters.
    EXPECT_EQ(SplitWords(QStringLiteral("a ") + QString(300, u'b') + QStringLiteral(" c")).last().size(), 255);
    // Every expectation here equals the number of neighbouring words whose positions in the second
    // list rise: A, B, C rises twice, the reverse never rises, and one word has no pair.
    EXPECT_EQ(WordOrderScore({"A", "B", "C"}, {"A", "B", "C"}), 2);
    EXPECT_EQ(WordOrderScore({"C", "B", "A"}, {"A", "B", "C"}), 0);
    EXPECT_EQ(WordOrderScore({"A"}, {"A"}), 0);
    EXPECT_EQ(WordOrderScore({"X", "A"}, {"Q", "A"}), 1);  // a missing word counts as position 0
    // An unquoted value ends at the first space, so "selected" is not part of it.
    EXPECT_EQ(OptionValueAttribute(QStringLiteral("<option value=2 selected>x")), QStringLiteral("2"));
    // A tag with no closing bracket yields no value.
    EXPECT_EQ(OptionValueAttribute(QStringLiteral("<option value=abc")), QString());
    // Closing tags are found whatever their letter case, and each piece keeps its own opening tag
    // in front of the caption.
    EXPECT_EQ(OptionTexts(QStringLiteral("<Option value=1>a</OPTION><option>b</option>")),
              (QStringList{"<Option value=1>a", "<option>b"}));
}

// Every "Город N" caption matches the word equally well, and the expected "0" shows that the first
// of equal matches wins.
TEST(OptionMatch, LargeLists) {
    QString html;
    // Both %1 markers take the same number, so value and caption agree.
    for (int i = 0; i < 10000; ++i) html += QStringLiteral("<option value=\"%1\">Город %1</option>").arg(i);
    html += QStringLiteral("<option value=\"big\">") + QString(100 * 1024, u'x') + QStringLiteral("</option>");
    EXPECT_EQ(OptionValueFor(html, QStringLiteral("Город")), QStringLiteral("0"));
    // A one-megabyte search word must return empty rather than match the 100 KiB caption.
    EXPECT_EQ(OptionValueFor(html, QString(1024 * 1024, u'я')), QString());
}

/*
 * Checks that PageSourceLines turns a bare line feed into CR LF and drops one tab right after a
 * line break, while a lone CR is left as it is. Text that starts with the two characters U+00FF
 * U+00FE and then "<html>" comes back empty.
 */
#include "pageform/PageSource.h"

#include <gtest/gtest.h>

TEST(PageSource, LineEnds) {
    const struct {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\n\tb", "a\r\nb"},
        {"a\n\t\tb", "a\r\n\tb"},
        {"a\r\n\tb", "a\r\nb"},
        {"a\rb", "a\rb"},
        {"\n\n", "\r\n\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PageSourceLines(QString::fromUtf8(c.markup)), QString::fromUtf8(c.shown)) << c.markup;
    // The same two leading characters followed by other text come back unchanged.
    EXPECT_EQ(PageSourceLines(QStringLiteral("\u00FF\u00FE<html>")), QString());
    EXPECT_EQ(PageSourceLines(QStringLiteral("\u00FF\u00FEx")), QStringLiteral("\u00FF\u00FEx"));
    EXPECT_EQ(PageSourceLines(QStringLiteral("Привет\nмир")), QStringLiteral("Привет\r\nмир"));
}

/*
 * Pins down the text helpers. Trim and IsBlank treat every code from 0 to 32 as blank and nothing
 * above it. IsNumber accepts an optional minus, digits and at most one point. The Latin case
 * changes leave Cyrillic alone, while the locale ones convert it too.
 */
#include "core/TextOps.h"

#include <gtest/gtest.h>

using namespace text;

TEST(TextOps, TrimRemovesCodesUpTo32AtBothEnds) {
    EXPECT_EQ(Trim(QStringLiteral("\x01\t  ab c \r\n\x1f")), QStringLiteral("ab c"));
    EXPECT_EQ(Trim(QString(QChar(0)) + QStringLiteral("x") + QChar(0)), QStringLiteral("x"));
    EXPECT_EQ(Trim(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));  // 160 is no blank
    EXPECT_TRUE(IsBlank(QStringLiteral(" \t\r\n")));
    // A null string counts as blank.
    EXPECT_TRUE(IsBlank(QString()));
    EXPECT_FALSE(IsBlank(QStringLiteral(" . ")));
}

TEST(TextOps, IsNumber) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"", true},      {"0", true},     {"123", true}, {"-5", true},   {"1.5", true}, {"-0.25", true},
                 {".5", true},    {"1.2.3", false}, {"1-2", false}, {"+1", false}, {" 1", false}, {"1e3", false},
                 {"--1", false}, {"abc", false}};
    // Empty text counts as a number, while a plus sign, a leading space or an exponent does not.
    // Each case streams its text so a failure names the input.
    for (const auto& c : cases) EXPECT_EQ(IsNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(TextOps, DropCharAndDeleteFirst) {
    // Every ampersand is removed, both of a doubled pair included, so "&&" leaves nothing between
    // its two spaces.
    EXPECT_EQ(DropChar(QStringLiteral("&Файл && &x"), u'&'), QStringLiteral("Файл  x"));
    // Only the first occurrence goes, and an absent or empty pattern leaves the text as it was.
    EXPECT_EQ(DeleteFirst(QStringLiteral("abcabc"), QStringLiteral("bc")), QStringLiteral("aabc"));
    EXPECT_EQ(DeleteFirst(QStringLiteral("abc"), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(DeleteFirst(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

TEST(TextOps, TheThreeCaseOperationsDiffer) {
    const QString mixed = QStringLiteral("Abc Где Ёж");
    // Under the Latin versions Cyrillic letters, Ё among them, are kept unchanged; only the locale
    // versions change them.
    EXPECT_EQ(UpperLatin(mixed), QStringLiteral("ABC Где Ёж"));
    EXPECT_EQ(LowerLatin(mixed), QStringLiteral("abc Где Ёж"));
    EXPECT_EQ(UpperLocale(mixed), QStringLiteral("ABC ГДЕ ЁЖ"));
    EXPECT_EQ(LowerLocale(mixed), QStringLiteral("abc где ёж"));
}

#include "core/Cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = cp1251::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(cp1251::fits(text));
    EXPECT_EQ(cp1251::encode(text), all);
}

TEST(Cp1251, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    } cases[] = {{0x41, u'A'}, {0xC0, u'А'}, {0xFF, u'я'}, {0xA8, u'Ё'}, {0xB8, u'ё'},
                 {0xB9, u'№'}, {0x88, u'€'}, {0x98, 0x0098}, {0x96, u'–'}};
    for (const Case& c : cases) {
        EXPECT_EQ(cp1251::decode(QByteArray(1, static_cast<char>(c.byte))), QString(QChar(c.ch))) << int(c.byte);
        EXPECT_EQ(cp1251::encode(QString(QChar(c.ch))), QByteArray(1, static_cast<char>(c.byte))) << int(c.byte);
    }
}

TEST(Cp1251, TextOutsideTheCodePageFallsBackToUtf8WithMark) {
    const QString cyrillic = QStringLiteral("Привет, мир");
    EXPECT_EQ(cp1251::encodeTextFile(cyrillic), cp1251::encode(cyrillic));

    const QString greek = QStringLiteral("Привет αβγ 日本");
    EXPECT_FALSE(cp1251::fits(greek));
    EXPECT_EQ(cp1251::encode(greek).count('?'), 5);
    const QByteArray file = cp1251::encodeTextFile(greek);
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(cp1251::decodeTextFile(file), greek);
    EXPECT_EQ(cp1251::decodeTextFile(cp1251::encodeTextFile(cyrillic)), cyrillic);
}

TEST(Cp1251, FittedKeepsWhatTheCodePageCanHold) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Продам велосипед", "Продам велосипед"},  // fits: unchanged
        {"Café crème", "Cafe creme"},               // accents without a letter of their own
        {"Ёлка ё", "Ёлка ё"},                       // in the code page as they are
        {"Łódź", "?odz"},                           // Ł has no plain form; ó and ź have
        {"日本 €5", "?? €5"},                        // no such letters; the euro sign is there
        {"a😀b", "a?b"},                            // one mark for a character beyond 16 bits
        {"Cafe\u0301", "Cafe"},                     // an accent written apart from its letter
    };
    for (const auto& c : cases) {
        const QString out = cp1251::fitted(QString::fromUtf8(c.in));
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        EXPECT_TRUE(cp1251::fits(out)) << c.in;
    }
}

/*
 * Tests pick-list files. A missing file reads as no list, while entries read from an existing file
 * are split on CR LF, decoded from cp1251 and sorted in Russian order. A written list keeps its
 * given order. Insert positions and lookups ignore letter case.
 */
#include "advert/PickList.h"
#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/SafeFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PickList, ReadingAndWriting) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("category.ini"));
    // No file gives no value at all, unlike an empty file, which gives an empty list.
    EXPECT_FALSE(ReadPickList(path).has_value());

    const struct {
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"b\r\nA\r\nc\r\n", {"A", "b", "c"}},
        {"x\r\n\r\ny", {"", "x", "y"}},
        {cp1251::encode(QStringLiteral("Авто\r\n авто \r\n")), {QStringLiteral(" авто "), QStringLiteral("Авто")}},
        {cp1251::encode(QStringLiteral("Яма\r\nёж\r\nЕль\r\nЖук\r\n")),  // Russian order: Ё with Е, not after Я
         {QStringLiteral("ёж"), QStringLiteral("Ель"), QStringLiteral("Жук"), QStringLiteral("Яма")}},
        {QByteArray("\x00\x01\xff", 3), {QString(QChar(0)) + QChar(1) + QStringLiteral("я")}},
    };
    for (const auto& c : cases) {
        writeFileSafely(path, c.bytes);
        EXPECT_EQ(ReadPickList(path), c.entries);
    }
    // Writing keeps the given order and the spaces, and ends every entry with CR LF.
    WritePickList(path, {QStringLiteral("Дом"), QStringLiteral(" x ")});
    QByteArray written;
    readWholeFile(path, written);
    EXPECT_EQ(written, cp1251::encode(QStringLiteral("Дом\r\n x \r\n")));
    EXPECT_THROW(WritePickList(dir.filePath(QStringLiteral("none/x.ini")), {}), AppError);
}

TEST(PickList, OrderAndDuplicates) {
    QStringList list = {QStringLiteral("бета"), QStringLiteral("Альфа"), QStringLiteral("gamma"), QStringLiteral("Beta")};
    SortPickList(list);
    EXPECT_EQ(list, (QStringList{"Альфа", "бета", "Beta", "gamma"}));  // in Russian order Cyrillic comes first
    // alpha goes after the Cyrillic entries and before Beta, Бабочка falls between Альфа and бета,
    // and Вега and яя both land at 2, the end of the Cyrillic block.
    EXPECT_EQ(PickListInsertPosition(list, QStringLiteral("alpha")), 2);
    EXPECT_EQ(PickListInsertPosition(list, QStringLiteral("Бабочка")), 1);
    EXPECT_EQ(PickListInsertPosition(list, QStringLiteral("Вега")), 2);
    EXPECT_EQ(PickListInsertPosition(list, QStringLiteral("яя")), 2);
    EXPECT_TRUE(PickListContains(list, QStringLiteral("АЛЬФА")));
    EXPECT_FALSE(PickListContains(list, QStringLiteral("Альфа ")));
}

/*
 * Checks the program's text table and language-list reading against files written into a temporary
 * folder. TextStore is tested for its built-in Russian defaults, the order and uniqueness of its
 * entry list, and how load replaces texts from an IniFile while keys a file lacks go back to the
 * defaults. ReadLanguageList gets several byte patterns, among them empty input, control bytes and
 * one oversized line, and must return only the usable names. Non-ASCII texts are encoded with
 * cp1251 before writing.
 */
#include "app/LanguageList.h"
#include "app/TextStore.h"
#include "core/Cp1251.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every call writes to the same lang.lng in the given folder, so each call overwrites the previous
// file; a caller reads it before making the next one.
QString fileWith(QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("lang.lng"));
    writeFileSafely(path, bytes);
    return path;
}
// Wraps the plain ASCII section and key names as Latin-1 views so each lookup stays on one line.
QString t(const TextStore& s, const char* section, const char* key) {
    return s.text(QLatin1StringView(section), QLatin1StringView(key));
}
}  // namespace

TEST(TextStore, DefaultsAreTheBuiltInRussianTexts) {
    const TextStore s;
    EXPECT_EQ(t(s, "MAINFORM", "CAPTION"), QStringLiteral("АДКАСТЕР"));
    EXPECT_EQ(t(s, "ACTION", "FINDHINT"), QStringLiteral("Искать строку в списке"));
    EXPECT_EQ(t(s, "BUTTON", "ButtonReload"), QStringLiteral("Повторить"));
    EXPECT_EQ(t(s, "MESSAGE", "msgFindY"), QStringLiteral("\" - удачный"));
    EXPECT_EQ(t(s, "MESSAGE", "setFilter2"), QStringLiteral("Файлы объявлений|*.dcl"));
    EXPECT_EQ(t(s, "LABEL", "Label24Caption"), QStringLiteral("Резерв 4"));
    EXPECT_EQ(t(s, "TABLE1", "Fields49Label"), QStringLiteral("MARK"));
    EXPECT_EQ(t(s, "TABLE2", "Fields5Label"), QStringLiteral("ПРИМЕЧАНИЕ"));
    EXPECT_EQ(t(s, "help", "mainfilehlp"), QStringLiteral("russian.chm"));  // keys match in any case
}

// Walks the entry table once with a cursor into the expected section order. The cursor only moves
// forward, so a section that comes back after a later one pushes it past the end and fails the
// assertion. Each section/key pair is recorded to catch duplicates.
TEST(TextStore, SectionsAreAppliedInTheirOrderAndEveryKeyOnce) {
    const char* order[] = {"MAINFORM", "MENU", "SUBMENU", "ACTION", "BUTTON", "LABEL", "TABLE1", "TABLE2",
                           "MESSAGE",  "FORMFILTER", "HELP"};
    size_t at = 0;
    QSet<QString> seen;
    for (const TextEntry& e : TextStore::entries()) {
        while (at < std::size(order) && QLatin1StringView(e.section) != QLatin1StringView(order[at])) ++at;
        ASSERT_LT(at, std::size(order)) << e.section << "/" << e.key << " out of order";
        const QString slot = QLatin1StringView(e.section) + u'/' + QLatin1StringView(e.key);
        EXPECT_FALSE(seen.contains(slot)) << slot.toStdString();
        seen.insert(slot);
    }
}

// The file sets only a few keys, some with 300-character values. This shows that load touches just
// those keys and clips some sections: BUTTON and FORMFILTER come back with 255 characters, while
// MESSAGE keeps all 300.
TEST(TextStore, ALanguageFileReplacesOnlyWhatItHolds) {
    QTemporaryDir dir;
    const QString longText(300, u'B');
    const IniFile file(fileWith(dir, cp1251::encode(
        QStringLiteral("[MENU]\r\nFile=Datei\r\n[ACTION]\r\nFINDCAP=Suchen\r\n[BUTTON]\r\nButtonBreak=") + longText +
        QStringLiteral("\r\n[FORMFILTER]\r\nCapt=") + longText + QStringLiteral("\r\n[MESSAGE]\r\nmsgESC=") + longText +
        QStringLiteral("\r\n"))));
    TextStore s;
    QStringList applied;
    s.load(file, [&](const TextEntry& e, const QString& value) { applied << QLatin1StringView(e.key) + u'=' + value; });
    // The callback runs once for every table entry, not only for the keys present in the file, so
    // the count equals the full table size.
    EXPECT_EQ(applied.size(), qsizetype(TextStore::entries().size()));
    EXPECT_EQ(t(s, "MENU", "File"), QStringLiteral("Datei"));
    EXPECT_EQ(t(s, "MENU", "Board"), QStringLiteral("Объявление"));
    // The find hint has its own key; without it, it follows the caption key.
    EXPECT_EQ(t(s, "ACTION", "FINDCAP"), QStringLiteral("Suchen"));
    EXPECT_EQ(t(s, "ACTION", "FINDHINT"), QStringLiteral("Suchen"));
    EXPECT_EQ(t(s, "BUTTON", "ButtonBreak").size(), 255);
    EXPECT_EQ(t(s, "FORMFILTER", "Capt").size(), 255);
    EXPECT_EQ(t(s, "MESSAGE", "msgESC"), longText);

    const IniFile both(fileWith(dir, "[ACTION]\r\nFINDCAP=Find\r\nFINDHINT=Find a row in the list\r\n"));
    s.load(both);
    EXPECT_EQ(t(s, "ACTION", "FINDCAP"), QStringLiteral("Find"));
    EXPECT_EQ(t(s, "ACTION", "FINDHINT"), QStringLiteral("Find a row in the list"));
    // Loading another file turns everything it lacks back to the defaults.
    s.load(IniFile(dir.filePath(QStringLiteral("missing.lng"))));
    EXPECT_EQ(t(s, "MENU", "File"), QStringLiteral("Файл"));
    EXPECT_EQ(t(s, "ACTION", "FINDHINT"), QStringLiteral("Искать строку в списке"));
}

TEST(LanguageList, ReadsOneNamePerLineAndSkipsWhatCannotBeAName) {
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"Russian\r\nEnglish\r\n", {QStringLiteral("Russian"), QStringLiteral("English")}},
        {"Russian\nEnglish", {QStringLiteral("Russian"), QStringLiteral("English")}},
        {cp1251::encode(QStringLiteral("Русский\r\n\r\n   \r\nDeutsch\r\n")), {QStringLiteral("Русский"), QStringLiteral("Deutsch")}},
        {QByteArray(), {}},
        {QByteArray("\x00\x01\x02\x03", 4), {}},
        {QByteArray(1024 * 1024, 'x') + "\r\nEnglish\r\n", {QStringLiteral("English")}},
    };
    // Each case is written to the same file and read back. The 1 MiB line of 'x' is dropped, but
    // the name after it survives; blank and space-only lines give nothing.
    for (const auto& c : cases) EXPECT_EQ(ReadLanguageList(fileWith(dir, c.bytes)), c.expected);
    // A path that does not exist gives an empty list.
    EXPECT_TRUE(ReadLanguageList(dir.filePath(QStringLiteral("none.lng"))).isEmpty());
}

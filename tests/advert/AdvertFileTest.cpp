/*
 * Round-trip tests for the advertisement file: values written by WriteAdvertisementFile must come
 * back unchanged from ReadAdvertisementFile, and the bytes of the [DECLARE] section are checked
 * directly. Lines the program does not own must survive a rewrite. Damaged, missing and unwritable
 * files are also exercised. The password must be stored in a protected form that only the matching
 * SecretBox key file can open. Each test works in its own temporary folder, which also holds the
 * key file.
 */
#include "advert/AdvertFile.h"
#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"
#include "platform/Secret.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Maps a control name, not the key written to the file, to its index in AdValues; TheFieldTable
// shows that the two can differ.
int field(const char* control) { return AdFieldIndex(QLatin1StringView(control)); }

class AdvertFileTest : public ::testing::Test {
protected:
    QString path(const char* name = "ad.dcl") const { return dir.filePath(QLatin1StringView(name)); }
    QByteArray bytes(const QString& p) const {
        QByteArray b;
        readWholeFile(p, b);
        return b;
    }
    // Writes to the default ad.dcl and reads it back with the same key, so a protected password
    // can be opened again.
    AdValues roundTrip(const AdValues& values) {
        WriteAdvertisementFile(path(), values, box);
        return ReadAdvertisementFile(path(), box).values;
    }
    QTemporaryDir dir;
    // Members are built in declaration order, so dir already exists when box takes its key path;
    // each test therefore starts without a key file.
    SecretBox box{dir.filePath(QStringLiteral("secret.key"))};
};

}  // namespace

TEST(LineBreaks, EncodeAndDecode) {
    // CR becomes byte 12 and LF becomes byte 11, so "A\r\nB\n" is stored as A, 12, 11, B, 11;
    // decoding reverses the mapping.
    EXPECT_EQ(EncodeLineBreaks(QStringLiteral("A\r\nB\n")), QStringLiteral("A\x0c\x0b" "B\x0b"));
    EXPECT_EQ(DecodeLineBreaks(QStringLiteral("A\x0c\x0b" "B\x0b")), QStringLiteral("A\r\nB\n"));
    // Bytes 11 and 12 typed into a memo come back as line breaks.
    EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks(QStringLiteral("x\x0by\x0cz"))), QStringLiteral("x\ny\rz"));
}

TEST_F(AdvertFileTest, TheFieldTable) {
    // The table has 39 entries. Entries 7 and 26 are written under a key that differs from their
    // control name, and the last entry maps to no board field.
    EXPECT_EQ(AdFields().size(), 39u);
    EXPECT_EQ(QLatin1StringView(AdFields()[7].key), QLatin1StringView("EditEmail"));
    EXPECT_EQ(QLatin1StringView(AdFields()[7].control), QLatin1StringView("EditEMail"));
    EXPECT_EQ(QLatin1StringView(AdFields()[26].key), QLatin1StringView("EditLoad"));
    EXPECT_EQ(QLatin1StringView(AdFields()[26].control), QLatin1StringView("EditURLLoad"));
    EXPECT_EQ(QLatin1StringView(AdFields()[38].boardField), QLatin1StringView(""));
}

TEST_F(AdvertFileTest, ValuesComeBackExactly) {
    QString memoBytes, lineBytes;
    for (int b = 1; b < 256; ++b) {
        // Decoding each single byte through the code page yields only characters that cp1251 can
        // hold.
        const QChar c = cp1251::decode(QByteArray(1, char(b)))[0];
        // The memo string skips bytes 11 and 12 and the one-line string skips LF and CR, so each
        // holds only characters the round trip should return unchanged.
        if (b != 11 && b != 12) memoBytes += c;
        if (b != 10 && b != 13) lineBytes += c;
    }
    const struct {
        const char* control;
        QString value;
    } cases[] = {
        {"MemoBody", memoBytes},
        {"EditTitle", lineBytes},
        {"MemoBods", QStringLiteral("line 1\r\nline 2\r\n")},
        {"MemoNote", QStringLiteral("\r\n")},
        {"EditName", QStringLiteral("  spaced  ")},
        {"EditFirm", QStringLiteral("\"ООО Ромашка\"")},
        {"EditKeyW", QStringLiteral("'a'")},
        {"EditCategor", QStringLiteral("Не из списка")},
        {"EditRzrv4", QString(10000, u'я')},
        {"EditWWW", QStringLiteral("a=b=c")},
        {"EditAdres", QStringLiteral("αβγ")},  // outside the code page: the file becomes UTF-8
    };
    for (const auto& c : cases) {
        AdValues values = EmptyAdvertisement();
        values[field(c.control)] = c.value;
        EXPECT_EQ(roundTrip(values), values) << c.control;
    }
}

TEST_F(AdvertFileTest, FileLayoutAndForeignLines) {
    AdValues values = EmptyAdvertisement();
    values[field("EditTitle")] = QStringLiteral("Продам");
    values[field("MemoBody")] = QStringLiteral("A\r\nB");
    WriteAdvertisementFile(path(), values, box);
    const QByteArray written = bytes(path());
    // Fields follow the header in table order, each line ends with CR LF, Cyrillic is stored in
    // cp1251, and the memo's line break appears as bytes 12 and 11.
    EXPECT_TRUE(written.startsWith("[DECLARE]\r\nEditTitle=" + cp1251::encode(QStringLiteral("Продам")) +
                                   "\r\nMemoBody=A\x0c\x0b" "B\r\nMemoBods=\r\n"));
    EXPECT_TRUE(written.endsWith("MemoNote=\r\n"));

    // Replaces the file with a foreign section and a lower-case [declare] section that holds an
    // upper-case key, an unknown key and a phone number.
    writeFileSafely(path(), "[OTHER]\r\nx=1\r\n[declare]\r\nEDITTITLE=Old\r\nMyKey=keep\r\nEditPhone=123\r\n");
    const LoadedAdvertisement loaded = ReadAdvertisementFile(path(), box);
    // Section and key names match regardless of letter case.
    EXPECT_EQ(loaded.values[field("EditTitle")], QStringLiteral("Old"));
    EXPECT_EQ(loaded.values[field("EditPhone")], QStringLiteral("123"));
    EXPECT_EQ(loaded.values[field("EditFax")], QString());
    // The rewrite uses the first values, not the loaded ones, so EditPhone goes back empty while
    // the unknown key and the other section are kept.
    WriteAdvertisementFile(path(), values, box);
    const IniFile after(path());
    EXPECT_EQ(after.readString(QStringLiteral("OTHER"), QStringLiteral("x"), {}), QStringLiteral("1"));
    EXPECT_EQ(after.readString(QStringLiteral("DECLARE"), QStringLiteral("MyKey"), {}), QStringLiteral("keep"));
    EXPECT_EQ(after.readString(QStringLiteral("DECLARE"), QStringLiteral("EditTitle"), {}), QStringLiteral("Продам"));
    // The "?" default is not returned, which shows the key is still present with an empty value.
    EXPECT_EQ(after.readString(QStringLiteral("DECLARE"), QStringLiteral("EditPhone"), QStringLiteral("?")), QString());
}

// Each damaged file must still yield all 39 values. The cases are an empty file, headerless noise,
// a last line cut off before CR LF, a repeated key where the first wins, a 1 MiB value that must
// not hide the next key, and keys before any section, which are ignored.
TEST_F(AdvertFileTest, DamagedFilesLoadWhatTheyCan) {
    QByteArray binary;
    for (int i = 0; i < 8192; ++i) binary.append(char((i * 73 + 5) % 256));
    const struct {
        QByteArray bytes;
        const char* control;
        QString expected;
    } cases[] = {
        {QByteArray(), "EditTitle", QString()},
        {binary, "EditTitle", QString()},
        {"[DECLARE]\r\nEditTitle=ok\r\nMemoBody=trunc", "MemoBody", QStringLiteral("trunc")},
        {"[DECLARE]\r\nEditTitle=first\r\nEditTitle=second\r\n", "EditTitle", QStringLiteral("first")},
        {"[DECLARE]\r\nEditPhone=" + QByteArray(1024 * 1024, '7') + "\r\nEditFax=1\r\n", "EditFax", QStringLiteral("1")},
        {"EditTitle=no section\r\n", "EditTitle", QString()},
    };
    for (const auto& c : cases) {
        writeFileSafely(path(), c.bytes);
        const LoadedAdvertisement ad = ReadAdvertisementFile(path(), box);
        ASSERT_EQ(ad.values.size(), 39);
        EXPECT_EQ(ad.values[field(c.control)], c.expected);
    }
    // A file that does not exist reads as an empty advertisement instead of failing.
    EXPECT_EQ(ReadAdvertisementFile(path("missing.dcl"), box).values, EmptyAdvertisement());
}

TEST_F(AdvertFileTest, ARefusedWriteKeepsTheOldFile) {
    AdValues values = EmptyAdvertisement();
    values[0] = QStringLiteral("old");
    WriteAdvertisementFile(path(), values, box);
    const QByteArray before = bytes(path());
    QFile::setPermissions(path(), QFileDevice::ReadOwner);
    values[0] = QStringLiteral("new");
    try {
        WriteAdvertisementFile(path(), values, box);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path());
    }
    // The refused write leaves the earlier contents unchanged byte for byte.
    EXPECT_EQ(bytes(path()), before);
    EXPECT_THROW(WriteAdvertisementFile(path("no/such/folder.dcl"), values, box), AppError);
}

TEST_F(AdvertFileTest, ThePasswordIsKeptProtected) {
    const int pwd = field("EditPwd");
    AdValues values = EmptyAdvertisement();
    values[pwd] = QStringLiteral("s3cret пароль");
    EXPECT_EQ(roundTrip(values), values);
    const QString stored = IniFile(path()).readString(QStringLiteral("DECLARE"), QStringLiteral("EditPwd"), {});
    EXPECT_TRUE(stored.startsWith(QStringLiteral("enc1:")));
    EXPECT_FALSE(bytes(path()).contains("s3cret"));
    // Masks the group and other permission bits of the key file, so only its owner may have any
    // rights to it.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("secret.key"))) & 0x0077, 0);

    // Another user's key cannot open it: the password reads empty and the stored form is kept.
    QTemporaryDir other;
    const SecretBox stranger(other.filePath(QStringLiteral("secret.key")));
    stranger.protect(QStringLiteral("makes the stranger's key"));
    LoadedAdvertisement foreign = ReadAdvertisementFile(path(), stranger);
    EXPECT_TRUE(foreign.passwordUnreadable);
    EXPECT_EQ(foreign.values[pwd], QString());
    EXPECT_EQ(foreign.storedPassword, stored);
    // Passing the stored form back writes the protected value as it was, so saving under the wrong
    // key keeps a password that the first key still opens.
    WriteAdvertisementFile(path(), foreign.values, stranger, foreign.storedPassword);
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("DECLARE"), QStringLiteral("EditPwd"), {}), stored);
    EXPECT_EQ(ReadAdvertisementFile(path(), box).values[pwd], values[pwd]);

    // Plain passwords of older files are read as they stand; damaged protected values read empty.
    const struct {
        const char* stored;
        const char* plain;
        bool unreadable;
    } cases[] = {{"plain", "plain", false}, {"", "", false}, {"enc1:", "", true}, {"enc1:!!notbase64", "", true},
                 {"enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "", true}};
    // Text without the enc1: prefix is taken as a plain password. The prefix followed by nothing,
    // by non-base64 text or by data the key cannot open reads empty and sets passwordUnreadable.
    for (const auto& c : cases) {
        writeFileSafely(path(), QByteArray("[DECLARE]\r\nEditPwd=") + c.stored + "\r\n");
        const LoadedAdvertisement ad = ReadAdvertisementFile(path(), box);
        EXPECT_EQ(ad.values[pwd], QString::fromUtf8(c.plain)) << c.stored;
        EXPECT_EQ(ad.passwordUnreadable, c.unreadable) << c.stored;
    }
}

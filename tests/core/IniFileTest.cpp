/*
 * Tests the INI reader and writer against files in a temporary folder. The reading tests cover
 * strings, integers and booleans, with their quoting, letter case and default rules. The writing
 * tests check that one key can be written while every other line stays, and that awkward values
 * survive a round trip. Refused writes and damaged input are covered too. Files go in and come out
 * as raw bytes through writeFileSafely and readWholeFile, so line ends and any UTF-8 mark are
 * compared exactly.
 */
#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Every call writes the same t.ini, replacing what an earlier call wrote.
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        writeFileSafely(path, bytes);
        return path;
    }
    QByteArray contents(const QString& path) {
        QByteArray bytes;
        readWholeFile(path, bytes);
        return bytes;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(IniFileTest, ReadingValues) {
    // Encoded as CP1251, so the Cyrillic value is read from a file without a UTF-8 mark.
    const QString path = write(cp1251::encode(QStringLiteral(
        "[Main]\r\n"
        "plain=value\r\n"
        "  Spaced  =  \t padded \t \r\n"
        "dq=\"  quoted  \"\r\n"
        "sq='single'\r\n"
        "inner=a \"b\" c\r\n"
        "half=\"open\r\n"
        "mixed=\"a'\r\n"
        "twice=\"\"x\"\"\r\n"
        "empty=\r\n"
        "eq=a=b\r\n"
        "cyr=Привет\r\n"
        "[other]\r\n"
        "plain=elsewhere\r\n")));
    const IniFile ini(path);
    // Section and key names match in any letter case, and blanks and tabs around keys and values
    // are trimmed. One matching pair of double or single quotes is removed with the blanks inside
    // it kept, while an unmatched quote stays. Only the first "=" splits, so "eq" reads a=b and
    // "twice" loses just its outer pair.
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Main", "plain", "value"},  {"MAIN", "PLAIN", "value"},   {"main", "spaced", "padded"},
        {"Main", "dq", "  quoted  "}, {"Main", "sq", "single"},    {"Main", "inner", "a \"b\" c"},
        {"Main", "half", "\"open"},  {"Main", "mixed", "\"a'"},    {"Main", "twice", "\"x\""},
        {"Main", "empty", ""},       {"Main", "eq", "a=b"},        {"Main", "cyr", "Привет"},
        {"Other", "plain", "elsewhere"}, {"Main", "missing", "<default>"}, {"Nowhere", "plain", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // A missing file reads as defaults.
    EXPECT_EQ(IniFile(dir.filePath(QStringLiteral("none.ini"))).readString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, FirstMatchingSectionAndKeyWin) {
    // Only the first matching key and section count: k reads 1, and "only", which sits in the
    // second [S] section, is not found.
    const IniFile ini(write("[s]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\nonly=4\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("k"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("only"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(IniFileTest, Integers) {
    // Hex needs 0x or 0X, and 0xFFFFFFFF wraps to -1 as a 32-bit value. Blanks and quotes are
    // removed before parsing. A plus sign, a fraction, trailing letters, a bare prefix or a number
    // beyond 32 bits all give the default.
    const struct {
        const char* text;
        int expected;  // -7 is the default
    } cases[] = {{"0", 0},       {"42", 42},      {"-12", -12},   {"0x1F", 31},    {"0X10", 16},  {"0xFFFFFFFF", -1},
                 {" 5 ", 5},     {"\"9\"", 9},     {"", -7},       {"abc", -7},     {"12abc", -7}, {"1.5", -7},
                 {"0x", -7},     {"0xZZ", -7},     {"-", -7},      {"99999999999", -7}, {"+3", -7}};
    for (const auto& c : cases) {
        const IniFile ini(write(QByteArray("[n]\r\nv=") + c.text + "\r\n"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("n"), QStringLiteral("v"), -7), c.expected) << c.text;
    }
    // Any integer other than 0 reads as true; "yes" is no integer, so the default comes back
    // either way.
    const IniFile ini(write("[b]\r\nt=1\r\nf=0\r\nn=2\r\nx=yes\r\n"));
    EXPECT_TRUE(ini.readBool(QStringLiteral("b"), QStringLiteral("t"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("b"), QStringLiteral("f"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("b"), QStringLiteral("n"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("b"), QStringLiteral("x"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("b"), QStringLiteral("x"), false));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLine) {
    const QString path = write(
        "; comment\n"
        "[A]\n"
        "keep=1\n"
        "Target=old\n"
        "\n"
        "[B]\n"
        "other = x \n");
    // The key's line is replaced in place and spelled as given, TARGET. A new key goes at the end
    // of its section, before the blank line, and a missing section is added at the end of the
    // file. Every line end becomes CRLF while comments and spacing are kept.
    IniFile::writeString(path, QStringLiteral("a"), QStringLiteral("TARGET"), QStringLiteral("new"));
    IniFile::writeString(path, QStringLiteral("A"), QStringLiteral("added"), QStringLiteral("2"));
    IniFile::writeString(path, QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(contents(path),
              "; comment\r\n"
              "[A]\r\n"
              "keep=1\r\n"
              "TARGET=new\r\n"
              "added=2\r\n"
              "\r\n"
              "[B]\r\n"
              "other = x \r\n"
              "[C]\r\n"
              "k=v\r\n");

    const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
    // Writing to a missing file creates it, and a boolean is written as 1.
    IniFile::writeBool(fresh, QStringLiteral("S"), QStringLiteral("on"), true);
    IniFile::writeInteger(fresh, QStringLiteral("S"), QStringLiteral("n"), -3);
    EXPECT_EQ(contents(fresh), "[S]\r\non=1\r\nn=-3\r\n");
}

TEST_F(IniFileTest, WrittenValuesReadBackExactly) {
    const QString path = dir.filePath(QStringLiteral("round.ini"));
    // Values that the reader would otherwise trim, unquote or take as empty all come back
    // unchanged, including a 5000-character line.
    const QString values[] = {QStringLiteral("  blanks  "), QStringLiteral("\"quoted\""), QStringLiteral("'single'"),
                              QStringLiteral("\"half"),     QStringLiteral("Текст"),     QStringLiteral("ελληνικά"),
                              QString(5000, u'ж'),          QString(),                   QStringLiteral("\t")};
    int n = 0;
    for (const QString& v : values) IniFile::writeString(path, QStringLiteral("S"), QStringLiteral("k%1").arg(n++), v);
    const IniFile ini(path);
    n = 0;
    for (const QString& v : values)
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k%1").arg(n++), QStringLiteral("<none>")), v) << n;
    EXPECT_TRUE(contents(path).startsWith("\xEF\xBB\xBF"));  // the Greek value needs UTF-8
}

TEST_F(IniFileTest, RefusedWritesSayWhereAndChangeNothing) {
    const QString path = write("[S]\r\nk=1\r\n");
    // With the file read-only, the write must throw an AppError whose message names the path, and
    // the bytes must stay as they were.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    try {
        IniFile::writeString(path, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        FAIL() << "write to a read-only file succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
    }
    EXPECT_EQ(contents(path), "[S]\r\nk=1\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A value holding a line break is refused with AppError as well, leaving the file as it was.
    EXPECT_THROW(IniFile::writeString(path, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\nb")), AppError);
    EXPECT_EQ(contents(path), "[S]\r\nk=1\r\n");
}

TEST_F(IniFileTest, DamagedFilesReadAsDefaults) {
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 37) % 256));
    // Empty, binary, cut-off, 2 MB without a line end, without any section, and with an unclosed
    // section header.
    const QByteArray cases[] = {QByteArray(), binary, QByteArray("[S]\r\nk=tru"), QByteArray(2 * 1024 * 1024, 'x'),
                                QByteArray("k=v\r\nno=sections\r\n"), QByteArray("[S\r\nk=v\r\n")};
    for (const QByteArray& bytes : cases) {
        const IniFile ini(write(bytes));
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")).size() >= 0, true);
        // Whatever the bytes, an absent section gives the default, and k never parses as an
        // integer, so the integer default 5 comes back.
        EXPECT_EQ(ini.readString(QStringLiteral("X"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 5), 5);
    }
    // A value on a megabyte line comes back whole.
    const QString huge(1024 * 1024, u'q');
    // A single 1 MB value on one line is read back whole.
    const IniFile big(write(cp1251::encode(QStringLiteral("[S]\r\nk=") + huge + QStringLiteral("\r\n"))));
    EXPECT_EQ(big.readString(QStringLiteral("S"), QStringLiteral("k"), {}), huge);
}

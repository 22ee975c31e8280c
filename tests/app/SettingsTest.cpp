/*
 * Checks how ReadSettings turns an INI settings file into a Settings value, how WriteSettings and
 * WriteDataFolder write one back, and how a refused write is reported. The fixture gives each test
 * a temporary program folder that also serves as the default data folder, plus a second folder
 * holding a boards table file. Tests either write raw INI bytes through settingsFile or set single
 * keys through IniFile, then check what ReadSettings returns or what IniFile reads back.
 */
#include "app/Settings.h"
#include "core/AppError.h"
#include "core/IniFile.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Both folder paths end in a separator, the form every expected value below is compared in;
    // dataFolder equals programFolder, so "default" data folder in the expectations means the
    // program folder.
    void SetUp() override {
        folders.programFolder = dir.path() + QStringLiteral("/prog/");
        folders.dataFolder = folders.programFolder;
        QDir().mkpath(folders.programFolder);
        otherData = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(otherData);
        // Gives the second folder a table file, so it looks like a real data folder to the cases
        // that expect it to be accepted.
        writeFileSafely(otherData + QStringLiteral("adcaster.dbf"), "table");
    }
    // Replaces the whole settings file with the given bytes, so a test controls section order,
    // CRLF line endings and malformed values exactly.
    void settingsFile(const QByteArray& text) { writeFileSafely(folders.settingsFile(), text); }
    // Reads the settings file back byte for byte, used to compare two saves.
    QByteArray settingsBytes() {
        QByteArray b;
        readWholeFile(folders.settingsFile(), b);
        return b;
    }
    QTemporaryDir dir;
    Folders folders;
    QString otherData;
};

}  // namespace

// With no settings file every field takes its default, and reading must not create the file as a
// side effect.
TEST_F(SettingsTest, DefaultsWithoutAFileAndReadingCreatesNothing) {
    const Settings s = ReadSettings(folders);
    EXPECT_EQ(s.language, QStringLiteral("Russian"));
    EXPECT_EQ(s.dataFolder, folders.programFolder);
    EXPECT_EQ(s.sortField, 1);
    EXPECT_TRUE(s.sortDescending);
    EXPECT_EQ(s.filterExpression, QString());
    EXPECT_EQ(s.filterMode, 1);
    // The default advertisement file is default.dcl in the program folder.
    EXPECT_EQ(s.currentAdFile, folders.programFolder + QStringLiteral("default.dcl"));
    EXPECT_TRUE(s.toolbarShown);
    EXPECT_TRUE(s.statusbarShown);
    EXPECT_FALSE(QFile::exists(folders.settingsFile()));
}

// Each case writes PATH/DBF and DECL/STRING into a fresh settings file, or leaves them out, and
// checks which data folder and advertisement file ReadSettings settles on.
TEST_F(SettingsTest, DataFolderAndAdvertisementFile) {
    // The same folder without its trailing separator; the case using it expects the program folder
    // back.
    const QString noSeparator = otherData.chopped(1);
    // The same existing folder written relative to the current folder; that case expects it kept
    // in relative form.
    const QString relative = QDir::current().relativeFilePath(noSeparator) + u'/';  // from the working folder
    // Cases in order: an existing folder with a blank DECL takes default.dcl there; with DECL
    // absent the advertisement file stays in the program folder although the data folder moved; no
    // separator, a missing folder and a relative path that does not exist all fall back to the
    // program folder; an explicit DECL path is kept even when the data folder falls back.
    const struct {
        QString dbf;      // empty: key absent
        QString decl;     // "<absent>": key absent
        QString dataFolder;
        QString adFile;
    } cases[] = {
        {otherData, QStringLiteral("  "), otherData, otherData + QStringLiteral("default.dcl")},
        {otherData, QStringLiteral("<absent>"), otherData, folders.programFolder + QStringLiteral("default.dcl")},
        {noSeparator, QStringLiteral("  "), folders.programFolder, folders.programFolder + QStringLiteral("default.dcl")},
        {dir.path() + QStringLiteral("/gone/"), QStringLiteral("/x/my.dcl"), folders.programFolder, QStringLiteral("/x/my.dcl")},
        {QStringLiteral("data/"), QStringLiteral("<absent>"), folders.programFolder, folders.programFolder + QStringLiteral("default.dcl")},
        {relative, QStringLiteral("  "), relative, relative + QStringLiteral("default.dcl")},
    };
    for (const auto& c : cases) {
        // Each case starts without a settings file, so keys from the previous case cannot carry
        // over.
        QFile::remove(folders.settingsFile());
        if (!c.dbf.isEmpty()) IniFile::writeString(folders.settingsFile(), QStringLiteral("PATH"), QStringLiteral("DBF"), c.dbf);
        if (c.decl != QLatin1StringView("<absent>"))
            IniFile::writeString(folders.settingsFile(), QStringLiteral("DECL"), QStringLiteral("STRING"), c.decl);
        const Settings s = ReadSettings(folders);
        EXPECT_EQ(s.dataFolder, c.dataFolder) << c.dbf.toStdString();
        EXPECT_EQ(s.currentAdFile, c.adFile) << c.dbf.toStdString();
    }
}

// Values are trimmed, a 0x hex integer is accepted, surrounding quotes are removed, and a number
// or flag that does not parse (two, junk) keeps its default.
TEST_F(SettingsTest, ValuesAndBadValues) {
    settingsFile(
        "[LANGUAGES]\r\nLANGUAGE=  English  \r\n"
        "[INDEX]\r\nFIELD=0x3\r\nDIRECT=0\r\n"
        "[FILTER]\r\nSTRING=\"PRIOR = 5\"\r\nNUMBER=two\r\n"
        "[COMMON]\r\nTOOLBAR=0\r\nSTATUSBAR=junk\r\n");
    const Settings s = ReadSettings(folders);
    EXPECT_EQ(s.language, QStringLiteral("English"));
    EXPECT_EQ(s.sortField, 3);
    EXPECT_FALSE(s.sortDescending);
    EXPECT_EQ(s.filterExpression, QStringLiteral("PRIOR = 5"));
    EXPECT_EQ(s.filterMode, 1);
    EXPECT_FALSE(s.toolbarShown);
    EXPECT_TRUE(s.statusbarShown);

    // A 300-character language name comes back cut to 255 characters.
    settingsFile("[LANGUAGES]\r\nLANGUAGE=" + QByteArray(300, 'L') + "\r\n");
    EXPECT_EQ(ReadSettings(folders).language.size(), 255);
}

// Saving keeps the file's own comment line and unrelated sections, leaves PATH/DBF as it was
// instead of writing s.dataFolder, and gives identical bytes when repeated.
TEST_F(SettingsTest, SavingWritesEverythingButTheDataFolderAndIsStable) {
    settingsFile("; mine\r\n[PATH]\r\nDBF=/somewhere/\r\n[EXTRA]\r\nKEEP=me\r\n");
    Settings s;
    // The ampersand is expected to be dropped: the value read back below is plain English.
    s.language = QStringLiteral("&English");
    s.dataFolder = QStringLiteral("/not/written/");
    s.sortField = 7;
    s.sortDescending = false;
    // Non-ASCII text checks that a Cyrillic filter expression survives the round trip.
    s.filterExpression = QStringLiteral("TITLE = *Доска");
    s.filterMode = 2;
    s.currentAdFile = QStringLiteral("/ads/car.dcl");
    s.toolbarShown = false;
    WriteSettings(folders.settingsFile(), s);
    const QByteArray once = settingsBytes();
    // A second save of the same values must not change a single byte.
    WriteSettings(folders.settingsFile(), s);
    EXPECT_EQ(settingsBytes(), once);

    const IniFile ini(folders.settingsFile());
    EXPECT_EQ(ini.readString(QStringLiteral("LANGUAGES"), QStringLiteral("LANGUAGE"), {}), QStringLiteral("English"));
    EXPECT_EQ(ini.readString(QStringLiteral("PATH"), QStringLiteral("DBF"), {}), QStringLiteral("/somewhere/"));
    EXPECT_EQ(ini.readString(QStringLiteral("EXTRA"), QStringLiteral("KEEP"), {}), QStringLiteral("me"));
    EXPECT_EQ(ini.readString(QStringLiteral("FILTER"), QStringLiteral("STRING"), {}), s.filterExpression);
    // Flags are written as 0 and 1.
    EXPECT_EQ(ini.readString(QStringLiteral("INDEX"), QStringLiteral("DIRECT"), {}), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("COMMON"), QStringLiteral("TOOLBAR"), {}), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("COMMON"), QStringLiteral("STATUSBAR"), {}), QStringLiteral("1"));
    EXPECT_TRUE(once.startsWith("; mine\r\n"));

    // Only WriteDataFolder changes PATH/DBF; the next read picks the new folder up.
    WriteDataFolder(folders.settingsFile(), otherData);
    EXPECT_EQ(ReadSettings(folders).dataFolder, otherData);
}

// Once the file is read-only for its owner, WriteSettings must throw an AppError whose message
// names the settings file.
TEST_F(SettingsTest, ARefusedWriteNamesTheFile) {
    settingsFile("[LANGUAGES]\r\nLANGUAGE=Russian\r\n");
    QFile::setPermissions(folders.settingsFile(), QFileDevice::ReadOwner);
    try {
        WriteSettings(folders.settingsFile(), Settings{});
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + folders.settingsFile());
    }
}

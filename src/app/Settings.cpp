/*
 * Moves the program's settings between the INI settings file and the Settings struct, and between
 * Settings and the boards list's ListState. ReadSettings reads every key with a default, so a
 * missing file or key gives the struct's own defaults. WriteSettings writes all keys except the
 * data folder and the table passwords in one call. WriteDataFolder writes only the folder, at
 * closing. ApplyCommandLine lets command-line values override what was read, for this run only.
 */
#include "Settings.h"

#include "boards/TableFiles.h"
#include "core/IniFile.h"
#include "core/TextOps.h"

#include <QDir>
#include <QFileInfo>

Settings ReadSettings(const Folders& folders) {
    const IniFile ini(folders.settingsFile());
    Settings s;

    // Blanks around the name are trimmed and it is cut to 255 characters; mnRussian1Click applies
    // the same cap when the user picks a language.
    s.language = text::Trim(ini.readString(QStringLiteral("LANGUAGES"), QStringLiteral("LANGUAGE"), QStringLiteral("Russian")))
                     .left(255);

    // When the key is missing, the program folder is used, and the check below applies to it as
    // well.
    s.dataFolder = ini.readString(QStringLiteral("PATH"), QStringLiteral("DBF"), folders.programFolder);
    // Taken as written, a relative folder included (it then follows the working folder).
    if (!QFileInfo::exists(tablefiles::boardsTable(s.dataFolder)))
        s.dataFolder = folders.programFolder;

    s.sortField = ini.readInteger(QStringLiteral("INDEX"), QStringLiteral("FIELD"), 1);
    s.sortDescending = ini.readBool(QStringLiteral("INDEX"), QStringLiteral("DIRECT"), true);
    s.filterExpression = ini.readString(QStringLiteral("FILTER"), QStringLiteral("STRING"), QString());
    s.filterMode = ini.readInteger(QStringLiteral("FILTER"), QStringLiteral("NUMBER"), 1);

    // A missing key gives ProgramFolder + "default.dcl", but a key that is present and blank gives
    // DataFolder + "default.dcl", so the two cases can point to different folders.
    s.currentAdFile = ini.readString(QStringLiteral("DECL"), QStringLiteral("STRING"),
                                     folders.programFolder + QStringLiteral("default.dcl"));
    if (text::IsBlank(s.currentAdFile)) s.currentAdFile = s.dataFolder + QStringLiteral("default.dcl");

    s.toolbarShown = ini.readBool(QStringLiteral("COMMON"), QStringLiteral("TOOLBAR"), true);
    s.statusbarShown = ini.readBool(QStringLiteral("COMMON"), QStringLiteral("STATUSBAR"), true);
    // When a key is absent, the password keeps the struct's preset value. WriteSettings never
    // writes these keys back.
    s.table1Password = ini.readString(QStringLiteral("TABLES"), QStringLiteral("TABLE1"), s.table1Password);
    s.table2Password = ini.readString(QStringLiteral("TABLES"), QStringLiteral("TABLE2"), s.table2Password);
    return s;
}

void WriteSettings(const QString& file, const Settings& s) {
    // "1" and "0" are the forms that readBool reads back as true and false.
    const auto boolText = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    IniFile::writeKeys(file, {
        {QStringLiteral("LANGUAGES"), QStringLiteral("LANGUAGE"), text::DropChar(s.language, u'&')},
        {QStringLiteral("INDEX"), QStringLiteral("FIELD"), QString::number(s.sortField)},
        {QStringLiteral("INDEX"), QStringLiteral("DIRECT"), boolText(s.sortDescending)},
        {QStringLiteral("FILTER"), QStringLiteral("STRING"), s.filterExpression},
        {QStringLiteral("FILTER"), QStringLiteral("NUMBER"), QString::number(s.filterMode)},
        {QStringLiteral("DECL"), QStringLiteral("STRING"), s.currentAdFile},
        {QStringLiteral("COMMON"), QStringLiteral("TOOLBAR"), boolText(s.toolbarShown)},
        {QStringLiteral("COMMON"), QStringLiteral("STATUSBAR"), boolText(s.statusbarShown)},
    });
}

void WriteDataFolder(const QString& file, const QString& dataFolder) {
    IniFile::writeString(file, QStringLiteral("PATH"), QStringLiteral("DBF"), dataFolder);
}

bool ApplyCommandLine(Settings& s, const QString& dataFolder, const QString& adFile) {
    // A relative advertisement path is resolved against the current working folder once, so a
    // later change of folder does not move it.
    if (!adFile.isEmpty()) s.currentAdFile = QFileInfo(adFile).absoluteFilePath();
    // Returns false when only an advertisement file was given, so the data folder from the
    // settings file is still written at closing.
    if (dataFolder.isEmpty()) return false;
    // The folder is created before it is made absolute. For example, "data" with working folder
    // /tmp becomes "/tmp/data/".
    QDir().mkpath(dataFolder);
    s.dataFolder = withTrailingSeparator(QDir(dataFolder).absolutePath());
    return true;
}

void ApplyListState(const Settings& s, ListState& state) {
    state.SortField = s.sortField;
    state.SortDescending = s.sortDescending;
    state.FilterExpression = s.filterExpression;
    state.FilterMode = s.filterMode;
    // The report list's sort is not stored in the settings: it always starts at field 0, and
    // KeepListState leaves it out.
    state.ReportSortField = 0;
}

void KeepListState(Settings& s, const ListState& state) {
    s.sortField = state.SortField;
    s.sortDescending = state.SortDescending;
    s.filterExpression = state.FilterExpression;
    s.filterMode = state.FilterMode;
}

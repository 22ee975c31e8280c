#pragma once
// The folders and file names every part of the program uses. Folders end with '/'.
#include "advert/PickList.h"
#include "boards/TableFiles.h"

#include <QString>

struct Folders {
    QString programFolder;  // settings, language files, help
    QString dataFolder;     // tables and pick lists
    QString tempFolder;     // private scratch files (mode 0700)
    QString installedDataFolder;  // read-only language and help files of an installed copy

    QString settingsFile() const { return programFolder + QStringLiteral("adcaster.ini"); }
    QString languageListFile() const { return readableFile(QStringLiteral("adcaster.lng")); }
    QString languageFile(const QString& language) const { return readableFile(language + QStringLiteral(".lng")); }
    QString helpFile(const QString& name) const { return readableFile(name); }
    QString defaultAdFile() const { return dataFolder + QStringLiteral("default.dcl"); }
    QString boardsTable() const { return tablefiles::boardsTable(dataFolder); }
    QString reportTable() const { return tablefiles::reportTable(dataFolder); }
    QString annotatedPage() const { return tempFolder + QStringLiteral("adcaster.htm"); }

    // A file of ProgramFolder; for an installed copy, the installed one when the user has none.
    QString readableFile(const QString& name) const;
};

// ProgramFolder is `programFolderOverride` when given, else the executable's folder when a
// settings file can be written there (a portable copy, the build tree), else the per-user
// folder $XDG_CONFIG_HOME/adcaster/ (created). DataFolder starts as ProgramFolder.
// TempFolder is a private folder of this user (0700), made by the program.
Folders InitPaths(const QString& programFolderOverride = {});
PickListPaths InitPickListPaths(const Folders& folders);

// Adds the trailing separator a folder name is held with.
QString withTrailingSeparator(const QString& folder);

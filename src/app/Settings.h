#pragma once
// The settings file: what is kept between runs and when it is written.
#include "Paths.h"
#include "boards/BoardsList.h"

#include <QString>

struct Settings {
    QString language = QStringLiteral("Russian");
    QString dataFolder;
    int sortField = 1;
    bool sortDescending = true;
    QString filterExpression;
    int filterMode = 1;  // 1 apply the filter, 2 show all records, 0 leave the table's filter alone
    QString currentAdFile;
    bool toolbarShown = true;
    bool statusbarShown = true;
    // Passwords of the table files; an empty one keeps plain dBase records. Read only.
    QString table1Password = QStringLiteral("Qw7rTz2mPx9vLb4");
    QString table2Password = QStringLiteral("Vn3sYe8cWq1uRa6");
};

// Reads the settings file once, in the order the keys are kept. A data folder that holds no
// boards table gives ProgramFolder; a relative one is kept as written. A blank advertisement file
// gives DataFolder + "default.dcl". Never creates the file.
Settings ReadSettings(const Folders& folders);

// "Save settings": everything but the data folder, in one safe write of the file. Throws
// AppError on a refused write, and then the file stays as it was.
void WriteSettings(const QString& settingsFile, const Settings& settings);

// On closing: the data folder alone.
void WriteDataFolder(const QString& settingsFile, const QString& dataFolder);

// A data folder and an advertisement file given on the command line take the settings' place
// for this run; the folder is made when missing. True when a data folder was given.
bool ApplyCommandLine(Settings& settings, const QString& dataFolder, const QString& adFile);

// The boards list's sort and filter as the settings keep them, and back.
void ApplyListState(const Settings& settings, ListState& state);
void KeepListState(Settings& settings, const ListState& state);

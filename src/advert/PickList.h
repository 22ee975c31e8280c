#pragma once
// Pick lists: the entries offered by the category, type, system and interface boxes, kept in
// small text files (code page 1251, one entry per line, CR LF) in alphabetical order.
#include <QString>
#include <QStringList>
#include <optional>

// Pick-list files, in DataFolder; set again whenever DataFolder changes.
struct PickListPaths {
    QString category, type, system, interf;
};

// The file's entries, sorted; nullopt when the file does not exist (the list then stays as it was).
// A damaged file gives what can be read of it.
std::optional<QStringList> ReadPickList(const QString& path);
// Throws AppError("Unable to write to <path>") when the file cannot be written.
void WritePickList(const QString& path, const QStringList& entries);

// Alphabetical order of the lists (Russian collation): letter case ignored first, then considered.
void SortPickList(QStringList& entries);
// The position at which `entry` keeps the list sorted.
qsizetype PickListInsertPosition(const QStringList& entries, const QString& entry);
// True when the list holds the whole text, letter case ignored.
bool PickListContains(const QStringList& entries, const QString& text);

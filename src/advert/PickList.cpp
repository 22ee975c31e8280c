/*
 * Reads, writes, sorts and searches pick lists held as QStringLists. ReadPickList decodes a code
 * page 1251 file, strips the CR of each line and the empty piece after the last line end, then
 * sorts the entries. WritePickList encodes them back with CR LF after every entry. SortPickList
 * and PickListInsertPosition use the same comparison, so a position found by binary search agrees
 * with the order that reading gives.
 */
#include "PickList.h"

#include "core/Cp1251.h"
#include "core/SafeFile.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {
// Russian alphabetical order whatever the user's locale (Ё after Е, not after Я); entries that
// differ only in letter case keep a fixed order among themselves.
bool before(const QString& a, const QString& b) {
    // Built on the first call and kept for the process. The case-insensitive Russian collation is
    // the first key of the order.
    static const QCollator folded = [] {
        QCollator c{QLocale(QLocale::Russian)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int order = folded.compare(a, b);
    // Ties are broken case-sensitively by UTF-16 code units: "Мир" and "мир" are equal when
    // folded, and "М" (U+041C) is below "м" (U+043C), so "Мир" always comes first whatever the
    // input order.
    return order != 0 ? order < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}
}  // namespace

std::optional<QStringList> ReadPickList(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    QByteArray bytes;
    // When readWholeFile refuses the file (16 MiB is the limit passed), the result is an empty
    // list, not nullopt, so the caller replaces its list with nothing.
    if (!readWholeFile(path, bytes, 16 * 1024 * 1024)) return QStringList{};
    QStringList entries = cp1251::decodeTextFile(bytes).split(u'\n');
    for (QString& e : entries)
        if (e.endsWith(u'\r')) e.chop(1);
    if (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();  // the CR LF after the last entry
    SortPickList(entries);
    return entries;
}

void WritePickList(const QString& path, const QStringList& entries) {
    QString text;
    for (const QString& e : entries) text += e + QStringLiteral("\r\n");
    writeFileSafely(path, cp1251::encodeTextFile(text));
}

void SortPickList(QStringList& entries) { std::stable_sort(entries.begin(), entries.end(), before); }

qsizetype PickListInsertPosition(const QStringList& entries, const QString& entry) {
    // upper_bound puts a new entry after any entries equal to it. For example, inserting "б" into
    // ["а","б","в"] gives position 2.
    return std::upper_bound(entries.begin(), entries.end(), entry, before) - entries.begin();
}

bool PickListContains(const QStringList& entries, const QString& text) {
    // A linear scan, so it also works on unsorted lists. Equality here is Qt's case-insensitive
    // compare, not the collator.
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& e) { return QString::compare(e, text, Qt::CaseInsensitive) == 0; });
}

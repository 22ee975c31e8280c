#pragma once
// Shared text operations. Three letter-case operations exist and are not interchangeable:
// Latin-only upper-casing, Latin-only lower-casing, and full (locale) casing that includes
// Cyrillic letters. Each caller names the one it needs.
#include <QString>

namespace text {

// Removes every character with a code from 0 to 32 at both ends.
QString Trim(const QString& s);
// Empty after Trim.
bool IsBlank(const QString& s);
// The text without every occurrence of one character.
QString DropChar(const QString& s, QChar c);
// Digits with at most one point and an optional leading minus; the empty text passes.
bool IsNumber(const QString& s);
// The text without the first occurrence of a part (unchanged when the part is absent or empty).
QString DeleteFirst(const QString& s, const QString& part);

// Only a-z become A-Z; every other character stays.
QString UpperLatin(const QString& s);
// Only A-Z become a-z; every other character stays.
QString LowerLatin(const QString& s);
// Full upper- and lower-casing, Cyrillic included.
QString UpperLocale(const QString& s);
QString LowerLocale(const QString& s);

}  // namespace text

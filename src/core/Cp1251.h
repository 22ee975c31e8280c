#pragma once
// Code page 1251, spoken only at file borders. Every one of the 256 bytes decodes to one
// character and encodes back to the same byte; the one byte that the code page leaves
// unassigned (0x98) decodes to U+0098 so that it, too, survives a round trip.
#include <QByteArray>
#include <QString>

namespace cp1251 {

QString decode(const QByteArray& bytes);
// Characters outside the code page become '?'; use fits() first where that would lose text.
QByteArray encode(const QString& text);
bool fits(const QString& text);
// What the code page can hold of a text: accents dropped where the plain letter exists
// ("Café" gives "Cafe"), any other character outside it replaced by '?'.
QString fitted(const QString& text);

// A text file in this program's encoding: code page 1251, or UTF-8 when it starts with a
// byte-order mark. encodeTextFile picks 1251 when the text fits and UTF-8 with a mark otherwise.
QString decodeTextFile(const QByteArray& bytes);
QByteArray encodeTextFile(const QString& text);

}  // namespace cp1251

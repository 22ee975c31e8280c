/*
 * Reads and edits INI text held as a list of decoded lines. The constructor loads the file once
 * through readWholeFile and the 1251 or UTF-8 text decoder, and every lookup then scans lines_
 * with the helpers that recognise section headers and key lines. Writing goes through writeKeys,
 * which builds a fresh IniFile from disk, patches each key's line with setLine, and saves the
 * joined lines with CR LF ends through writeFileSafely. Lines that are neither headers nor key
 * lines are kept as they are.
 */
#include "IniFile.h"

#include "AppError.h"
#include "Cp1251.h"
#include "SafeFile.h"

#include <QFile>

#include <cctype>

namespace {

bool isBlankChar(QChar c) { return c == u' ' || c == u'\t'; }

// Only spaces and tabs count as blanks; the result is a slice of s and lives only as long as s
// does.
QStringView trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankChar(s[b])) ++b;
    while (e > b && isBlankChar(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// "[name]" with blanks allowed around; returns true and the name when the line is a section header.
bool sectionName(const QString& line, QStringView& name) {
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'[')) return false;
    // The first "]" closes the name and anything after it is ignored, so "[a] x" names section a
    // and "[]" names the empty section.
    const qsizetype close = t.indexOf(u']');
    if (close < 0) return false;
    name = trimBlanks(t.mid(1, close - 1));
    return true;
}

// "key=value"; returns true and the key (blanks dropped) and the raw value.
bool keyLine(const QString& line, QStringView& key, QStringView& value) {
    // Splits at the first "=", so "a=b=c" gives key a and value "b=c"; the value keeps its blanks
    // for unquoteValue, and a line such as " =x" is no key line.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return false;
    key = trimBlanks(QStringView(line).left(eq));
    value = QStringView(line).mid(eq + 1);
    return !key.isEmpty();
}

bool sameName(QStringView a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QStringList splitLines(const QString& text) {
    // Splitting at LF and then dropping a CR accepts both line ends; "a\r\nb\r\n" gives "a" and
    // "b", and the empty piece after the last break is removed so that a rewrite does not add a
    // blank line.
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList loadLines(const QString& path, bool& readable) {
    QByteArray bytes;
    // readable tells writeKeys whether an existing file may be replaced; an unreadable file gives
    // no lines.
    readable = readWholeFile(path, bytes);
    if (!readable) return {};
    return splitLines(cp1251::decodeTextFile(bytes));
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) { lines_ = loadLines(path, readable_); }

qsizetype IniFile::findKey(const QString& section, const QString& key) const {
    bool inSection = false;
    bool seenSection = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        QStringView name, k, v;
        if (sectionName(lines_[i], name)) {
            // Once the first matching section has been passed, the next header ends the search, so
            // a later section of the same name is never searched. Lines before any header belong
            // to no section and never match.
            if (seenSection && inSection) return -1;  // only the first matching section counts
            inSection = sameName(name, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (inSection && keyLine(lines_[i], k, v) && sameName(k, key)) return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString& section, const QString& key) const { return findKey(section, key) >= 0; }

QString IniFile::unquoteValue(const QString& raw) {
    QStringView v = trimBlanks(raw);
    // The quotes must be a matching pair around the whole trimmed value: `  "x " ` gives `x `,
    // while a lone quote or `'a"` stays as it is.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.toString();
}

QString IniFile::quoteValueIfNeeded(const QString& value) {
    if (value.isEmpty()) return value;
    const bool blankEnds = isBlankChar(value.front()) || isBlankChar(value.back());
    const bool looksQuoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                             value.back() == value.front();
    // Quotes are added only when the bare value would not read back the same: " a" is written as
    // `" a"`, and `"x"` as `""x""`, which reads back as `"x"` after one pair is dropped. An empty
    // value needs no quotes.
    if (!blankEnds && !looksQuoted) return value;
    // The reader drops exactly one enclosing pair, so any outer pair gives the value back whole.
    return u'"' + value + u'"';
}

bool IniFile::parseInteger(const QString& text, int& value) {
    const QString t = text;
    bool ok = false;
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        // Each character is checked as a bare hex digit first; a non-Latin-1 character becomes 0
        // and fails. "0x" alone is too short for this branch and fails the decimal check at the
        // "x".
        for (qsizetype i = 2; i < t.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(t[i].toLatin1()))) return false;
        const qulonglong u = t.mid(2).toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull) return false;
        // Values above 0x7FFFFFFF wrap to negative ones through the 32-bit cast: "0xFFFFFFFF"
        // gives -1.
        value = static_cast<int>(static_cast<quint32>(u));
        return true;
    }
    // Only an optional leading minus and digits pass: "-" alone and "+5" are rejected, and toInt's
    // ok flag rejects values outside int.
    const qsizetype start = t.startsWith(u'-') ? 1 : 0;
    if (t.size() == start) return false;
    for (qsizetype i = start; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9') return false;
    const int v = t.toInt(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const qsizetype i = findKey(section, key);
    // The default comes back only for a missing key; a key that is present with an empty value
    // gives an empty string.
    if (i < 0) return def;
    QStringView k, v;
    keyLine(lines_[i], k, v);
    return unquoteValue(v.toString());
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    int value = 0;
    // A missing key reads as an empty string, which parseInteger rejects, so it gives def just as
    // a non-integer value does.
    return parseInteger(readString(section, key, QString()), value) ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any non-zero integer is true; a text such as "true" is no integer and gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    QStringList keys;
    bool inSection = false;
    for (const QString& line : lines_) {
        QStringView name, k, v;
        if (sectionName(line, name)) {
            // Only the first matching section is listed; the scan stops at the header after it.
            if (inSection) break;
            inSection = sameName(name, section);
        } else if (inSection && keyLine(line, k, v)) {
            keys << k.toString();
        }
    }
    return keys;
}

void IniFile::writeKeys(const QString& path, const QList<Write>& writes) {
    // Line breaks are rejected before the file is read, since a break would split a line and not
    // read back. The error names w.key wherever the break is.
    for (const Write& w : writes)
        for (const QString* part : {&w.section, &w.key, &w.value})
            if (part->contains(u'\n') || part->contains(u'\r'))
                throw AppError(QStringLiteral("Unable to write to %1: a line break cannot be stored in %2").arg(path, w.key));

    IniFile file(path);
    // A missing file is allowed: it starts with no lines and is created by the save.
    if (!file.readable_ && QFile::exists(path))  // never replace a file whose lines we could not read
        throw AppError(QStringLiteral("Unable to write to %1").arg(path));
    // All writes patch one in-memory copy that is saved once, so a key given twice ends with the
    // later value.
    for (const Write& w : writes) file.setLine(w.section, w.key, w.key + u'=' + quoteValueIfNeeded(w.value));
    writeFileSafely(path, cp1251::encodeTextFile(file.lines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void IniFile::setLine(const QString& section, const QString& key, const QString& line) {
    const qsizetype at = findKey(section, key);
    if (at >= 0) {
        // An existing line is replaced where it stands, and the key takes the caller's spelling.
        lines_[at] = line;
        return;
    }
    // Add to the end of the first matching section, or add the section at the end of the file.
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        QStringView name;
        if (sectionName(lines_[i], name)) {
            if (inSection) break;
            inSection = sameName(name, section);
            if (inSection) insertAt = i + 1;
        } else if (inSection && !trimBlanks(lines_[i]).isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (insertAt >= 0) lines_.insert(insertAt, line);
    else lines_ << u'[' + section + u']' << line;
}

void IniFile::writeString(const QString& path, const QString& section, const QString& key, const QString& value) {
    writeKeys(path, {{section, key, value}});
}

void IniFile::writeInteger(const QString& path, const QString& section, const QString& key, int value) {
    writeString(path, section, key, QString::number(value));
}

void IniFile::writeBool(const QString& path, const QString& section, const QString& key, bool value) {
    writeString(path, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

#pragma once
// INI files: text in code page 1251 (or UTF-8 with a byte-order mark), CR LF line ends,
// "[section]" lines, "key=value" lines below them. Section and key names match without
// regard to letter case; the first matching section and key win.
//
// Reading drops blanks (spaces and tabs) at both ends of a value and one pair of single or
// double quotes enclosing the whole value; a missing file, section or key gives the caller's
// default. A file that cannot be read at all (missing, unreadable, absurdly large) reads as empty.
//
// Writing one key re-reads the file, updates that key's line in place (or adds the section
// and the line), keeps every other line, and saves the whole file safely. A value that would
// not read back the same (blanks at its ends, enclosing quotes) is written in quotes.
#include <QString>
#include <QStringList>

class IniFile {
public:
    // Opens the file once; every read below works on that one reading.
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }
    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    // Keys of a section in file order (empty when the section is missing).
    QStringList sectionKeys(const QString& section) const;

    // One key to write: section, key, value.
    struct Write {
        QString section, key, value;
    };
    // Writes several keys as one whole, safe update of the file on disk: either all of them
    // land or none does. Throws AppError ("Unable to write to <path>") when the system refuses it.
    static void writeKeys(const QString& path, const QList<Write>& writes);
    static void writeString(const QString& path, const QString& section, const QString& key, const QString& value);
    static void writeInteger(const QString& path, const QString& section, const QString& key, int value);
    static void writeBool(const QString& path, const QString& section, const QString& key, bool value);

    // Value text rules, exposed for the callers that keep values in other files.
    static QString unquoteValue(const QString& raw);
    static QString quoteValueIfNeeded(const QString& value);
    // Integer text: decimal with an optional minus, or "0x" hexadecimal. False when it is no integer.
    static bool parseInteger(const QString& text, int& value);

private:
    // Index of the raw line holding the key, or -1.
    qsizetype findKey(const QString& section, const QString& key) const;
    // Puts a key's line in place, or at the end of its section, or in a new section at the end.
    void setLine(const QString& section, const QString& key, const QString& line);

    QString path_;
    QStringList lines_;
    bool readable_ = false;
};

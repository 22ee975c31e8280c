/*
 * Text helpers on QString that return a new string and leave the argument unchanged. Trim and
 * IsBlank treat every code from 0 to 32 as space. The Latin case pair shifts only ASCII letters by
 * 32, and the locale pair uses Qt's own case mapping.
 */
#include "TextOps.h"

namespace text {

namespace {
bool isTrimmed(QChar c) { return c.unicode() <= 32; }
}  // namespace

QString Trim(const QString& s) {
    // Two indices close in from both ends. For "  ab " begin stops at 2 and end at 4, giving "ab".
    // An all-blank text makes them meet and gives an empty string.
    qsizetype begin = 0, end = s.size();
    while (begin < end && isTrimmed(s[begin])) ++begin;
    while (end > begin && isTrimmed(s[end - 1])) --end;
    return s.mid(begin, end - begin);
}

bool IsBlank(const QString& s) {
    for (QChar c : s)
        if (!isTrimmed(c)) return false;
    return true;
}

QString DropChar(const QString& s, QChar c) {
    QString out = s;
    out.remove(c);
    return out;
}

bool IsNumber(const QString& s) {
    qsizetype i = 0;
    // Only a leading minus is skipped. "-1.5" passes, "1.2.3" fails at the second point, and "1-2"
    // fails at the minus.
    if (!s.isEmpty() && s[0] == u'-') i = 1;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            if (point) return false;
            point = true;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

QString DeleteFirst(const QString& s, const QString& part) {
    if (part.isEmpty()) return s;
    const qsizetype at = s.indexOf(part);
    if (at < 0) return s;
    QString out = s;
    out.remove(at, part.size());
    return out;
}

QString UpperLatin(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return out;
}

QString LowerLatin(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return out;
}

QString UpperLocale(const QString& s) { return s.toUpper(); }
QString LowerLocale(const QString& s) { return s.toLower(); }

}  // namespace text

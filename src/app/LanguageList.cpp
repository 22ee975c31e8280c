/*
 * Reads the language list file as code page 1251 text, keeping the usable lines in file order and
 * stopping after kMaxLanguages names.
 */
#include "LanguageList.h"

#include "core/Cp1251.h"
#include "core/SafeFile.h"
#include "core/TextOps.h"

namespace {
constexpr int kMaxLanguages = 100;

bool usableName(const QString& line) {
    if (line.size() > 255 || text::IsBlank(line)) return false;
    for (QChar c : line)
        if (c.unicode() < 32 && c != u'\t') return false;
    return true;
}
}  // namespace

QStringList ReadLanguageList(const QString& path) {
    QByteArray bytes;
    if (!readWholeFile(path, bytes, 16 * 1024 * 1024)) return {};
    QStringList names;
    for (QString line : cp1251::decodeTextFile(bytes).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!usableName(line)) continue;
        names << line;
        if (names.size() == kMaxLanguages) break;
    }
    return names;
}

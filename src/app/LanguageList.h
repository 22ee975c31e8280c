#pragma once
#include <QString>
#include <QStringList>

// The language names of the language list file, one per line, in file order. Lines that
// cannot be a language name (blank, control characters, longer than 255 characters) are
// skipped. An empty result means: keep the built-in single language "Russian".
QStringList ReadLanguageList(const QString& path);

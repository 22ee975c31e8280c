#pragma once
// Every interface text of the program, with its built-in Russian default, as one table.
// A language file replaces any of them by section and key; the window code applies each
// text to the control the table names.
#include <QHash>
#include <QString>
#include <functional>
#include <span>

class IniFile;

enum class TextTarget {
    WindowTitle,  // the named top-level window's caption
    Caption,      // text of the named menu, menu item, action, label or button
    Hint,         // hint (tool tip) of the named action
    TabCaption,   // caption of the tab whose page is the named widget
    Header,       // column header `column` of the named grid
    Store,        // kept for the windows and commands that take it later
};

struct TextEntry {
    const char* section;
    const char* key;
    const char* defaultText;
    const char* target;       // object name of the control, empty for Store
    TextTarget kind;
    int column;               // Header only
    const char* fallbackKey;  // read when `key` is missing, before the default
};

class TextStore {
public:
    TextStore();  // every text at its default

    static std::span<const TextEntry> entries();

    // Reads every text from a language file in table order and hands each one to `apply`
    // right after reading it. Missing sections and keys give the defaults.
    void load(const IniFile& languageFile, const std::function<void(const TextEntry&, const QString&)>& apply = {});

    // The current text of a key; an unknown key is a programming error and gives an empty text.
    QString text(const QString& section, const QString& key) const;

private:
    static QString slot(const QString& section, const QString& key);
    QHash<QString, QString> texts_;
};

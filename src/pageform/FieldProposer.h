#pragma once
// Proposes, from what a page says about its controls, which control carries each board field
// the fill uses, with BTSUBMIT (or BTLOGIN on a login form). The words that decide live in a
// word table, a data file of rules; users may add rules of their own.
#include "Page.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class WordTable {
public:
    enum Source { Label, Name, Auto, Type, Option, Caption, SourceCount };

    // The table compiled into the program.
    static WordTable builtIn();
    // Adds the rules of a text in the word table's form. Lines that do not parse are skipped and
    // told in `problems` ("line N: ...").
    void add(const QString& text, QStringList* problems = nullptr);
    // Adds the rules of a file (UTF-8, or code page 1251 without a byte-order mark); a missing
    // file adds nothing. False when the file exists but cannot be read.
    bool addFile(const QString& path, QStringList* problems = nullptr);
    bool isEmpty() const { return entries_.empty(); }

    // The fields' scores for a text already cut into words: per field, the best positive weight
    // that matched plus every negative one. Fields are indexes into ProposableFields().
    void score(Source source, const QStringList& words, std::vector<int>& scores) const;
    // True when at least two different texts match a positive rule of the field.
    void scoreOptions(const QStringList& options, std::vector<int>& scores) const;

private:
    struct Entry {
        QStringList parts;
        QList<bool> prefix;
        int field = 0;
        Source source = Label;
        int weight = 0;
    };
    void matches(Source source, const QStringList& words, const std::function<void(const Entry&)>& hit) const;
    std::vector<Entry> entries_;
    // By first part: words matched whole, and stems matched as beginnings.
    QHash<QString, QList<int>> whole_[SourceCount];
    QHash<QString, QList<int>> stems_[SourceCount];
};

// The 33 control-name fields the fill writes (the reserve fields and FDAY left out), then
// BTSUBMIT and BTLOGIN, in the fill's order.
const QStringList& ProposableFields();

// Lower case, ё as е, everything but letters and digits a word break.
QStringList LabelWords(const QString& text);
// A control name's words: camelCase, digits and separators break it.
QStringList NameWords(const QString& name);

struct Proposal {
    QString field;       // a board field of ProposableFields()
    QString value;       // the control name (or, for a submit without one, its caption lowered)
    QList<int> rows;     // the field-list rows it stands for (a radio group has several)
    int score = 0;
    bool sure = false;   // shown as a short word
};

struct Proposals {
    QList<Proposal> items;  // in the order of ProposableFields()
    int form = -1;          // the form they come from
    bool loginForm = false;
    const Proposal* forRow(int row) const;
    const Proposal* forField(const QString& field) const;
};

// Decides over the descriptions of the field list's rows (one per row, in order).
Proposals ProposeFields(const QList<ControlInfo>& controls, const WordTable& words);

#pragma once
// Finding a board by the words of one column, sorting either list by the chosen column, and the
// filter on the boards' rating, address or title.
#include "BoardsList.h"

#include <QStringList>
#include <functional>

struct FindOptions {
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// What a search looks for in a field of one type: the words of a character field (trimmed and,
// without match case, lower-cased with the Cyrillic letters; split at runs of spaces), the one
// number of a numeric field, nothing in any other field or for a text that is no number.
struct SearchWords {
    enum class Kind { Nothing, Text, Number } kind = Kind::Nothing;
    QStringList words;
    double number = 0;
};
SearchWords SearchWordsFor(char fieldType, const QString& text, bool matchCase);
// A character value holds at least one word (every word with whole word), as a substring; a
// numeric value equals the number.
bool MatchesWords(const SearchWords& words, const QString& value, const FindOptions& options);

// Searches `table` in the field at position `field` of its file, from the record after the
// current one (before it, searching up), and stops at the first match, which becomes current;
// without one the search ends on the last record (the first, searching up) and never wraps.
// `status` receives the texts of status panel 2 and `message` gives the interface texts by key.
bool SearchTable(DbfTable& table, int field, const QString& text, const FindOptions& options,
                 const std::function<QString(const QString& key)>& message, const std::function<void(const QString&)>& status);

// The sort commands. On the boards list the focused column becomes the sort column, or, when it
// is the sort column already, the list goes back to record-number order. The report list is
// sorted by its focused column. Each returns the column to make current, -1 to keep the grid's.
int SortBoards(BoardsList& lists, bool descending);
int SortReport(BoardsList& lists, bool descending);

// The filter window's three fields, in the order of its items.
enum class FilterItem { Rating, Site, Title };
// FIELD="text*" for a text that is not blank, else empty.
QString FilterExpressionFor(FilterItem item, const QString& text);
// What the filter window was left with: its chosen item, that item's text and the mode its
// button set (1 filter, 2 all boards, 0 close).
struct FilterChoice {
    FilterItem item = FilterItem::Rating;
    QString text;
    int mode = 0;
};
// Takes the choice into the list state and applies it: a blank text shows all boards (mode 2);
// mode 0 keeps the table's filter while the state already holds the new expression.
void FilterBoards(BoardsList& lists, const FilterChoice& choice);

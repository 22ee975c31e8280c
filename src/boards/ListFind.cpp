/*
 * Turns a typed search text into the words or the number to look for in one field, matches field
 * values against it, and walks the table from the current record until a value matches. The sort
 * commands update the sort column in the list state and call ResortTable. The filter builds a
 * FIELD="text*" expression, stores it and its mode in the state, and ApplyListFilter applies it.
 */
#include "ListFind.h"

#include "core/TextOps.h"

SearchWords SearchWordsFor(char fieldType, const QString& text, bool matchCase) {
    SearchWords out;
    if (fieldType == 'C') {
        QString t = text::Trim(text);
        if (!matchCase) t = text::LowerLocale(t);
        out.words = t.split(u' ', Qt::SkipEmptyParts);
        // A blank text gives no words, so kind stays Nothing and SearchTable skips the walk.
        if (!out.words.isEmpty()) out.kind = SearchWords::Kind::Text;
    } else if (fieldType == 'N') {
        const QString t = text::DropChar(text, u' ');
        // Spaces are removed first, so "1 000" becomes 1000. The text must also hold a digit and
        // pass IsNumber.
        const bool digit = std::any_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (digit && text::IsNumber(t)) {
            out.kind = SearchWords::Kind::Number;
            out.number = t.toDouble();
        }
    }
    return out;
}

bool MatchesWords(const SearchWords& words, const QString& value, const FindOptions& options) {
    switch (words.kind) {
    case SearchWords::Kind::Nothing:
        return false;
    case SearchWords::Kind::Number: {
        const QString v = text::Trim(value);
        bool ok = false;
        const double n = v.toDouble(&ok);
        // A value that does not parse never matches. Equality is exact, so "1000.0" matches 1000.
        return ok && n == words.number;
    }
    case SearchWords::Kind::Text:
        break;
    }
    // Only the value is lowered here, because the words were lowered by SearchWordsFor. Both calls
    // must get the same matchCase.
    const QString v = options.matchCase ? value : text::LowerLocale(value);
    if (options.wholeWord)
        return std::all_of(words.words.begin(), words.words.end(), [&](const QString& w) { return v.contains(w); });
    return std::any_of(words.words.begin(), words.words.end(), [&](const QString& w) { return v.contains(w); });
}

bool SearchTable(DbfTable& table, int field, const QString& text, const FindOptions& options,
                 const std::function<QString(const QString& key)>& message, const std::function<void(const QString&)>& status) {
    const QString find = message(QStringLiteral("msgFind"));
    bool found = false;
    if (table.Active() && field >= 0 && field < table.FieldCount()) {
        const SearchWords words = SearchWordsFor(table.Field(field).type, text, options.matchCase);
        if (words.kind != SearchWords::Kind::Nothing) {
            status(find + text);
            const auto step = [&] { options.down ? table.Next() : table.Prior(); };
            // The table steps before the first test, so the starting record is never tested.
            step();
            while (!table.Eof() && !table.Bof()) {
                if (MatchesWords(words, table.ValueAt(table.RecNo(), field), options)) {
                    found = true;
                    break;
                }
                step();
            }
        }
    }
    // The final status is written in every case, also for a closed table or a bad field.
    status(find + QStringLiteral(" \"") + text + message(found ? QStringLiteral("msgFindY") : QStringLiteral("msgFindN")));
    return found;
}

int SortBoards(BoardsList& lists, bool descending) {
    ListState& s = lists.state;
    // If the sort is on column 3 and column 3 is focused, the result is -1; if column 5 is
    // focused, it becomes 5.
    s.SortField = s.SortField == s.FocusedField ? -1 : s.FocusedField;
    lists.ResortTable(lists.Table1, BoardsSchema(), lists.boardsIndex(), descending, s.SortField);
    return s.SortField;
}

int SortReport(BoardsList& lists, bool descending) {
    ListState& s = lists.state;
    s.ReportSortField = s.ReportFocusedField;
    lists.ResortTable(lists.Table2, ReportSchema(), lists.reportIndex(), descending, s.ReportSortField);
    return s.ReportSortField;
}

QString FilterExpressionFor(FilterItem item, const QString& text) {
    if (text::IsBlank(text)) return {};
    static const char* const fields[] = {"PRIOR", "WWWADD", "TITLE"};
    // The enum's order indexes the names: Site with " abc " gives WWWADD="abc*".
    return QLatin1StringView(fields[int(item)]) + QStringLiteral("=\"") + text::Trim(text) + QStringLiteral("*\"");
}

void FilterBoards(BoardsList& lists, const FilterChoice& choice) {
    ListState& s = lists.state;
    s.FilterExpression = FilterExpressionFor(choice.item, choice.text);
    s.FilterMode = choice.mode;
    // A blank text forces mode 2, whatever button was pressed.
    if (text::IsBlank(s.FilterExpression)) s.FilterMode = 2;
    lists.ApplyListFilter();
}

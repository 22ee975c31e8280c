/*
 * Picks the option of a selection list whose caption shares the most words with a value and
 * returns what that option sends. OptionTexts cuts the markup into option pieces. BestOptionMatch
 * reduces the value and each caption to upper-cased words of letters, counts the equal words and
 * weighs ties with WordOrderScore. OptionValue reads the winner's value attribute or, lacking one,
 * its caption with blanks collapsed. OptionValueFor chains these three.
 */
#include "OptionMatch.h"

#include "core/TextOps.h"

namespace {

// Upper-casing that keeps every character in its place, so positions found in the copy hold
// in the original.
QString upperInPlace(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toUpper();
    return out;
}

// Trimmed, upper-cased by locale, every non-letter blanked, then split at spaces.
QStringList wordsOf(const QString& text) { return SplitWords(LettersOnly(text::UpperLocale(text::Trim(text)))); }

// Only references whose ';' lies within ten characters of the '&' are decoded: six named ones, and
// decimal or hex codes from 1 to 0x10FFFF. Anything else, such as a lone '&' or an unknown name,
// is copied as it stands.
QString decodeReferences(const QString& s) {
    if (!s.contains(u'&')) return s;
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            const qsizetype end = s.indexOf(u';', i);
            if (end > i && end - i <= 10) {
                const QString name = s.mid(i + 1, end - i - 1);
                QString decoded;
                if (name == QLatin1StringView("amp")) decoded = QStringLiteral("&");
                else if (name == QLatin1StringView("lt")) decoded = QStringLiteral("<");
                else if (name == QLatin1StringView("gt")) decoded = QStringLiteral(">");
                else if (name == QLatin1StringView("quot")) decoded = QStringLiteral("\"");
                else if (name == QLatin1StringView("apos")) decoded = QStringLiteral("'");
                else if (name == QLatin1StringView("nbsp")) decoded = QStringLiteral("\u00A0");
                else if (name.startsWith(u'#')) {
                    bool ok = false;
                    const uint code = name.startsWith(QLatin1StringView("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                                    : name.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF) decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                }
                if (!decoded.isEmpty()) {
                    out += decoded;
                    // Jumps to the ';' so the loop's increment resumes just after the reference.
                    i = end;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

QStringList OptionTexts(const QString& innerHTML) {
    const QString upper = upperInPlace(innerHTML);
    QStringList options;
    qsizetype at = 0;
    for (;;) {
        // The search runs on the upper-cased copy so '<option' is found in any case, while the
        // pieces are cut from the original text.
        const qsizetype start = upper.indexOf(QLatin1StringView("<OPTION"), at);
        if (start < 0) break;
        const qsizetype end = upper.indexOf(QLatin1StringView("</OPTION"), start);
        if (end < 0) {
            options << innerHTML.mid(start);
            break;
        }
        options << innerHTML.mid(start, end - start);
        // 8 is the length of "</OPTION", so the next search starts right after it.
        at = end + 8;
    }
    return options;
}

QString OptionValueAttribute(const QString& option) {
    // 'VALUE=' is searched in the whole option, its caption included.
    const qsizetype at = text::UpperLatin(option).indexOf(QLatin1StringView("VALUE="));
    if (at < 0) return {};
    const qsizetype from = at + 6;
    // A quoted value runs to the matching quote. An unquoted or unclosed one runs to the first
    // space or '>', with stray quotes removed and no references decoded; e.g. "value=5 selected>"
    // gives "5".
    if (from < option.size() && (option[from] == u'"' || option[from] == u'\'')) {
        const qsizetype close = option.indexOf(option[from], from + 1);
        if (close > from) return decodeReferences(option.mid(from + 1, close - from - 1));
    }
    const qsizetype gt = option.indexOf(u'>', from);
    // No '>' after the attribute gives an empty value.
    if (gt < 0) return {};
    const qsizetype space = option.indexOf(u' ', from);
    const qsizetype end = space >= 0 && space < gt ? space : gt;
    QString value = option.mid(from, end - from);
    value.remove(u'"');
    value.remove(u'\'');
    return value;
}

QString LettersOnly(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // The range 0x0410..0x044F covers А..я only, so Ё and ё become spaces.
        const bool keep = u == u' ' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x0410 && u <= 0x044F);
        if (!keep) c = u' ';
    }
    return out;
}

QStringList SplitWords(const QString& textIn) {
    QStringList words;
    QString rest = textIn;
    // Each round takes the text before the first space as a word. Because the rest is trimmed
    // every round, an empty word can only come from a leading space.
    for (qsizetype space = rest.indexOf(u' '); space >= 0; space = rest.indexOf(u' ')) {
        words << rest.left(space);
        rest = text::Trim(rest.mid(space + 1).left(255));
    }
    if (!text::IsBlank(rest)) words << rest;
    return words;
}

int WordOrderScore(const QStringList& valueWords, const QStringList& optionWords) {
    // A word missing from the option counts as position 0, the same as the option's first word.
    // E.g. value words A B C against option words C A B sit at positions 1, 2, 0, so one rising
    // pair gives a score of 1.
    const auto position = [&](const QString& w) {
        const qsizetype p = optionWords.indexOf(w);
        return p < 0 ? 0 : p;
    };
    int score = 0;
    for (qsizetype k = 0; k + 1 < valueWords.size(); ++k)
        if (position(valueWords[k + 1]) > position(valueWords[k])) ++score;
    return score;
}

int BestOptionMatch(const QStringList& options, const QString& value) {
    if (text::IsBlank(value)) return -1;
    const QStringList valueWords = wordsOf(value);
    if (valueWords.isEmpty()) return -1;
    // -1 is returned only when no option shares any word with the value.
    int bestCount = 0, bestIndex = 0, bestOrder = 0;
    for (int i = 0; i < options.size(); ++i) {
        const QString& option = options[i];
        const qsizetype gt = option.indexOf(u'>');
        // Only the text after the first '>' counts, so attributes never match; an option without a
        // '>' is read whole.
        const QStringList optionWords = wordsOf(gt >= 0 ? option.mid(gt + 1) : option);
        int matches = 0;
        // Every equal pair counts, so a repeated word counts again. A higher count takes this
        // option and keeps the highest order seen so far, while an equal count takes it only with
        // a lower order.
        for (const QString& ow : optionWords)
            for (const QString& vw : valueWords) {
                if (ow != vw) continue;
                ++matches;
                const int order = WordOrderScore(valueWords, optionWords);
                if (matches > bestCount) {
                    bestCount = matches;
                    bestIndex = i;
                    bestOrder = std::max(bestOrder, order);
                } else if (matches == bestCount && order < bestOrder) {
                    bestIndex = i;
                    bestOrder = order;
                }
            }
        // The scan stops once an option holds as many matches as there are value words, with every
        // adjacent pair in order; three value words need a count of 3 and an order of 2.
        if (bestCount == valueWords.size() && bestOrder == valueWords.size() - 1) break;
    }
    return bestCount > 0 ? bestIndex : -1;
}

QString OptionValue(const QString& option) {
    const qsizetype gt = option.indexOf(u'>');
    // The attribute reader is also used for an option with no '>' at all.
    if (gt < 0 || text::UpperLatin(option.left(gt)).contains(QLatin1StringView("VALUE="))) return OptionValueAttribute(option);
    // What the page itself sends for such an option: its text, with the blanks of the markup
    // trimmed and runs of them made one.
    const qsizetype tag = option.indexOf(u'<', gt);
    // The caption runs to the next '<', or to the end when there is none.
    const QString caption = decodeReferences(option.mid(gt + 1, tag < 0 ? -1 : tag - gt - 1));
    // The blanks of the markup only (space, tab, line ends, form feed); a no-break space is text.
    QString value;
    bool blank = false;
    for (QChar c : caption) {
        const bool isBlank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
        if (isBlank) {
            // Blanks before any text are dropped, and a run of later blanks becomes one space
            // written only before the next character, so trailing blanks vanish; e.g. "\n  Red
            // wine \n" gives "Red wine".
            blank = !value.isEmpty();
            continue;
        }
        if (blank) value += u' ';
        blank = false;
        value += c;
    }
    return value;
}

QString OptionValueFor(const QString& innerHTML, const QString& value) {
    const QStringList options = OptionTexts(innerHTML);
    if (options.isEmpty()) return {};
    // The value is upper-cased by locale here, and once more inside wordsOf.
    const int best = BestOptionMatch(options, text::UpperLocale(value));
    return best < 0 ? QString() : OptionValue(options[best]);
}

#pragma once
// Choosing the option of a selection list whose text fits the advertisement's text best.
// The options are read from the list's markup (its innerHTML), not from the live page.
#include <QString>
#include <QStringList>

// The option texts: each an OPTION start tag with its attributes and the caption, without the
// closing tag. Letter case is ignored in the search. An option without a closing mark ends the
// scan and still counts, running to the end of the markup.
QStringList OptionTexts(const QString& innerHTML);
// The option's value attribute. A quoted value is taken whole, up to its closing quote, with
// its character references decoded; an unquoted one ends at a space or the ">".
QString OptionValueAttribute(const QString& option);
// The value the option sends: its value attribute, or its text when it has none.
QString OptionValue(const QString& option);
// Every character but a space, a Latin letter or a letter А..я becomes a space.
QString LettersOnly(const QString& text);
// The words of a text: the part before each first space, the rest cut to 255 characters and
// trimmed each time; a final rest that is not blank.
QStringList SplitWords(const QString& text);
// How many adjacent pairs of value words stand in the same order among the option's words.
int WordOrderScore(const QStringList& valueWords, const QStringList& optionWords);
// The index of the best option, or -1.
int BestOptionMatch(const QStringList& options, const QString& value);
// The value of the best-matching option, or the empty text.
QString OptionValueFor(const QString& innerHTML, const QString& value);

/*
 * Proposes which board field each form control should fill by scoring the words around the control
 * against a rule table. WordTable reads rules of the form "field source weight words" from a
 * resource or a user file and indexes them by their first word. Its matches and score methods turn
 * a control's labels, name, autocomplete, type, caption and options into per-field scores.
 * ProposeFields gathers candidate controls and keeps each one's best field only when it stands
 * out. It then lets each form hand out fields to its strongest controls, chooses one form, and
 * adds that form's submit control.
 */
#include "FieldProposer.h"

#include "core/Cp1251.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// A control must score this much for its best field, and that much more than for any other.
constexpr int kMinScore = 10;
// The best field must lead the next allowed field (or zero, when that is lower) by kMargin. A data
// proposal that scores kSureScore or more is flagged as sure.
constexpr int kMargin = 4;
constexpr int kSureScore = 18;
constexpr int kNameWidth = 40;  // the width of a board field
// Starting value for the runner-up. When a kind allows only one field it stays here, and the
// margin test then compares the best score with zero.
constexpr int kNotAllowed = std::numeric_limits<int>::min() / 4;

// The names are in enum order. fieldIndex and ProposableFields turn a position in this list into
// the enum value, so the list and the enum must stay aligned.
const char* const kFieldNames[] = {"FTITLE", "FBODY",   "FBODS",    "FCATEGORY", "FTYPE",   "FFOTO",   "FZENA",
                                   "FNAME",  "FFIRM",   "FEMAIL",   "FURL",      "FCODPH",  "FPHONE",  "FFAX",
                                   "FMOBILE", "FICQ",   "FCOUNTRY", "FSTATE",    "FINDEX",  "FGOROD",  "FSTRIT",
                                   "FADRES", "FKEYW",   "FURLLOAD", "FURLPAD",   "FURLSCR", "FURLLOG", "FURLPRG",
                                   "FSYSTEM", "FINTERF", "FSIZE",   "FLOGIN",    "FPWD",    "BTSUBMIT", "BTLOGIN"};
// The first 33 entries, FTITLE to FPWD, are fields that a control's value can fill. The two button
// fields after them are proposed only for submit controls.
constexpr int kDataFields = 33;
enum Field { FTITLE, FBODY, FBODS, FCATEGORY, FTYPE, FFOTO, FZENA, FNAME, FFIRM, FEMAIL, FURL, FCODPH, FPHONE, FFAX,
             FMOBILE, FICQ, FCOUNTRY, FSTATE, FINDEX, FGOROD, FSTRIT, FADRES, FKEYW, FURLLOAD, FURLPAD, FURLSCR,
             FURLLOG, FURLPRG, FSYSTEM, FINTERF, FSIZE, FLOGIN, FPWD, BTSUBMIT, BTLOGIN, FieldCount };

int fieldIndex(const QString& name) {
    for (int i = 0; i < FieldCount; ++i)
        if (name == QLatin1StringView(kFieldNames[i])) return i;
    return -1;
}

QString folded(QString text) {
    text = text.toLower();
    text.replace(QChar(0x0451), QChar(0x0435));  // ё as е
    return text;
}

// What kind of box a control is, as far as the fill's writers are concerned.
enum class Kind { Line, Area, Select, Radio, File, Password, Other };

// Tag names are compared upper-case as given, and types lower-cased. An INPUT with no type is a
// Line. Checkboxes, hidden inputs and submit inputs are Other.
Kind kindOf(const ControlInfo& c) {
    const QString type = c.type.toLower();
    if (c.tagName == QLatin1StringView("TEXTAREA")) return Kind::Area;
    if (c.tagName == QLatin1StringView("SELECT")) return Kind::Select;
    if (c.tagName == QLatin1StringView("INPUT")) {
        if (type == QLatin1StringView("radio")) return Kind::Radio;
        if (type == QLatin1StringView("file")) return Kind::File;
        if (type == QLatin1StringView("password")) return Kind::Password;
        static const QStringList lines = {QStringLiteral("text"),   QStringLiteral("email"),  QStringLiteral("tel"),
                                          QStringLiteral("url"),    QStringLiteral("number"), QStringLiteral("search"),
                                          QString()};
        if (lines.contains(type)) return Kind::Line;
    }
    return Kind::Other;
}

// A password box may take only FPWD, and a file box only FFOTO, FURLSCR or FURLLOG. A line may
// take any data field except FPWD, and Other takes none.
bool allowed(int field, Kind kind) {
    switch (kind) {
    case Kind::Password: return field == FPWD;
    case Kind::File: return field == FFOTO || field == FURLSCR || field == FURLLOG;
    case Kind::Area: return field == FBODY || field == FBODS || field == FADRES || field == FKEYW || field == FTITLE;
    case Kind::Select:
    case Kind::Radio:
        return field == FCATEGORY || field == FTYPE || field == FCOUNTRY || field == FSTATE || field == FGOROD ||
               field == FSYSTEM || field == FINTERF;
    case Kind::Line: return field != FPWD && field < kDataFields;
    case Kind::Other: return false;
    }
    return false;
}

bool isSubmit(const ControlInfo& c) {
    return c.type.toLower() == QLatin1StringView("submit") &&
           (c.tagName == QLatin1StringView("INPUT") || c.tagName == QLatin1StringView("BUTTON"));
}

// The characters 0 to 32 at either end make a name that a trimmed board field never equals.
bool trimmed(const QString& s) {
    return !s.isEmpty() && s.front().unicode() > 32 && s.back().unicode() > 32;
}

// A name can be proposed only if it could be stored as a board value: trimmed, at most kNameWidth
// characters, and passing cp1251::fits.
bool storable(const QString& s) { return trimmed(s) && s.size() <= kNameWidth && cp1251::fits(s); }

}  // namespace

// ---- the word table ----

WordTable WordTable::builtIn() {
    // Built once, on the first call, from the resource file. A resource that does not open leaves
    // the table empty. Each call returns a copy.
    static const WordTable table = [] {
        WordTable t;
        QFile file(QStringLiteral(":/pageform/fieldwords.txt"));
        if (file.open(QIODevice::ReadOnly)) t.add(QString::fromUtf8(file.readAll()));
        return t;
    }();
    return table;
}

// A missing file counts as success with nothing added. False is returned only for a file that
// exists and will not open.
bool WordTable::addFile(const QString& path, QStringList* problems) {
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Text editors save UTF-8 without a byte-order mark as often as code page 1251: bytes that are
    // valid UTF-8 are read as such.
    const QByteArray bytes = file.readAll();
    // Any invalid UTF-8 sequence anywhere in the file sends the whole file to the 1251 decoder.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    add(utf8.hasError() ? cp1251::decodeTextFile(bytes) : text, problems);
    return true;
}

void WordTable::add(const QString& text, QStringList* problems) {
    // A source's index in this list becomes its Source value, so the order must follow the Source
    // enum.
    static const char* const kSources[] = {"label", "name", "auto", "type", "option", "caption"};
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the CR of a CR LF line end. Problems are numbered from 1.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cells = line.split(u' ', Qt::SkipEmptyParts);
        const auto complain = [&](const QString& why) {
            if (problems) *problems << QStringLiteral("line %1: %2").arg(n + 1).arg(why);
        };
        // Example rule: "FEMAIL name 15 e_mail* email" gives FEMAIL two name entries of weight 15.
        // One is "e" followed by a word starting with "mail", the other is the single word
        // "email". Weights may be negative and then count against the field.
        if (cells.size() < 4) {
            complain(QStringLiteral("a rule needs a field, a source, a weight and words"));
            continue;
        }
        const int field = fieldIndex(cells[0]);
        if (field < 0) {
            complain(QStringLiteral("no board field %1").arg(cells[0]));
            continue;
        }
        int source = -1;
        for (int s = 0; s < SourceCount; ++s)
            if (cells[1] == QLatin1StringView(kSources[s])) source = s;
        bool number = false;
        const int weight = cells[2].toInt(&number);
        if (source < 0 || !number) {
            complain(QStringLiteral("no source %1 or no weight %2").arg(cells[1], cells[2]));
            continue;
        }
        for (int w = 3; w < cells.size(); ++w) {
            Entry e;
            e.field = field;
            e.source = Source(source);
            e.weight = weight;
            // Each underscore-separated part must match one word, and the parts match consecutive
            // words. A trailing * makes that part a prefix. A word left with no parts adds no
            // entry.
            for (QString part : folded(cells[w]).split(u'_', Qt::SkipEmptyParts)) {
                const bool stem = part.endsWith(u'*');
                if (stem) part.chop(1);
                if (part.isEmpty()) continue;
                e.parts << part;
                e.prefix << stem;
            }
            if (e.parts.isEmpty()) continue;
            const int at = int(entries_.size());
            (e.prefix.front() ? stems_ : whole_)[source][e.parts.front()].append(at);
            entries_.push_back(std::move(e));
        }
    }
}

// Calls hit for every entry of this source whose parts match consecutive words from some position.
// The same entry can hit more than once.
void WordTable::matches(Source source, const QStringList& words, const std::function<void(const Entry&)>& hit) const {
    const auto rest = [&](const Entry& e, int from) {
        for (int p = 1; p < e.parts.size(); ++p) {
            const int i = from + p;
            if (i >= words.size()) return false;
            if (e.prefix[p] ? !words[i].startsWith(e.parts[p]) : words[i] != e.parts[p]) return false;
        }
        return true;
    };
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        for (int at : whole_[source].value(w))
            if (rest(entries_[at], i)) hit(entries_[at]);
        // Every prefix of the word is looked up, so a stem "тел" hits the word "телефон".
        for (int k = 1; k <= w.size(); ++k) {
            const auto found = stems_[source].constFind(w.left(k));
            if (found == stems_[source].cend()) continue;
            for (int at : *found)
                if (rest(entries_[at], i)) hit(entries_[at]);
        }
    }
    if (source != Name) return;
    // A name's words often run together ("contactphone"): a longer word of the table found
    // inside one says half as much.
    for (const QString& w : words) {
        // Example: the name word "contactphone" contains the entry "phone" of weight 12 and gets a
        // hit of weight 6. Entries that already matched whole, or as a leading stem, are left out
        // here.
        if (w.size() < 6) continue;
        for (const Entry& e : entries_) {
            if (e.source != Name || e.parts.size() != 1 || e.parts[0].size() < 4 || e.weight <= 0) continue;
            if (w != e.parts[0] && w.contains(e.parts[0]) && !(e.prefix[0] && w.startsWith(e.parts[0]))) {
                Entry half = e;
                half.weight = e.weight / 2;
                hit(half);
            }
        }
    }
}

// For each field only the strongest positive hit counts, not the sum of hits. Negative hits add up
// and are floored at -40. Example: hits +8, +12, -5 and -50 for one field add 12 + max(-55, -40) =
// -28 to its score.
void WordTable::score(Source source, const QStringList& words, std::vector<int>& scores) const {
    if (words.isEmpty()) return;
    std::vector<int> best(FieldCount, 0), against(FieldCount, 0);
    matches(source, words, [&](const Entry& e) {
        if (e.weight > 0) best[e.field] = std::max(best[e.field], e.weight);
        else against[e.field] += e.weight;
    });
    for (int f = 0; f < FieldCount; ++f) scores[f] += best[f] + std::max(against[f], -40);
}

// An options list supports a field only when at least two different options hit it, and then adds
// the best weight once. A single option adds nothing.
void WordTable::scoreOptions(const QStringList& options, std::vector<int>& scores) const {
    std::vector<int> best(FieldCount, 0), count(FieldCount, 0);
    for (const QString& option : options) {
        std::vector<bool> seen(FieldCount, false);
        matches(Option, LabelWords(option), [&](const Entry& e) {
            if (e.weight <= 0) return;
            best[e.field] = std::max(best[e.field], e.weight);
            if (!seen[e.field]) ++count[e.field], seen[e.field] = true;
        });
    }
    for (int f = 0; f < FieldCount; ++f)
        if (count[f] >= 2) scores[f] += best[f];
}

// ---- words ----

const QStringList& ProposableFields() {
    static const QStringList fields = [] {
        QStringList out;
        for (const char* f : kFieldNames) out << QLatin1StringView(f);
        return out;
    }();
    return fields;
}

// Splits folded text at every character that is not a letter or digit: "Ваш E-mail:" gives ваш, e,
// mail.
QStringList LabelWords(const QString& text) {
    QStringList out;
    QString word;
    for (const QChar c : folded(text)) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            out << word;
            word.clear();
        }
    }
    if (!word.isEmpty()) out << word;
    return out;
}

// Also splits, before folding, where lower case turns to upper and where digits start or stop.
// "contactPhone2" gives contact, phone, 2, while "URLAddress" stays one word.
QStringList NameWords(const QString& name) {
    QStringList out;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty()) out << folded(word);
        word.clear();
    };
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!c.isLetterOrNumber()) {
            flush();
            continue;
        }
        if (!word.isEmpty()) {
            const QChar p = word.back();
            const bool camel = p.isLower() && c.isUpper();
            const bool digits = p.isDigit() != c.isDigit();
            if (camel || digits) flush();
        }
        word += c;
    }
    flush();
    return out;
}

// ---- the proposal ----

const Proposal* Proposals::forRow(int row) const {
    for (const Proposal& p : items)
        if (p.rows.contains(row)) return &p;
    return nullptr;
}

const Proposal* Proposals::forField(const QString& field) const {
    for (const Proposal& p : items)
        if (p.field == field) return &p;
    return nullptr;
}

namespace {

// One control as proposals see it: a radio group of one name is one control.
struct Unit {
    // rows holds several entries only for a radio group. field stays -1 when no field stood out.
    QList<int> rows;
    int form = 0;
    int field = -1;
    int score = 0;
};

int captionScore(const WordTable& words, const ControlInfo& c, int field) {
    std::vector<int> s(FieldCount, 0);
    words.score(WordTable::Caption, LabelWords(c.caption), s);
    return s[field];
}

}  // namespace

Proposals ProposeFields(const QList<ControlInfo>& controls, const WordTable& words) {
    Proposals out;
    const int n = int(controls.size());
    // Where each name stands: the forms and rows that bear it.
    QHash<QString, QList<int>> rowsOfName;
    // Counts every control, hidden ones included, so a name shared with a hidden input still rules
    // a control out.
    for (int i = 0; i < n; ++i) rowsOfName[controls[i].name].append(i);

    QList<Unit> units;
    QHash<QString, int> groupOf;  // "form/name" of a radio group → its unit
    for (int i = 0; i < n; ++i) {
        const ControlInfo& c = controls[i];
        const Kind kind = kindOf(c);
        // Hidden controls, kinds that take no field, and names that cannot be stored never become
        // units.
        if (c.hidden || kind == Kind::Other || !storable(c.name)) continue;
        const QList<int>& same = rowsOfName[c.name];
        bool elsewhere = false, alike = false;
        for (int j : same) {
            if (controls[j].form != c.form) elsewhere = true;
            else if (j != i && (kind != Kind::Radio || kindOf(controls[j]) != Kind::Radio)) alike = true;
        }
        // The fill writes every control of the name in every form: a name that stands anywhere
        // else, or on another control of the form (the radio group aside), cannot be told apart.
        if (elsewhere || alike) continue;
        // The first radio of a name in a form opens a unit. Later radios with the same form and
        // name join its rows.
        if (kind == Kind::Radio) {
            const QString key = QString::number(c.form) + u'/' + c.name;
            if (const auto g = groupOf.constFind(key); g != groupOf.cend()) {
                units[*g].rows.append(i);
                continue;
            }
            groupOf.insert(key, int(units.size()));
        }
        units.append({{i}, c.form});
    }

    // Each unit's best field, when it stands out.
    for (Unit& u : units) {
        const ControlInfo& c = controls[u.rows.front()];
        const Kind kind = kindOf(c);
        std::vector<int> s(FieldCount, 0);
        if (kind == Kind::Radio) {
            words.score(WordTable::Label, LabelWords(c.context), s);
            QStringList choices;
            for (int r : u.rows) choices << (controls[r].label.isEmpty() ? controls[r].title : controls[r].label);
            words.scoreOptions(choices, s);
        } else {
            const QString said = QStringList{c.label, c.placeholder, c.title}.join(u' ');
            // Label, placeholder and title are scored together. Only when all three are blank does
            // the surrounding context stand in.
            words.score(WordTable::Label, LabelWords(said.trimmed().isEmpty() ? c.context : said), s);
            if (kind == Kind::Select) words.scoreOptions(c.options, s);
        }
        // Name and id words form one list, so a multi-word rule can match across the two.
        words.score(WordTable::Name, NameWords(c.name) + NameWords(c.id), s);
        words.score(WordTable::Auto, c.autocomplete.toLower().split(u' ', Qt::SkipEmptyParts), s);
        words.score(WordTable::Type, {kind == Kind::Area ? QStringLiteral("textarea") : c.type.toLower()}, s);
        // Only allowed data fields compete. The strict comparison keeps the earlier field on equal
        // scores and makes the tie the runner-up, so a tie never passes the margin. Example: best
        // 14 and second 9 pass with a lead of 5, while best 14 and second 11 fail.
        int best = -1, second = kNotAllowed;
        for (int f = 0; f < kDataFields; ++f) {
            if (!allowed(f, kind)) continue;
            if (best < 0 || s[f] > s[best]) {
                if (best >= 0) second = std::max(second, s[best]);
                best = f;
            } else {
                second = std::max(second, s[f]);
            }
        }
        if (best < 0 || s[best] < kMinScore || s[best] - std::max(second, 0) < kMargin) continue;
        u.field = best;
        u.score = s[best];
    }

    // Per form: the strongest units take their fields first; a field goes to one unit only.
    int forms = 0;
    for (const ControlInfo& c : controls) forms = std::max(forms, c.form + 1);
    struct FormChoice {
        QList<int> taken;  // units
        int core = 0, total = 0;
        bool search = false;
    };
    QList<FormChoice> choices(forms);
    for (int f = 0; f < forms; ++f) {
        QList<int> order;
        for (int i = 0; i < units.size(); ++i)
            if (units[i].form == f && units[i].field >= 0) order << i;
        // The stable sort keeps document order among equal scores, so the earlier control wins a
        // shared field.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return units[a].score > units[b].score; });
        std::vector<bool> used(FieldCount, false);
        for (int i : order) {
            if (used[units[i].field]) continue;
            used[units[i].field] = true;
            choices[f].taken << i;
            choices[f].total += units[i].score;
            if (units[i].field == FTITLE || units[i].field == FBODY) choices[f].core = 1;
        }
    }
    // A form that only looks something up (a search box, a submit that says "find") loses to
    // any other form.
    for (int i = 0; i < n; ++i) {
        const ControlInfo& c = controls[i];
        if (c.form < 0 || c.form >= forms) continue;
        // A submit whose caption rules count against BTSUBMIT also marks its form as a lookup
        // form.
        if (c.type.toLower() == QLatin1StringView("search") || (isSubmit(c) && captionScore(words, c, BTSUBMIT) < 0))
            choices[c.form].search = true;
    }
    int chosen = -1;
    const auto rank = [&](int f) {
        const FormChoice& x = choices[f];
        // Tuples compare left to right. A non-lookup form beats any lookup form; after that come
        // more taken fields, then holding FTITLE or FBODY, then the higher total. On a full tie
        // the earlier form stays chosen.
        return std::make_tuple(!x.search, int(x.taken.size()), x.core, x.total);
    };
    for (int f = 0; f < forms; ++f)
        if (!choices[f].taken.isEmpty() && (chosen < 0 || rank(f) > rank(chosen))) chosen = f;
    if (chosen < 0) return out;
    out.form = chosen;

    std::vector<const Unit*> byField(FieldCount, nullptr);
    for (int i : choices[chosen].taken) byField[units[i].field] = &units[i];
    // A login form has a password unit and at most one other unit, which must be the FLOGIN unit.
    out.loginForm = byField[FPWD] && choices[chosen].taken.size() <= 2 && (choices[chosen].taken.size() == 1 || byField[FLOGIN]);

    // The submit control of the chosen form, by its name or else by its caption.
    const int submitField = out.loginForm ? BTLOGIN : BTSUBMIT;
    QList<int> submits;
    for (int i = 0; i < n; ++i)
        if (controls[i].form == chosen && isSubmit(controls[i]) && !controls[i].hidden) submits << i;
    int submit = -1, submitScore = 0;
    bool tie = false;
    for (int i : submits) {
        const int s = captionScore(words, controls[i], submitField);
        if (submit < 0 || s > submitScore) submit = i, submitScore = s, tie = false;
        else if (s == submitScore) tie = true;
    }
    // The best submit is dropped when its caption scores below zero. With several submits it is
    // also dropped when it ties or does not score above zero. A lone submit that scores zero is
    // kept.
    if (submit >= 0 && (submitScore < 0 || (submits.size() > 1 && (tie || submitScore <= 0)))) submit = -1;
    Unit submitUnit;
    QString submitValue;
    if (submit >= 0) {
        const ControlInfo& c = controls[submit];
        // The stored value is the submit's name when that name is storable and borne by no other
        // control. Otherwise it is the caption, if the caption is storable, is no control's name,
        // and belongs to no other submit.
        if (storable(c.name) && rowsOfName[c.name].size() == 1) {
            submitValue = c.name;
        } else if (storable(c.caption) && !rowsOfName.contains(c.caption)) {
            int alike = 0;
            for (const ControlInfo& o : controls)
                if (isSubmit(o) && o.caption == c.caption) ++alike;
            if (alike == 1) submitValue = c.caption;
        }
    }

    for (int f = 0; f < FieldCount; ++f) {
        if (f == submitField && !submitValue.isEmpty()) {
            // The submit's proposal is sure only when it was the form's only submit and scored
            // above zero. A chosen submit without a usable value proposes nothing, because no unit
            // holds a button field.
            out.items.append({ProposableFields()[f], submitValue, {submit}, submitScore, submits.size() == 1 && submitScore > 0});
            continue;
        }
        if (!byField[f]) continue;
        const Unit& u = *byField[f];
        // Proposals come out in field order. Each one proposes the name of its unit's first
        // control and is sure at kSureScore or above.
        out.items.append({ProposableFields()[f], controls[u.rows.front()].name, u.rows, u.score, u.score >= kSureScore});
    }
    return out;
}

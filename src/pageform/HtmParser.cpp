/*
 * Rewrites an HTML page source to mark and fill named form controls. For a control name it finds
 * the first SELECT, INPUT or TEXTAREA tag, by opener, in which an equals sign is followed by that
 * name, puts a bold "{name}" mark before it and writes the value in a way that depends on the kind
 * of control. The single Annotate functions each scan a fresh upper-cased copy of the source.
 * PageAnnotator applies many annotations to one text: it keeps the text in a gap buffer, stores
 * per opener the chain of tags that search would visit and the positions of every "</SELECT", and
 * patches these after each rewrite instead of scanning again.
 */
#include "HtmParser.h"

#include "core/TextOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The openers are Latin capitals because every search compares them against upper-cased text.
const QString kSelectOpener = QStringLiteral("<SELECT");
const QString kInputOpener = QStringLiteral("<INPUT");
const QString kTextareaOpener = QStringLiteral("<TEXTAREA");
const QString kSelectCloser = QStringLiteral("</SELECT");

// Upper-cases ASCII only; it compares single characters of the gap buffer against the capital
// openers and the upper-cased name.
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// The new list entry has the control name as its value attribute, is marked SELECTED, and has the
// written value as its text.
QString optionOf(const QString& name, const QString& value) {
    return QStringLiteral("<OPTION value=\"") + name + QStringLiteral("\" SELECTED>") + value + QStringLiteral("</OPTION>");
}

// The list's old text without its first selection marks.
QString withoutSelected(QString inner) {
    inner = text::DeleteFirst(inner, QStringLiteral(" SELECTED"));
    inner = text::DeleteFirst(inner, QStringLiteral(" selected"));
    return text::DeleteFirst(inner, QStringLiteral(" Selected"));
}

struct Found {
    // While at stays -1, each Annotate function returns the source unchanged.
    qsizetype at = -1;  // the tag's "<"
    qsizetype length = 0;
};

// The search as the annotators make it, step by step on an upper-cased copy.
Found findTag(const QString& upperSource, const QString& upperName, const QString& opener) {
    // A tag names the control when an equals sign is followed by the name, either bare or after a
    // double or single quote. This is a substring test, so a value that only begins with the name
    // also counts: name "CITY" matches <INPUT NAME=CITYCODE>.
    const QString marks[] = {u'=' + upperName, QStringLiteral("=\"") + upperName, QStringLiteral("='") + upperName};
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = upperSource.indexOf(opener, from);
        if (at < 0) return {};
        // The tag runs from the opener to the first '>' after it, whatever quotes lie between.
        const qsizetype close = upperSource.indexOf(u'>', at + 1);
        if (close < 0) return {};  // an opener without its ">" ends the search
        const QStringView tag = QStringView(upperSource).mid(at, close - at + 1);
        for (const QString& mark : marks)
            if (tag.contains(mark)) return {at, close - at + 1};
        // The next search starts after this tag's '>', so an opener inside a tag already visited
        // is never tried. PageAnnotator's chains record exactly this sequence.
        from = close + 1;
    }
}

}  // namespace

QString NameMark(const QString& name) { return QStringLiteral("<b>{") + name + QStringLiteral("}</b><br>"); }

// Example: <input name=a value=x size=3> becomes <input name=a value="v" size=3>. The old value is
// cut at the first space or '>' after VALUE=, whichever comes first.
QString SetValueAttribute(const QString& tag, const QString& value) {
    const QString upperTag = text::UpperLatin(tag);
    const qsizetype v = upperTag.indexOf(QStringLiteral("VALUE="));
    QString head, tail;
    if (v >= 0) {
        head = tag.left(v);
        qsizetype end = upperTag.indexOf(u'>', v);
        if (end < 0) end = tag.size();
        const qsizetype blank = upperTag.indexOf(u' ', v);
        if (blank >= 0 && blank < end) end = blank;
        tail = tag.mid(end);
    } else if (!tag.isEmpty()) {
        // Without a value attribute, the new one goes in before the last character, taken to be
        // '>': <input name=a> becomes <input name=a value="v">.
        head = tag.left(tag.size() - 1) + u' ';
        tail = tag.right(1);
    } else {
        // An empty tag yields just ` value="v"`.
        head = QStringLiteral(" ");
    }
    return head + QStringLiteral("value=\"") + value + u'"' + tail;
}

QString AnnotateInputValue(const QString& source, const QString& name, const QString& value) {
    const Found f = findTag(text::UpperLatin(source), text::UpperLatin(name), kInputOpener);
    if (f.at < 0) return source;
    return source.left(f.at) + NameMark(name) + SetValueAttribute(source.mid(f.at, f.length), value) +
           source.mid(f.at + f.length);
}

QString AnnotateTextarea(const QString& source, const QString& name, const QString& value) {
    const Found f = findTag(text::UpperLatin(source), text::UpperLatin(name), kTextareaOpener);
    if (f.at < 0) return source;
    // The value goes directly after the opening tag, so it becomes the start of the text area's
    // content.
    return source.left(f.at) + NameMark(name) + source.mid(f.at, f.length) + value + source.mid(f.at + f.length);
}

QString AnnotateInput(const QString& source, const QString& name) {
    const Found f = findTag(text::UpperLatin(source), text::UpperLatin(name), kInputOpener);
    if (f.at < 0) return source;
    // Radio buttons get only the name mark; the tag itself stays as it is.
    return source.left(f.at) + NameMark(name) + source.mid(f.at, f.length) + source.mid(f.at + f.length);
}

QString AnnotateSelect(const QString& source, const QString& name, const QString& value) {
    const QString upperSource = text::UpperLatin(source);
    const Found f = findTag(upperSource, text::UpperLatin(name), kSelectOpener);
    if (f.at < 0) return source;
    // c: where "</SELECT" begins, counted from the tag's "<" as 1; 0 when there is none.
    const qsizetype closer = upperSource.indexOf(kSelectCloser, f.at);
    const qsizetype c = closer < 0 ? 0 : closer - f.at + 1;
    // Example: a 15-character tag at 0 with "</SELECT" at 33 gives c=34. The output is the tag
    // plus the one character after its '>', then the new option, then the old text from just after
    // '<' through the closer's "</" with the first selection marks dropped, then the rest from
    // index 35. With c=0 nothing of the list is repeated, and the rest resumes just after the
    // tag's '<'.
    return source.left(f.at) + NameMark(name) + source.mid(f.at, f.length + 1) + optionOf(name, value) +
           withoutSelected(source.mid(f.at + 1, c)) + source.mid(f.at + c + 1);
}

AnnotationKind AnnotationKindOfType(const QString& type) {
    const QString t = text::UpperLatin(type);
    if (t == QLatin1StringView("SELECT-ONE")) return AnnotationKind::Select;
    if (t == QLatin1StringView("TEXTAREA")) return AnnotationKind::Textarea;
    if (t == QLatin1StringView("RADIO")) return AnnotationKind::Input;
    return AnnotationKind::InputValue;  // TEXT, FILE, SUBMIT, PASSWORD and every other type
}

// Each call rescans and rebuilds the whole source. PageAnnotator serves many calls on one text.
QString AnnotateOnce(AnnotationKind kind, const QString& source, const QString& name, const QString& value) {
    switch (kind) {
    case AnnotationKind::Select: return AnnotateSelect(source, name, value);
    case AnnotationKind::Textarea: return AnnotateTextarea(source, name, value);
    case AnnotationKind::Input: return AnnotateInput(source, name);
    case AnnotationKind::InputValue: break;
    }
    return AnnotateInputValue(source, name, value);
}

// ---- many controls on one text ----
//
// The text is kept in a gap buffer: controls come mostly in document order, so the gap moves
// forward and each rewrite costs about its own size. For each opener the "chain" of tags the
// search visits is kept: its first opener, that tag's ">", the next opener after it, and so on.
// A rewrite replaces the text [x, y) by R, where x is a tag's "<" and R begins with a name mark
// ("<b>{"). Chain tags that end before x stay; one tag may span x (its ">" then becomes the
// one of "<b>"); after R the chain meets the old chain again within at most one tag, and the old
// chain from there on is only moved by the change of length.

namespace {

class GapText {
public:
    // The buffer holds the text before the gap at [0, gapStart_) and after it at [gapEnd_, end).
    // kSlack spare characters let rewrites add up to 65536 characters before the first
    // reallocation.
    explicit GapText(const QString& s) {
        buffer_.resize(std::size_t(s.size()) + kSlack);
        std::memcpy(buffer_.data(), s.utf16(), std::size_t(s.size()) * sizeof(char16_t));
        gapStart_ = s.size();
        gapEnd_ = qsizetype(buffer_.size());
    }
    qsizetype size() const { return qsizetype(buffer_.size()) - (gapEnd_ - gapStart_); }
    // Logical index i skips the gap: indexes at or past gapStart_ are shifted by the gap's width.
    char16_t at(qsizetype i) const { return i < gapStart_ ? buffer_[std::size_t(i)] : buffer_[std::size_t(i + gapEnd_ - gapStart_)]; }
    QString mid(qsizetype from, qsizetype n) const {
        // Both bounds are clamped, so a request past the end returns a shorter or empty string.
        // The Select case's t + 1 can reach past the last character.
        from = std::clamp<qsizetype>(from, 0, size());
        n = std::clamp<qsizetype>(n, 0, size() - from);
        QString out(n, Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < n; ++i) o[i] = at(from + i);
        return out;
    }
    QString toString() const { return mid(0, size()); }
    // Replaces [x, y) by r.
    void replace(qsizetype x, qsizetype y, QStringView r) {
        // Precondition x <= y <= size(). Moving the gap to y and then pulling its start back to x
        // drops [x, y) into the gap without copying. The cost is the distance the gap moves plus
        // r's size, which stays small when rewrites go forward.
        moveGap(y);
        gapStart_ = x;
        if (gapEnd_ - gapStart_ < r.size()) grow(r.size());
        std::memcpy(buffer_.data() + gapStart_, r.utf16(), std::size_t(r.size()) * sizeof(char16_t));
        gapStart_ += r.size();
    }
    // Whether the opener (Latin capitals) stands at i, letters of any case.
    bool openerAt(qsizetype i, const QString& opener) const {
        if (i + opener.size() > size()) return false;
        for (qsizetype k = 0; k < opener.size(); ++k)
            if (upper(at(i + k)) != opener[k].unicode()) return false;
        return true;
    }
    // The first ">" at or after i; -1 when none.
    qsizetype closeFrom(qsizetype i) const {
        for (const qsizetype n = size(); i < n; ++i)
            if (at(i) == u'>') return i;
        return -1;
    }

private:
    static constexpr qsizetype kSlack = 1 << 16;
    void moveGap(qsizetype p) {
        const qsizetype gap = gapEnd_ - gapStart_;
        if (p < gapStart_) {
            const qsizetype n = gapStart_ - p;
            std::memmove(buffer_.data() + p + gap, buffer_.data() + p, std::size_t(n) * sizeof(char16_t));
        } else if (p > gapStart_) {
            const qsizetype n = p - gapStart_;
            std::memmove(buffer_.data() + gapStart_, buffer_.data() + gapEnd_, std::size_t(n) * sizeof(char16_t));
        }
        gapStart_ = p;
        gapEnd_ = p + gap;
    }
    void grow(qsizetype need) {
        const qsizetype after = qsizetype(buffer_.size()) - gapEnd_;
        // Capacity at least doubles, so repeated growth is amortised. The text after the gap is
        // copied to the new buffer's end, so only the gap widens.
        const std::size_t capacity = std::max(buffer_.size() * 2, std::size_t(size() + need + kSlack));
        std::vector<char16_t> bigger(capacity);
        std::memcpy(bigger.data(), buffer_.data(), std::size_t(gapStart_) * sizeof(char16_t));
        std::memcpy(bigger.data() + capacity - std::size_t(after), buffer_.data() + gapEnd_, std::size_t(after) * sizeof(char16_t));
        buffer_ = std::move(bigger);
        gapEnd_ = qsizetype(capacity) - after;
    }

    std::vector<char16_t> buffer_;
    qsizetype gapStart_ = 0, gapEnd_ = 0;
};

struct Tag {
    qsizetype start = 0;
    qsizetype end = -1;      // its ">"; -1: none after it, and the search ends here
    // Offsets are relative to start, so they stay valid when mendChain shifts the tag.
    std::vector<int> equals;  // the equals signs, counted from start
};

}  // namespace

// Invariant: each chain lists, in text order, the tags findTag's loop visits for that opener,
// ending at the last opener or at a tag whose end is -1. closers stays sorted ascending. rewrite
// restores both after every change.
struct PageAnnotator::State {
    GapText text;
    std::vector<Tag> chains[3];  // by opener: select, input, textarea
    std::vector<qsizetype> closers;  // every "</SELECT"
    QString upperName;

    explicit State(const QString& source) : text(source) {
        for (int c = 0; c < 3; ++c) chains[c] = chainFrom(c, 0);
        // The closers are found in an upper-cased copy, and its indexes are used as positions in
        // the gap buffer.
        const QString upperSource = text::UpperLatin(source);
        for (qsizetype at = upperSource.indexOf(kSelectCloser); at >= 0; at = upperSource.indexOf(kSelectCloser, at + 1))
            closers.push_back(at);
    }

    static const QString& opener(int chain) {
        static const QString* const openers[] = {&kSelectOpener, &kInputOpener, &kTextareaOpener};
        return *openers[chain];
    }
    static int chainOf(AnnotationKind kind) {
        // Input and InputValue both search the INPUT chain.
        return kind == AnnotationKind::Select ? 0 : kind == AnnotationKind::Textarea ? 2 : 1;
    }

    qsizetype openerFrom(int chain, qsizetype from, qsizetype to) const {
        const QString& k = opener(chain);
        for (qsizetype i = from; i < to; ++i)
            if (text.at(i) == u'<' && text.openerAt(i, k)) return i;
        return -1;
    }

    Tag makeTag(qsizetype start, qsizetype end) const {
        Tag t{start, end, {}};
        if (end >= 0)
            for (qsizetype i = start; i <= end; ++i)
                if (text.at(i) == u'=') t.equals.push_back(int(i - start));
        return t;
    }

    // Follows findTag's loop: opener, its first '>', then the next opener after that '>'.
    std::vector<Tag> chainFrom(int chain, qsizetype from) const {
        std::vector<Tag> out;
        const qsizetype n = text.size();
        for (;;) {
            const qsizetype at = openerFrom(chain, from, n);
            if (at < 0) return out;
            const qsizetype close = text.closeFrom(at + 1);
            out.push_back(makeTag(at, close));
            if (close < 0) return out;
            from = close + 1;
        }
    }

    bool startsWithName(qsizetype p, qsizetype end) const {
        // The name must end at or before the tag's '>', so the comparison never leaves the tag.
        if (p + upperName.size() - 1 > end) return false;
        for (qsizetype k = 0; k < upperName.size(); ++k)
            if (upper(text.at(p + k)) != upperName[k].unicode()) return false;
        return true;
    }

    // Gives the same test as findTag's three marks, made only at the equals signs recorded in the
    // tag.
    bool names(const Tag& t) const {
        for (const int e : t.equals) {
            const qsizetype p = t.start + e + 1;
            if (startsWithName(p, t.end)) return true;
            if (p <= t.end && (text.at(p) == u'"' || text.at(p) == u'\'') && startsWithName(p + 1, t.end)) return true;
        }
        return false;
    }

    const Tag* find(int chain) const {
        for (const Tag& t : chains[chain]) {
            // A tag without '>' ends the search, as it does in findTag.
            if (t.end < 0) return nullptr;
            if (names(t)) return &t;
        }
        return nullptr;
    }

    // After the text [x, y) became r characters long.
    void mendChain(int chain, qsizetype x, qsizetype y, qsizetype r) {
        std::vector<Tag>& old = chains[chain];
        const qsizetype delta = r - (y - x), rEnd = x + r;
        const auto before = [](qsizetype limit) { return [limit](const Tag& t) { return t.end >= 0 && t.end < limit; }; };
        // j is the first tag not lying wholly before x; tags before it are unchanged, in place.
        // The predicate partitions the chain because the chain is in text order and only its last
        // tag can have end -1.
        const std::size_t j = std::size_t(std::partition_point(old.begin(), old.end(), before(x)) - old.begin());
        std::vector<Tag> fresh;
        std::size_t resumeAt = old.size();  // the old tags kept after the fresh ones
        // q is where the search resumes in the new text, just after the last kept tag's '>'.
        qsizetype q = j ? old[j - 1].end + 1 : 0;
        bool first = true;
        for (;;) {
            qsizetype at = -1, scanFrom = 0;
            if (first && j < old.size() && old[j].start < x) {
                at = old[j].start;  // an unchanged opener whose tag reaches into the rewrite
                scanFrom = x;       // nothing closes it before x
            }
            first = false;
            if (at < 0 && std::max(q, x) < rEnd) {
                // Openers inside the new text r are found by scanning it.
                at = openerFrom(chain, std::max(q, x), rEnd);
                scanFrom = at + 1;
            }
            if (at >= 0) {
                const qsizetype close = text.closeFrom(std::max(scanFrom, at + 1));
                fresh.push_back(makeTag(at, close));
                if (close < 0) break;
                q = close + 1;
                continue;
            }
            // The search goes on in the unchanged rest: meet the old chain there.
            const qsizetype from = std::max(q, rEnd);
            // oldFrom is the same point in the old text's coordinates.
            const qsizetype oldFrom = from - delta;
            const std::size_t k = std::size_t(std::partition_point(old.begin() + qsizetype(j), old.end(), before(oldFrom)) - old.begin());
            if (k == old.size()) break;
            const Tag& o = old[k];
            if (o.start >= oldFrom) {
                // The search meets an old opener exactly, so every old tag from k on still holds,
                // shifted by delta.
                resumeAt = k;
                break;
            }
            // `from` lies inside an old tag: an opener between it and that tag's ">" ends there.
            const qsizetype end = o.end < 0 ? text.size() : o.end + delta + 1;
            const qsizetype inner = openerFrom(chain, from, end);
            // That opener's tag closes at o's '>', since that is the first '>' after o's opener
            // and so after from.
            if (inner >= 0) fresh.push_back(makeTag(inner, o.end < 0 ? -1 : o.end + delta));
            // If o had no '>', the search ended inside o and no old tag follows.
            resumeAt = o.end < 0 ? old.size() : k + 1;
            break;
        }
        std::vector<Tag> mended;
        mended.reserve(j + fresh.size() + (old.size() - std::min(resumeAt, old.size())));
        // The result is the kept prefix, then the fresh tags (already in new positions), then the
        // old tail moved by delta.
        for (std::size_t i = 0; i < j; ++i) mended.push_back(std::move(old[i]));
        for (Tag& t : fresh) mended.push_back(std::move(t));
        for (std::size_t i = resumeAt; i < old.size(); ++i) {
            Tag& t = old[i];
            t.start += delta;
            if (t.end >= 0) t.end += delta;
            mended.push_back(std::move(t));
        }
        old = std::move(mended);
    }

    void mendClosers(qsizetype x, qsizetype y, qsizetype r) {
        const qsizetype delta = r - (y - x);
        // Closers in [x, y) are dropped, later ones are shifted, and those inside the new text are
        // added. A rewrite starts at an opener's '<', and "</SELECT" has no other '<', so no
        // closer straddles x.
        auto first = std::lower_bound(closers.begin(), closers.end(), x);
        auto last = std::lower_bound(first, closers.end(), y);
        std::vector<qsizetype> added;
        for (qsizetype i = x; i < x + r; ++i)
            if (text.at(i) == u'<' && text.openerAt(i, kSelectCloser)) added.push_back(i);
        for (auto it = last; it != closers.end(); ++it) *it += delta;
        const auto at = closers.erase(first, last);
        closers.insert(at, added.begin(), added.end());
    }

    void rewrite(qsizetype x, qsizetype y, const QString& r) {
        // The text changes first because the mends read the new text.
        text.replace(x, y, r);
        for (int c = 0; c < 3; ++c) mendChain(c, x, y, r.size());
        mendClosers(x, y, r.size());
    }

    void annotate(AnnotationKind kind, const QString& name, const QString& value) {
        upperName = text::UpperLatin(name);
        // The pointer points into chains and is invalid after rewrite, so its start and length are
        // copied into a and t first.
        const Tag* found = find(chainOf(kind));
        if (!found) return;
        const qsizetype a = found->start, t = found->end - found->start + 1;
        const QString tag = text.mid(a, t);
        switch (kind) {
        case AnnotationKind::InputValue:
            return rewrite(a, a + t, NameMark(name) + SetValueAttribute(tag, value));
        case AnnotationKind::Textarea:
            return rewrite(a, a + t, NameMark(name) + tag + value);
        case AnnotationKind::Input:
            return rewrite(a, a + t, NameMark(name) + tag);
        case AnnotationKind::Select: {
            const auto closer = std::lower_bound(closers.begin(), closers.end(), a);
            // c is computed as in AnnotateSelect. The min keeps the end inside the text; with c=0
            // only the tag's '<' is replaced.
            const qsizetype c = closer == closers.end() ? 0 : *closer - a + 1;
            const QString r = NameMark(name) + text.mid(a, t + 1) + optionOf(name, value) + withoutSelected(text.mid(a + 1, c));
            return rewrite(a, std::min(a + c + 1, text.size()), r);
        }
        }
    }
};

// Each annotation works on the text as left by the previous ones.
PageAnnotator::PageAnnotator(const QString& source) : d(std::make_unique<State>(source)) {}
PageAnnotator::~PageAnnotator() = default;

void PageAnnotator::annotate(AnnotationKind kind, const QString& name, const QString& value) { d->annotate(kind, name, value); }

// Builds a full copy of the text on every call.
QString PageAnnotator::text() const { return d->text.toString(); }

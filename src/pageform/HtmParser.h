#pragma once
// The annotated page: plain text work on the markup of the page source. Each annotator finds
// the first tag of its kind that names the control and rewrites the text around it; every piece
// of the result is cut from the source itself, so the page keeps its own letter case.
//
// A tag is found by its opener ("<INPUT", "<SELECT", "<TEXTAREA", Latin letters of any case)
// and ends at the first ">" after it; the search goes on after that ">". An opener with no ">"
// after it ends the search: the text stays as it is. A tag names the control when it holds an
// equals sign directly followed by the name, or by a double quote or an apostrophe and the
// name (Latin letters of any case, in any attribute, also as the beginning of a longer value).
#include <QList>
#include <QString>
#include <memory>

// "<b>{" + name + "}</b><br>"
QString NameMark(const QString& name);

// The tag (ending with ">") with its value attribute replaced by value="V", or added before
// the ">" when the tag has none. An old value ends at its first blank or at the ">".
QString SetValueAttribute(const QString& tag, const QString& value);

// Each returns the source with at most one tag rewritten, the first that names the control;
// the source unchanged when none does. Each searches the whole text from its start.
//
// The selection list: its name mark, the tag once more with the character after it, a new
// selected option V, and the list's old text up to its "</" without its first " SELECTED",
// " selected" and " Selected".
QString AnnotateSelect(const QString& source, const QString& name, const QString& value);
// A text box and the like: the name mark before the tag, whose value becomes V.
QString AnnotateInputValue(const QString& source, const QString& name, const QString& value);
// A text area: the name mark before the tag and V at the start of its text.
QString AnnotateTextarea(const QString& source, const QString& name, const QString& value);
// A radio button: the name mark before the tag.
QString AnnotateInput(const QString& source, const QString& name);

// Which annotator a control's type takes (the type compared with Latin capitals).
enum class AnnotationKind { Select, InputValue, Textarea, Input };
AnnotationKind AnnotationKindOfType(const QString& type);

// The routine of a kind on one text: AnnotateInput ignores the value.
QString AnnotateOnce(AnnotationKind kind, const QString& source, const QString& name, const QString& value);

// Many controls annotated one after another on one text, with the result of calling the
// annotators one by one, each on the text the previous one left, but without searching the
// whole text again for each control: the tags of each kind are indexed once and the index is
// mended around each rewrite.
class PageAnnotator {
public:
    explicit PageAnnotator(const QString& source);
    ~PageAnnotator();
    PageAnnotator(const PageAnnotator&) = delete;
    PageAnnotator& operator=(const PageAnnotator&) = delete;

    void annotate(AnnotationKind kind, const QString& name, const QString& value);
    QString text() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

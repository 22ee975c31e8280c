#pragma once
// The only door to a loaded document. Every operation is one call into the page; a call that
// fails or runs out of time raises AppError ("the browser raised an error").
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>

// One control of one form of the page, as the field list shows it.
struct FieldRow {
    QString Name, Type, TagName, Value, innerHTML;
    bool operator==(const FieldRow&) const = default;
};

// The controls of every form in document order. When reading stopped at an error, `error`
// says why and `rows` holds what was read (the last row possibly partly).
struct FormControls {
    QList<FieldRow> rows;
    QString error;
};

// What a walk over the controls did: the number of FORM elements of the document, and how
// many controls it wrote, checked or clicked. A walk that met an error stops there and keeps
// its count (`error` says why).
struct PageWalk {
    int forms = 0;
    int done = 0;
    QString error;
};

// The type and name of every control, form by form in document order, with the number of FORM
// elements of the document. When reading stopped at a control, `error` says why and `forms`
// holds the controls read before it.
struct ControlNames {
    int formElements = 0;
    QList<QList<QPair<QString, QString>>> forms;  // type, name
    QString error;
};

// The element at a point of the page, with the document's ready state (see Page::ReadyState).
struct PointElement {
    int readyState = 0;
    QString tagName, type;  // empty when no element is there
};

// What the page itself says about one control of the field list, for proposing which board
// field it carries. Texts are cut to a few hundred characters; `options` holds the first texts
// of a selection list.
struct ControlInfo {
    QString name, id, type, tagName, autocomplete;
    QString label;        // <label for>, a wrapping label, aria-label or aria-labelledby
    QString placeholder, title;
    QString context;      // the text just before the control in its table row or block
    QString caption;      // a submit control's caption as the submit walk compares it (Latin capitals lowered)
    QStringList options;  // a selection list's option texts
    int form = -1;        // index of the control's form among the document's forms
    bool hidden = false;  // a hidden control, or one the page does not show
};

// One description per control of every form, in the field list's order; `error` as in FormControls.
struct ControlDescriptions {
    QList<ControlInfo> controls;
    QString error;
};

class Page {
public:
    virtual ~Page() = default;
    // The number of FORM elements of the document (0: the page has no form).
    virtual int FormCount() = 0;
    virtual FormControls Controls() = 0;
    virtual ControlNames FormControlNames() = 0;
    // The same controls with what the page says about each, in one call.
    virtual ControlDescriptions DescribeControls() = 0;
    // The document's markup as the browser keeps it.
    virtual QString MarkupText() = 0;
    // 0 no document, 1 loading, 3 interactive, 4 complete.
    virtual int ReadyState() = 0;
    // The element at a point, in the page's own coordinates (the view's divided by its zoom).
    virtual PointElement ElementAt(QPointF point) = 0;
    // Sets the value of the element at a point and fires its "input" and "change" events.
    virtual void SetValueAt(QPointF point, const QString& value) = 0;
    // Styles the body's border; does nothing when there is no body.
    virtual void SetBodyBorderStyle(const QString& style) = 0;
    virtual void SetBodyBorderColor(const QString& colour) = 0;

    // Each of these is one call that walks every control of every form in document order.
    // Writes and checks fire the control's "input" and "change" events.
    // Every control named exactly `name` gets `value`.
    virtual PageWalk WriteValueByName(const QString& name, const QString& value) = 0;
    // Every control named `name` whose value is exactly `value` is checked.
    virtual PageWalk CheckRadioByValue(const QString& name, const QString& value) = 0;
    // Every file box named `name` is given one file with these bytes.
    virtual PageWalk SetFileByName(const QString& name, const QString& fileName, const QByteArray& bytes,
                                   const QString& mimeType) = 0;
    // Clicks every control named `submitName`, and every submit control whose caption (Latin
    // capitals lowered) is `submitName`, over the controls as they were when the walk began.
    // An error is raised, not counted.
    virtual PageWalk ClickSubmit(const QString& submitName) = 0;
};

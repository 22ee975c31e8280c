#pragma once
// The only door to a loaded document. Every operation is one call into the page; a call that
// fails or runs out of time raises AppError ("the browser raised an error").
#include <QList>
#include <QString>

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

class Page {
public:
    virtual ~Page() = default;
    // The number of FORM elements of the document (0: the page has no form).
    virtual int FormCount() = 0;
    virtual FormControls Controls() = 0;
    // The document's markup as the browser keeps it.
    virtual QString MarkupText() = 0;
    // 0 no document, 1 loading, 3 interactive, 4 complete.
    virtual int ReadyState() = 0;
    // Styles the body's border; does nothing when there is no body.
    virtual void SetBodyBorderStyle(const QString& style) = 0;
    virtual void SetBodyBorderColor(const QString& colour) = 0;
};

#pragma once
// The record forms of the two lists: one box per field of the table's current record, with a
// navigator above. Typing edits the current record; the edit is stored by the navigator's post,
// when the current record changes, or when the table is otherwise told to (see
// DbfTable::CheckBrowseMode). The boards form's mapping boxes take field names dropped on them.
#include "FieldDropTarget.h"
#include "dbf/DbfTable.h"

#include <QScrollArea>
#include <QToolButton>
#include <functional>

class QLabel;

// First, prior, next, last, edit, post, cancel and refresh for one table.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    RecordNavigator(DbfTable& table, const char* objectName, QWidget* parent = nullptr);
    // Enables the buttons that make sense for the table's state now.
    void updateButtons();
    QToolButton* button(const QString& name) const;

signals:
    // After Cancel and Refresh: the bound controls show the record again.
    void reloadRequested();

private:
    DbfTable& table_;
};

class BoardRecordForm : public QScrollArea {
    Q_OBJECT
public:
    enum class Kind { Boards, Report };
    BoardRecordForm(Kind kind, DbfTable& table, QWidget* parent = nullptr);
    ~BoardRecordForm() override;

    DbfTable& table() const { return table_; }
    void setDropTarget(FieldDropTarget* target) { drops_ = target; }
    // Shows the current record; boxes the user changed keep their text while the record is edited.
    void reload();
    // Puts the changed boxes' texts into the record being edited; the table calls it at Post.
    void updateRecord();
    // The box of a field, or null.
    QWidget* box(const QString& field) const;

signals:
    // The user's first change of a shown record put the table into editing.
    void editStarted();
    void ClrButton1Clicked();
    void ClrButton2Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QString field;
        QWidget* widget = nullptr;
        bool modified = false;
    };
    void build(Kind kind);
    void edited(Box& box);
    Box* boxOf(const QObject* widget);
    static QString textOf(const QWidget* widget);
    static void setTextOf(QWidget* widget, const QString& text);

    DbfTable& table_;
    QList<Box> boxes_;
    FieldDropTarget* drops_ = nullptr;
    bool loading_ = false;
};

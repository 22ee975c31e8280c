#pragma once
// A tab of one list: its navigator, its grid or its record form (never both), and a single-line
// editor that opens over the grid's focused cell. The tab keeps the grid and the form in step
// with the table.
#include "BoardRecordForm.h"
#include "BoardsList.h"
#include "ListGrid.h"

#include <QLineEdit>
#include <QWidget>

class ListTab : public QWidget {
    Q_OBJECT
public:
    struct Names {
        const char* sheet;
        const char* grid;
        const char* editor;
        const char* navigator;
    };
    ListTab(BoardsList& lists, DbfTable& table, TableModel* model, BoardRecordForm::Kind kind, int ListState::*focusedField,
            const Names& names, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }
    QLineEdit* editor() const { return edit_; }
    BoardRecordForm* recordForm() const { return form_; }
    RecordNavigator* navigator() const { return navigator_; }
    QRect FocusedCell;  // the focused cell, in the grid's coordinates

    // Shows the record form instead of the grid, or the grid instead of the form.
    void ActionNotesExecute();
    // The table changed or moved: the grid (in the given column), the form and the navigator show it.
    void followTable(int column);

protected:
    // The grid's double click and typed key open the editor over the focused cell, except on ID
    // and the notes.
    void GridDblClick();
    void GridKeyPress(QChar key);
    // Enter stores the edit, Escape drops it; both give the focus back to the grid. False for
    // keys that edit the text.
    bool EditorKeyPress(int key);
    void ShowEditor();
    // Stores the edit when its text was changed, then hides the editor. A value that its field
    // refuses raises an error and is not stored.
    void EditorExit();
    bool eventFilter(QObject* watched, QEvent* e) override;
    virtual bool handleGridEvent(QEvent*) { return false; }

    BoardsList& lists_;
    DbfTable& table_;

private:
    bool focusedFieldEditable() const;
    int focusedTableField() const;
    QString storedText() const;
    void openEditor(const QString& text);

    int ListState::*focusedField_;
    RecordNavigator* navigator_;
    ListGrid* grid_;
    BoardRecordForm* form_;
    QLineEdit* edit_;
    QString openedWith_;
    int editedRecNo_ = 0;  // the row and field the editor was opened on: a posting run may
    int editedField_ = -1; // append rows and move the table meanwhile
    bool dropped_ = false;
    bool leaving_ = false;
};

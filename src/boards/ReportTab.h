#pragma once
// The tab of the report: the report grid filtered to the current board, its colours, and a
// single-line editor that opens over the focused cell.
#include "ListGrid.h"
#include "BoardsList.h"

#include <QLineEdit>
#include <QWidget>

class ReportTab : public QWidget {
    Q_OBJECT
public:
    ReportTab(BoardsList& lists, TableModel* model, QWidget* parent = nullptr);

    ListGrid* grid() const { return grid_; }
    QLineEdit* editor() const { return edit_; }
    QRect ReportFocusedCell;  // the focused cell, in the grid's coordinates

    // The focus entered the tab: the grid lists the postings of the current board only.
    void TabSheet3Enter();
    void ShowReportCellEditor();
    // Stores the edit when its text was changed, then hides the editor. A value that its field
    // refuses raises an error and is not stored.
    void DBEdit2Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool focusedFieldEditable() const;
    int focusedTableField() const;
    QString storedText() const;
    void openEditor(const QString& text);

    BoardsList& lists_;
    ListGrid* grid_;
    QLineEdit* edit_;
    QString openedWith_;
    int editedRecNo_ = 0;  // the row and field the editor was opened on: a posting run may
    int editedField_ = -1; // append rows and move the table meanwhile
    bool dropped_ = false;
    bool leaving_ = false;
};

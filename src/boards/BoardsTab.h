#pragma once
// The tab of the boards list, with the boards grid's in-place editor and mouse wheel.
#include "ListTab.h"

class BoardsTab : public ListTab {
    Q_OBJECT
public:
    BoardsTab(BoardsList& lists, TableModel* model, QWidget* parent = nullptr);

    void DBGrid1DblClick() { GridDblClick(); }
    void DBGrid1KeyPress(QChar key) { GridKeyPress(key); }
    void DBEdit1KeyPress(int key) { EditorKeyPress(key); }
    void ShowCellEditor() { ShowEditor(); }
    void DBEdit1Exit() { EditorExit(); }
    // One wheel notch moves the current record by the desktop's wheel-scroll lines and one more
    // for the grid's own step: towards the start when the wheel turns away from the user.
    void DBGridMouseWheel(int angleDelta);

protected:
    bool handleGridEvent(QEvent* e) override;

private:
    int wheelRest_ = 0;  // wheel movement short of a notch, kept for the next one
};

#pragma once
// The tab of the report: the report grid filtered to the current board, its colours, its record
// form and a single-line editor that opens over the focused cell.
#include "ListTab.h"

class ReportTab : public ListTab {
    Q_OBJECT
public:
    ReportTab(BoardsList& lists, TableModel* model, QWidget* parent = nullptr);

    // The focus entered the tab: the grid lists the postings of the current board only.
    void TabSheet3Enter();
    void ShowReportCellEditor() { ShowEditor(); }
    void DBEdit2Exit() { EditorExit(); }
};

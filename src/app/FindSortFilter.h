#pragma once
// The window's side of finding, sorting and filtering the lists: the boards find dialog and the
// filter window (both made once), which list a command works on by the tab shown, and the grids
// brought up to date afterwards.
#include "boards/BoardsList.h"

#include <QObject>
#include <functional>

class FindDialog1;
class ListGrid;
class QTabWidget;
class QWidget;
class TfFilters;

class FindSortFilter : public QObject {
    Q_OBJECT
public:
    struct Window {
        BoardsList& lists;
        ListGrid* grid1;           // the boards
        ListGrid* grid2;           // the report
        QTabWidget* pageControl1;  // advertisement, boards, report
        QWidget* boardsTab;
        QWidget* reportTab;
        std::function<QString(const QString& section, const QString& key)> text;
        std::function<void(int panel, const QString& text)> status;  // shown at once
    };
    FindSortFilter(Window window, QWidget* owner);

    FindDialog1* findDialog1() const { return findDialog1_; }
    TfFilters* filters() const { return filters_; }

    // Only while the boards grid has the focus: the focused column is searched from now on.
    void ActionFindExecute();
    void FindDialog1Find();
    void ActionSortUpExecute() { sort(false); }
    void ActionSortDnExecute() { sort(true); }
    void ActionFilterExecute();

private:
    void sort(bool descending);
    QString message(const char* key) const;

    Window w_;
    FindDialog1* findDialog1_;
    TfFilters* filters_;
};

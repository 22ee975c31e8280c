#include "BoardsTab.h"

#include "core/AppError.h"

#include <QApplication>
#include <QWheelEvent>

BoardsTab::BoardsTab(BoardsList& lists, TableModel* model, QWidget* parent)
    : ListTab(lists, lists.Table1, model, BoardRecordForm::Kind::Boards, &ListState::FocusedField,
              {"TabSheet2", "DBGrid1", "DBEdit1", "DBNavigator1"}, parent) {
    ListGridDelegate* d = grid()->gridDelegate();
    d->rules = ListGridDelegate::Rules::Boards;
    d->sortField = [this] { return lists_.state.SortField; };
}

void BoardsTab::DBGridMouseWheel(int angleDelta) {
    if (angleDelta == 0 || !table_.Active()) return;
    wheelRest_ += angleDelta;
    const int notches = wheelRest_ / 120;  // towards zero: small steps wait for the rest of a notch
    wheelRest_ -= notches * 120;
    if (notches == 0) return;
    // A positive delta turns the wheel away from the user: towards the start of the list.
    const int lines = QApplication::wheelScrollLines() + 1;
    table_.MoveBy(-notches * lines);
    grid()->viewport()->update();
}

bool BoardsTab::handleGridEvent(QEvent* e) {
    if (e->type() != QEvent::Wheel) return false;
    auto* wheel = static_cast<QWheelEvent*>(e);
    guarded([&] { DBGridMouseWheel(wheel->angleDelta().y()); });
    wheel->accept();
    return true;  // the step is ours; the view would only scroll
}

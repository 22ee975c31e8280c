#include "ReportTab.h"

#include "core/AppError.h"

#include <QKeyEvent>
#include <QVBoxLayout>

ReportTab::ReportTab(BoardsList& lists, TableModel* model, QWidget* parent) : QWidget(parent), lists_(lists) {
    setObjectName(QStringLiteral("TabSheet3"));
    grid_ = new ListGrid(model, "DBGrid2");
    (new QVBoxLayout(this))->addWidget(grid_);
    ListGridDelegate* d = grid_->gridDelegate();
    d->rules = ListGridDelegate::Rules::Report;
    d->sortField = [this] { return lists_.state.ReportSortField; };
    d->onFocusedCell = [this](int column, const QRect& cell) {
        lists_.state.ReportFocusedField = column;
        ReportFocusedCell = cell.translated(grid_->viewport()->pos());
    };
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        guarded([this] {
            if (focusedFieldEditable()) openEditor(storedText());
        });
    });

    edit_ = new QLineEdit(this);  // over the grid, outside the layout
    edit_->setObjectName(QStringLiteral("DBEdit2"));
    edit_->hide();
    edit_->installEventFilter(this);
}

void ReportTab::TabSheet3Enter() {
    DbfTable& report = lists_.Table2;
    if (!report.Active()) return;
    const DbfTable& boards = lists_.Table1;
    int id = 0;
    if (boards.Active() && boards.RecNo()) id = boards.AsInteger(boards.FieldByName(QStringLiteral("ID")));
    report.SetFiltered(false);
    try {
        report.SetFilter(QStringLiteral("ID=\"%1\"").arg(id));
        report.SetFiltered(true);
    } catch (const AppError&) {
        report.SetFiltered(false);  // a filter the table refuses shows every row, silently
    }
}

int ReportTab::focusedTableField() const {
    const int column = lists_.state.ReportFocusedField;
    const auto schema = grid_->listModel()->schema();
    if (column < 0 || column >= int(schema.size())) return -1;
    return lists_.Table2.FieldIndex(QLatin1StringView(schema[column].name));
}

bool ReportTab::focusedFieldEditable() const {
    const DbfTable& report = lists_.Table2;
    const int field = focusedTableField();
    if (!report.Active() || !report.RecNo() || field < 0 || !grid_->currentIndex().isValid()) return false;
    const QString name = report.Field(field).name;
    return name != QLatin1StringView("ID") && name != QLatin1StringView("FNOTES");
}

QString ReportTab::storedText() const {
    const DbfTable& report = lists_.Table2;
    const int field = focusedTableField();
    // A character value with its trailing blanks; a date as it is typed.
    return report.Field(field).type == 'C' ? report.AsString(field) : report.DisplayText(field);
}

void ReportTab::openEditor(const QString& text) {
    // The edit belongs to the row on which it was opened.
    editedRecNo_ = grid_->currentIndex().data(TableModel::RecNoRole).toInt();
    editedField_ = focusedTableField();
    lists_.Table2.SetRecNo(editedRecNo_);
    openedWith_ = storedText();
    dropped_ = false;
    edit_->setText(text);
    ShowReportCellEditor();
}

void ReportTab::ShowReportCellEditor() {
    const QPoint at = grid_->pos() + ReportFocusedCell.topLeft() + QPoint(1, 1);
    edit_->setGeometry(QRect(at, ReportFocusedCell.size() + QSize(1, 1)));
    edit_->setVisible(true);
    edit_->raise();
    edit_->setFocus(Qt::OtherFocusReason);  // not a tab focus: the text is not selected
}

void ReportTab::DBEdit2Exit() {
    if (leaving_ || !edit_->isVisible()) return;
    leaving_ = true;
    const bool changed = !dropped_ && edit_->text() != openedWith_;
    struct Close {
        ReportTab* tab;
        ~Close() {
            tab->edit_->hide();
            if (tab->grid_->isEnabled() && tab->grid_->isVisible()) tab->grid_->setFocus();
            tab->leaving_ = false;
        }
    } close{this};
    if (!changed) return;
    DbfTable& report = lists_.Table2;
    if (editedField_ < 0 || !report.Active()) return;
    report.SetRecNo(editedRecNo_);
    if (report.RecNo() != editedRecNo_) throw AppError(QStringLiteral("The report row being edited is no longer listed; the edit was not stored."));
    report.Edit();
    try {
        report.SetAsString(editedField_, edit_->text());
        report.Post();
    } catch (...) {
        report.Cancel();
        throw;
    }
}

bool ReportTab::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString typed = key->text();
        const bool moves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (typed.isEmpty() || moves || !focusedFieldEditable()) return QWidget::eventFilter(watched, e);
        guarded([&] { openEditor(typed[0].unicode() < 32 ? storedText() : typed); });
        return true;
    }
    if (watched == edit_) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
                dropped_ = k == Qt::Key_Escape;
                grid_->setFocus();  // the editor's exit stores or drops the edit
                if (edit_->isVisible()) guarded([this] { DBEdit2Exit(); });  // the grid could not take the focus
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Another window or a menu in front is no leaving of the editor.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
            guarded([this] { DBEdit2Exit(); });
        }
    }
    return QWidget::eventFilter(watched, e);
}

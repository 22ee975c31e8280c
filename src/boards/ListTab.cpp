#include "ListTab.h"

#include "core/AppError.h"

#include <QKeyEvent>
#include <QVBoxLayout>

ListTab::ListTab(BoardsList& lists, DbfTable& table, TableModel* model, BoardRecordForm::Kind kind,
                 int ListState::*focusedField, const Names& names, QWidget* parent)
    : QWidget(parent), lists_(lists), table_(table), focusedField_(focusedField) {
    setObjectName(QLatin1StringView(names.sheet));
    navigator_ = new RecordNavigator(table, names.navigator);
    grid_ = new ListGrid(model, names.grid);
    form_ = new BoardRecordForm(kind, table);
    form_->hide();
    auto* column = new QVBoxLayout(this);
    column->addWidget(navigator_);
    column->addWidget(grid_, 1);
    column->addWidget(form_, 1);
    grid_->gridDelegate()->onFocusedCell = [this](int column, const QRect& cell) {
        lists_.state.*focusedField_ = column;
        FocusedCell = cell.translated(grid_->viewport()->pos());
    };
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) guarded([&] { table_.SetRecNo(current.data(TableModel::RecNoRole).toInt()); });
    });
    // The focused cell is known at once, not only when it is next painted.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) grid_->gridDelegate()->onFocusedCell(current.column(), grid_->visualRect(current));
    });
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { GridDblClick(); }); });
    connect(form_, &BoardRecordForm::editStarted, navigator_, &RecordNavigator::updateButtons);
    connect(navigator_, &RecordNavigator::reloadRequested, this, [this] { followTable(grid_->currentIndex().column()); });

    edit_ = new QLineEdit(this);  // over the grid, outside the layout
    edit_->setObjectName(QLatin1StringView(names.editor));
    edit_->hide();
    edit_->installEventFilter(this);

    // The grid and the form follow the table; the form's typed texts go into the record at Post.
    table.onChanged = [this] {
        const int column = grid_->currentIndex().column();  // the model's reset forgets it
        grid_->listModel()->refresh();
        followTable(column);
    };
    table.onMoved = [this] { followTable(grid_->currentIndex().column()); };
    table.onUpdateRecord = [this] { form_->updateRecord(); };
}

void ListTab::followTable(int column) {
    grid_->showCurrent(std::max(0, column));
    form_->reload();
    navigator_->updateButtons();
}

void ListTab::ActionNotesExecute() {
    if (!form_->isHidden()) {
        table_.CheckBrowseMode();  // what was typed in the form is stored before it goes
        form_->hide();
        grid_->show();
        grid_->setFocus();
        return;
    }
    grid_->hide();
    form_->show();
    if (form_->focusPolicy() != Qt::NoFocus && form_->isEnabled()) form_->setFocus();
}

void ListTab::GridDblClick() {
    if (focusedFieldEditable()) openEditor(storedText());
}

void ListTab::GridKeyPress(QChar key) {
    if (!focusedFieldEditable()) return;
    // A control character opens the value as stored; any other becomes the whole text.
    openEditor(key.unicode() < 32 ? storedText() : QString(key));
}

bool ListTab::EditorKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
    dropped_ = key == Qt::Key_Escape;
    grid_->setFocus();  // the editor's exit stores or drops the edit
    if (edit_->isVisible()) guarded([this] { EditorExit(); });  // the grid could not take the focus
    return true;
}

int ListTab::focusedTableField() const {
    const int column = lists_.state.*focusedField_;
    const auto schema = grid_->listModel()->schema();
    if (column < 0 || column >= int(schema.size())) return -1;
    return table_.FieldIndex(QLatin1StringView(schema[column].name));
}

bool ListTab::focusedFieldEditable() const {
    const int field = focusedTableField();
    if (!table_.Active() || !table_.RecNo() || field < 0 || !grid_->currentIndex().isValid()) return false;
    const QString name = table_.Field(field).name;
    return name != QLatin1StringView("ID") && name != QLatin1StringView("FNOTES");
}

QString ListTab::storedText() const {
    const int field = focusedTableField();
    // A character value with its trailing blanks; a date or a logical as it is typed.
    return table_.Field(field).type == 'C' ? table_.AsString(field) : table_.DisplayText(field);
}

void ListTab::openEditor(const QString& text) {
    // The edit belongs to the row on which it was opened.
    editedRecNo_ = grid_->currentIndex().data(TableModel::RecNoRole).toInt();
    editedField_ = focusedTableField();
    table_.SetRecNo(editedRecNo_);
    openedWith_ = storedText();
    dropped_ = false;
    // A pasted megabyte is cut to what the field holds (a date is typed with its two points).
    const DbfFieldDef& def = table_.Field(editedField_);
    edit_->setMaxLength(def.type == 'D' ? 10 : std::max(1, def.length));
    edit_->setText(text);
    ShowEditor();
}

void ListTab::ShowEditor() {
    const QPoint at = grid_->pos() + FocusedCell.topLeft() + QPoint(1, 1);
    edit_->setGeometry(QRect(at, FocusedCell.size() + QSize(1, 1)));
    edit_->setVisible(true);
    edit_->raise();
    edit_->setFocus(Qt::OtherFocusReason);  // not a tab focus: the text is not selected
}

void ListTab::EditorExit() {
    if (leaving_ || !edit_->isVisible()) return;
    leaving_ = true;
    const bool changed = !dropped_ && edit_->text() != openedWith_;
    struct Close {
        ListTab* tab;
        ~Close() {
            tab->edit_->hide();
            if (tab->grid_->isEnabled() && tab->grid_->isVisible()) tab->grid_->setFocus();
            tab->leaving_ = false;
        }
    } close{this};
    if (!changed) return;
    if (editedField_ < 0 || !table_.Active()) return;
    table_.SetRecNo(editedRecNo_);
    if (table_.RecNo() != editedRecNo_) throw AppError(QStringLiteral("The row being edited is no longer listed; the edit was not stored."));
    table_.Edit();
    try {
        table_.SetAsString(editedField_, edit_->text());
        table_.Post();
    } catch (...) {
        table_.Cancel();
        throw;
    }
}

bool ListTab::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == grid_ || watched == grid_->viewport()) && handleGridEvent(e)) return true;
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString typed = key->text();
        const bool moves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (typed.isEmpty() || moves || shortcut || !focusedFieldEditable()) return QWidget::eventFilter(watched, e);
        guarded([&] { GridKeyPress(typed[0]); });
        return true;
    }
    if (watched == edit_) {
        if (e->type() == QEvent::KeyPress) {
            if (EditorKeyPress(static_cast<QKeyEvent*>(e)->key())) return true;
        } else if (e->type() == QEvent::FocusOut) {
            // Another window or a menu in front is no leaving of the editor.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
            guarded([this] { EditorExit(); });
        }
    }
    return QWidget::eventFilter(watched, e);
}

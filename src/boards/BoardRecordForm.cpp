/*
 * Builds the record forms of the boards table and the report table from row tables, together with
 * a navigator bar of tool buttons. Each data row becomes a line edit, combo box or plain text box,
 * kept as a Box with its field name. reload() copies field values into the boxes while loading_ is
 * set; a change by the user goes through edited(), which puts the table into edit and marks the
 * box; updateRecord() writes only the marked boxes back. Mapping boxes use this form as their
 * event filter, so drags of field-list rows go to drops_ and not to the edit's own text drop. The
 * navigator moves, edits, posts or cancels on the table and emits reloadRequested after Cancel and
 * Refresh.
 */
#include "BoardRecordForm.h"

#include "core/AppError.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <span>

namespace {

enum class Row { Heading, Edit, DropEdit, Combo, Memo };

struct FormRow {
    Row kind;
    const char* label;   // object name of the label; its text comes from the interface texts
    const char* field;   // empty for a heading
    const char* control;  // object name of the box, or of a heading's clear button
};

// Top to bottom, as the forms show them. Mapping boxes (DropEdit) take field names dropped on them.
const FormRow kBoardRows[] = {
    {Row::Heading, "Label29", "", "ClrButton1"},
    {Row::Combo, "Label75", "TYPE", "DBComboBox1"},
    {Row::Edit, "Label26", "PRIOR", "DBEdit3"},
    {Row::Edit, "Label27", "TITLE", "DBEdit4"},
    {Row::Edit, "Label28", "WWWADD", "DBEdit5"},
    {Row::Heading, "Label30", "", "ClrButton2"},
    {Row::DropEdit, "Label31", "FTITLE", "DBEdit6"},
    {Row::DropEdit, "Label32", "FBODY", "DBEdit7"},
    {Row::DropEdit, "Label86", "FBODS", "DBEdit43"},
    {Row::DropEdit, "Label71", "FCATEGORY", "DBEdit39"},
    {Row::DropEdit, "Label72", "FTYPE", "DBEdit40"},
    {Row::DropEdit, "Label73", "FFOTO", "DBEdit41"},
    {Row::DropEdit, "Label33", "FZENA", "DBEdit8"},
    {Row::DropEdit, "Label94", "FSIZE", "DBEdit51"},
    {Row::DropEdit, "Label34", "FKEYW", "DBEdit9"},
    {Row::DropEdit, "Label35", "FNAME", "DBEdit10"},
    {Row::DropEdit, "Label36", "FFIRM", "DBEdit11"},
    {Row::DropEdit, "Label37", "FEMAIL", "DBEdit12"},
    {Row::DropEdit, "Label38", "FURL", "DBEdit13"},
    {Row::DropEdit, "Label39", "FCODPH", "DBEdit14"},
    {Row::DropEdit, "Label40", "FPHONE", "DBEdit15"},
    {Row::DropEdit, "Label41", "FFAX", "DBEdit16"},
    {Row::DropEdit, "Label42", "FMOBILE", "DBEdit17"},
    {Row::DropEdit, "Label43", "FICQ", "DBEdit18"},
    {Row::DropEdit, "Label44", "FINDEX", "DBEdit19"},
    {Row::DropEdit, "Label45", "FCOUNTRY", "DBEdit20"},
    {Row::DropEdit, "Label46", "FSTATE", "DBEdit21"},
    {Row::DropEdit, "Label47", "FGOROD", "DBEdit22"},
    {Row::DropEdit, "Label48", "FSTRIT", "DBEdit23"},
    {Row::DropEdit, "Label49", "FADRES", "DBEdit24"},
    {Row::DropEdit, "Label74", "FDAY", "DBEdit42"},
    {Row::DropEdit, "Label87", "FURLLOAD", "DBEdit44"},
    {Row::DropEdit, "Label88", "FURLPAD", "DBEdit45"},
    {Row::DropEdit, "Label89", "FURLSCR", "DBEdit46"},
    {Row::DropEdit, "Label90", "FURLLOG", "DBEdit47"},
    {Row::DropEdit, "Label91", "FURLPRG", "DBEdit48"},
    {Row::DropEdit, "Label92", "FSYSTEM", "DBEdit49"},
    {Row::DropEdit, "Label93", "FINTERF", "DBEdit50"},
    {Row::DropEdit, "Label50", "FRZRV1", "DBEdit25"},
    {Row::DropEdit, "Label51", "FRZRV2", "DBEdit26"},
    {Row::DropEdit, "Label52", "FRZRV3", "DBEdit27"},
    {Row::DropEdit, "Label53", "FRZRV4", "DBEdit28"},
    {Row::DropEdit, "Label54", "FLOGIN", "DBEdit29"},
    {Row::DropEdit, "Label55", "FPWD", "DBEdit30"},
    {Row::DropEdit, "Label66", "BTLOGIN", "DBEdit37"},
    {Row::DropEdit, "Label67", "BTSUBMIT", "DBEdit38"},
    {Row::Heading, "Label57", "", ""},
    {Row::DropEdit, "Label58", "LOGIN", "DBEdit31"},
    {Row::DropEdit, "Label59", "PWD", "DBEdit32"},
    {Row::Heading, "Label56", "", ""},
    {Row::Memo, "", "FNOTES", "DBMemo1"},
};

// The report form has plain edits and one memo only; none of its boxes are mapping boxes, so none
// take drops.
const FormRow kReportRows[] = {
    {Row::Edit, "Label61", "DATEBEG", "DBEdit33"},
    {Row::Edit, "Label62", "DATEEND", "DBEdit34"},
    {Row::Edit, "Label63", "NAME", "DBEdit35"},
    {Row::Edit, "Label64", "URL", "DBEdit36"},
    {Row::Memo, "Label65", "FNOTES", "DBMemo2"},
};

struct NavButton {
    const char* name;
    QStyle::StandardPixmap icon;
    const char* hint;
};
// Buttons appear left to right in this order; each hint becomes the button's tool tip.
const NavButton kNavButtons[] = {
    {"nbFirst", QStyle::SP_MediaSkipBackward, "First record"},
    {"nbPrior", QStyle::SP_MediaSeekBackward, "Prior record"},
    {"nbNext", QStyle::SP_MediaSeekForward, "Next record"},
    {"nbLast", QStyle::SP_MediaSkipForward, "Last record"},
    {"nbEdit", QStyle::SP_FileDialogDetailedView, "Edit record"},
    {"nbPost", QStyle::SP_DialogApplyButton, "Post edit"},
    {"nbCancel", QStyle::SP_DialogCancelButton, "Cancel edit"},
    {"nbRefresh", QStyle::SP_BrowserReload, "Refresh data"},
};

}  // namespace

RecordNavigator::RecordNavigator(DbfTable& table, const char* objectName, QWidget* parent) : QWidget(parent), table_(table) {
    setObjectName(QLatin1StringView(objectName));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (const NavButton& def : kNavButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1StringView(def.name));
        b->setIcon(style()->standardIcon(def.icon));
        b->setToolTip(QLatin1StringView(def.hint));
        b->setAutoRaise(true);
        row->addWidget(b);
        const QString name = b->objectName();
        // The button's name is captured by value and drives the dispatch. Refresh makes no table
        // call and only emits reloadRequested. The buttons are updated after every click, whether
        // the action succeeded or not.
        connect(b, &QToolButton::clicked, this, [this, name] {
            guarded([&] {
                if (!table_.Active()) return;
                if (name == QLatin1StringView("nbFirst")) table_.First();
                else if (name == QLatin1StringView("nbPrior")) table_.Prior();
                else if (name == QLatin1StringView("nbNext")) table_.Next();
                else if (name == QLatin1StringView("nbLast")) table_.Last();
                else if (name == QLatin1StringView("nbEdit")) table_.Edit();
                else if (name == QLatin1StringView("nbPost")) table_.Post();
                else if (name == QLatin1StringView("nbCancel")) table_.Cancel();
                if (name == QLatin1StringView("nbCancel") || name == QLatin1StringView("nbRefresh")) emit reloadRequested();
            });
            updateButtons();
        });
    }
    row->addStretch(1);
    updateButtons();
}

QToolButton* RecordNavigator::button(const QString& name) const { return findChild<QToolButton*>(name); }

// Example: with 3 visible rows and the current row at 2, Next and Last are disabled while First
// and Prior stay enabled. Post and Cancel are enabled only in Edit or Insert, and Edit only
// outside them.
void RecordNavigator::updateButtons() {
    const bool active = table_.Active();
    const bool editing = table_.state() == DbfTable::State::Edit || table_.state() == DbfTable::State::Insert;
    const bool rows = active && table_.VisibleCount() > 0;
    const int row = table_.CurrentRow();
    button(QStringLiteral("nbFirst"))->setEnabled(rows && row > 0);
    button(QStringLiteral("nbPrior"))->setEnabled(rows && row > 0);
    button(QStringLiteral("nbNext"))->setEnabled(rows && row + 1 < table_.VisibleCount());
    button(QStringLiteral("nbLast"))->setEnabled(rows && row + 1 < table_.VisibleCount());
    button(QStringLiteral("nbEdit"))->setEnabled(active && !editing);
    button(QStringLiteral("nbPost"))->setEnabled(editing);
    button(QStringLiteral("nbCancel"))->setEnabled(editing);
    button(QStringLiteral("nbRefresh"))->setEnabled(active);
}

BoardRecordForm::BoardRecordForm(Kind kind, DbfTable& table, QWidget* parent) : QScrollArea(parent), table_(table) {
    // The object name tells the boards form from the report form; build() runs before reload() so
    // that the boxes exist when the first record is shown.
    setObjectName(kind == Kind::Boards ? QStringLiteral("ScrollBox2") : QStringLiteral("ScrollBox3"));
    setWidgetResizable(true);
    build(kind);
    reload();
}

BoardRecordForm::~BoardRecordForm() = default;

void BoardRecordForm::build(Kind kind) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Column 0 holds the labels, and column 1, which stretches, holds the boxes.
    grid->setColumnStretch(1, 1);
    int line = 0;
    const auto rows = kind == Kind::Boards ? std::span<const FormRow>(kBoardRows) : std::span<const FormRow>(kReportRows);
    for (const FormRow& r : rows) {
        QLabel* label = nullptr;
        // A row with an empty label name gets no label; among the rows only the boards memo has
        // none.
        if (*r.label) {
            label = new QLabel(page);
            label->setObjectName(QLatin1StringView(r.label));
        }
        // Every heading row names a label, so `label` is set here.
        if (r.kind == Row::Heading) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            auto* heading = new QHBoxLayout;
            heading->addWidget(label);
            if (*r.control) {
                auto* clear = new QToolButton(page);
                clear->setObjectName(QLatin1StringView(r.control));
                clear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
                clear->setAutoRaise(true);
                heading->addWidget(clear);
                // ClrButton1 is wired to ClrButton1Clicked; the other heading button is wired to
                // ClrButton2Clicked.
                const bool own = QLatin1StringView(r.control) == QLatin1StringView("ClrButton1");
                connect(clear, &QToolButton::clicked, this, own ? &BoardRecordForm::ClrButton1Clicked : &BoardRecordForm::ClrButton2Clicked);
            }
            heading->addStretch(1);
            grid->addLayout(heading, line++, 0, 1, 2);
            continue;
        }
        QWidget* widget = nullptr;
        if (r.kind == Row::Combo) {
            auto* combo = new QComboBox(page);
            combo->setEditable(true);  // a stored value that is none of the entries shows as it is
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setAcceptDrops(false);
            // The first entry is empty, so an empty stored value is a listed choice.
            combo->addItems({QString(), QStringLiteral("AV - автоматическая"), QStringLiteral("PA - полуавтоматическая"),
                             QStringLiteral("NA - не автоматическая")});
            // currentTextChanged also fires when reload() sets the text; the loading_ test in
            // edited() keeps that from starting an edit.
            connect(combo, &QComboBox::currentTextChanged, this, [this, combo] {
                if (Box* b = boxOf(combo)) edited(*b);
            });
            widget = combo;
        } else if (r.kind == Row::Memo) {
            auto* memo = new QPlainTextEdit(page);
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setMinimumHeight(120);
            connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
                if (Box* b = boxOf(memo)) edited(*b);
            });
            widget = memo;
        } else {
            auto* edit = new QLineEdit(page);
            // textEdited fires only for typing, not for setText, so reload() never reaches
            // edited() through this box.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                if (Box* b = boxOf(edit)) edited(*b);
            });
            // Mapping boxes send their drag and drop events through eventFilter below.
            if (r.kind == Row::DropEdit) edit->installEventFilter(this);
            else edit->setAcceptDrops(false);  // the board's own data takes no drops
            widget = edit;
        }
        widget->setObjectName(QLatin1StringView(r.control));
        // Boxes keep row order and start unmarked; their fields are looked up by name at every
        // reload and write.
        boxes_.append({QLatin1StringView(r.field), widget, false});
        if (r.kind == Row::Memo) {
            // A memo spans both columns, with its label, when it has one, on its own line above
            // it.
            if (label) grid->addWidget(label, line++, 0, 1, 2);
            grid->addWidget(widget, line++, 0, 1, 2);
        } else {
            grid->addWidget(label, line, 0);
            grid->addWidget(widget, line++, 1);
        }
    }
    // The empty stretching row after the last one keeps the rows at the top of the page.
    grid->setRowStretch(line, 1);
    setWidget(page);
}

// Linear search over the boxes; a widget that is not a box gives null.
BoardRecordForm::Box* BoardRecordForm::boxOf(const QObject* widget) {
    for (Box& b : boxes_)
        if (b.widget == widget) return &b;
    return nullptr;
}

// The first box bound to `field`, or null when no box shows it.
QWidget* BoardRecordForm::box(const QString& field) const {
    for (const Box& b : boxes_)
        if (b.field == field) return b.widget;
    return nullptr;
}

// Any other widget gives an empty text.
QString BoardRecordForm::textOf(const QWidget* widget) {
    if (auto* e = qobject_cast<const QLineEdit*>(widget)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(widget)) return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(widget)) return m->toPlainText();
    return {};
}

void BoardRecordForm::setTextOf(QWidget* widget, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        // The text is set only when it differs, so an unchanged box is left as it is; the line
        // edit's modified flag is cleared either way.
        if (e->text() != text) e->setText(text);
        e->setModified(false);
    } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
        if (c->currentText() != text) c->setEditText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) {
        if (m->toPlainText() != text) m->setPlainText(text);
    }
}

void BoardRecordForm::edited(Box& box) {
    // Changes made by reload() itself are ignored.
    if (loading_) return;
    // The first change of a shown record starts its edit; with no record shown, a new record.
    guarded([&] {
        if (table_.Active() && table_.state() == DbfTable::State::Browse) table_.Edit();
    });
    // A box is marked only while the table is open; with a closed table the change is kept in the
    // box alone, and editStarted is emitted either way.
    box.modified = table_.Active();
    emit editStarted();
}

void BoardRecordForm::reload() {
    loading_ = true;
    const bool editing = table_.state() == DbfTable::State::Edit || table_.state() == DbfTable::State::Insert;
    // A record is shown when the table is open and either RecNo is not 0 or a new record is being
    // inserted; otherwise every box is emptied.
    const bool record = table_.Active() && (table_.RecNo() != 0 || table_.state() == DbfTable::State::Insert);
    for (Box& b : boxes_) {
        // During an edit or insert, boxes the user has changed keep their text; every other box is
        // reloaded and unmarked.
        if (editing && b.modified) continue;
        b.modified = false;
        const int field = record ? table_.FieldIndex(b.field) : -1;
        QString value;
        // Memo fields ('M') take their whole text through AsString, other fields their display
        // text; a field the table lacks leaves the box empty.
        if (field >= 0) value = table_.Field(field).type == 'M' ? table_.AsString(field) : table_.DisplayText(field);
        setTextOf(b.widget, value);
        // Boxes can only be used while the table is open.
        b.widget->setEnabled(table_.Active());
    }
    loading_ = false;
}

void BoardRecordForm::updateRecord() {
    for (const Box& b : boxes_) {
        // Only the boxes the user changed are written, and a field the table lacks is skipped; the
        // marks are cleared by the next reload outside an edit.
        if (!b.modified) continue;
        const int field = table_.FieldIndex(b.field);
        if (field >= 0) table_.SetAsString(field, textOf(b.widget));
    }
}

bool BoardRecordForm::eventFilter(QObject* watched, QEvent* e) {
    // The mapping boxes take rows of the field list and nothing else; the edit box's own drop of
    // text never happens.
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(e);
        // Both drag events are always consumed, so the line edit never handles a drag itself; they
        // are accepted only when drops_ is set and accepts the data.
        if (drops_ && drops_->accepts(drag->mimeData())) drag->acceptProposedAction();
        else drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        const Box* b = boxOf(watched);
        if (!b || !drops_ || !drops_->accepts(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The field name is copied before dropOn is called.
        const QString field = b->field;
        guarded([&] { drops_->dropOn(field); });
        return true;
    }
    default:
        // Events other than drags and drops go on to the base class.
        return QScrollArea::eventFilter(watched, e);
    }
}

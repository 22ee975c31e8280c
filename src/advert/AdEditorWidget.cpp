/*
 * Builds the advertisement editor: one control per AdFields entry, kept in controls_ at the
 * field's table index and laid out by kRows, with the login, password and note controls below.
 * Controls and the Advertisement mirror each other through signals. controlEdited copies a
 * control's text into ad_, and ad_'s valueChanged and valuesReplaced call showValue back; showing_
 * and editing_ stop each direction from echoing the other. The stored password form is kept until
 * the user types a new password. Pick-list boxes read and write the files last given to
 * LoadPickLists.
 */
#include "AdEditorWidget.h"

#include "AdvertFile.h"
#include "core/AppError.h"
#include "core/DialogFilter.h"
#include "core/TextOps.h"
#include "platform/Secret.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QValidator>
#include <QWheelEvent>

namespace {

// The four pick-list controls by list number 0 to 3. The list number chooses the box, its + and −
// buttons (AddButton1 for list 0) and its file in pickFile.
const char* const kPickBoxes[] = {"EditCategor", "EditType", "EditSystem", "EditInterf"};

// Editor rows from the top: control names; a row with a label above its control is marked.
struct Row {
    const char* control;
    bool labelAbove;
    int height;  // multi-line boxes only
};
// kRows has 36 rows. With the login, password and note controls placed after the loop, each of the
// 39 table controls lands in the grid exactly once.
const Row kRows[] = {
    {"EditTitle", true, 0},    {"MemoBody", true, 73},    {"MemoBods", true, 108},  {"EditCategor", false, 0},
    {"EditType", false, 0},    {"EditFoto", false, 0},    {"EditZena", false, 0},   {"EditSize", false, 0},
    {"EditKeyW", false, 0},    {"EditName", false, 0},    {"EditFirm", false, 0},   {"EditEMail", false, 0},
    {"EditWWW", false, 0},     {"EditCodph", false, 0},   {"EditPhone", false, 0},  {"EditFax", false, 0},
    {"EditMobile", false, 0},  {"EditICQ", false, 0},     {"EditInx", false, 0},    {"EditCountry", false, 0},
    {"EditState", false, 0},   {"EditGorod", false, 0},   {"EditStrit", false, 0},  {"EditAdres", false, 0},
    {"EditDay", false, 0},     {"EditURLLoad", false, 0}, {"EditURLPAD", false, 0}, {"EditURLPRG", false, 0},
    {"EditURLSCR", false, 0},  {"EditURLLOG", false, 0},  {"EditSystem", false, 0}, {"EditInterf", false, 0},
    {"EditRzrv1", false, 0},   {"EditRzrv2", false, 0},   {"EditRzrv3", false, 0},  {"EditRzrv4", false, 0},
};

// The button has no parent here; adding it to a layout held by the editor's grid gives it the
// editor as parent.
QPushButton* smallButton(const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setFixedSize(25, 25);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #FFFF00; font-weight: bold; font-size: 20px; "
                                    "padding: 0px; border: 1px solid #808080; }"));
    return b;
}

// A pick-list box leaves the wheel to the editor, so the wheel never changes the advertisement
// unnoticed; an open list takes the wheel itself.
class PickBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// A one-line box cannot hold a line break: a pasted or dropped one becomes a blank.
class OneLine : public QValidator {
public:
    using QValidator::QValidator;
    // Always returns Acceptable, rewriting the text instead of refusing it. The cursor moves to
    // where its text ends after flattening: "ab\r\ncd" with pos 4 becomes "ab cd" with pos 3,
    // since the CR LF pair shrinks to one blank.
    State validate(QString& input, int& pos) const override {
        if (!input.contains(u'\n') && !input.contains(u'\r')) return Acceptable;
        pos = int(flatten(input.left(pos)).size());
        input = flatten(input);
        return Acceptable;
    }

private:
    static QString flatten(QString text) {
        // CR LF is replaced as a pair first, so it makes one blank rather than two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    }
};

// Multi-line texts are CR LF between lines in the record; the box holds its own separators.
QString memoText(const QPlainTextEdit* memo) {
    QString raw = memo->document()->toRawText();  // keeps no-break spaces, unlike toPlainText()
    // Blocks are joined by paragraph separators, and line separators can occur inside a block.
    // Each becomes CR LF, so two lines "a" and "b" read back as "a\r\nb".
    raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return raw;
}

void setMemoText(QPlainTextEdit* memo, QString text) {
    // CR LF must become LF before lone CRs are turned, or each CR LF would show as two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    memo->setPlainText(text);
}

}  // namespace

AdEditorWidget::AdEditorWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AdEditor"));
    // Bold is set on the editor itself, so every child label and control inherits it.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    const auto fields = AdFields();
    // controls_ is indexed like AdFields(), so field index i and controls_[i] refer to the same
    // field.
    controls_.resize(fields.size());
    for (int i = 0; i < int(fields.size()); ++i) {
        const AdField& f = fields[i];
        QWidget* w = nullptr;
        switch (f.kind) {
        case AdKind::Memo: {
            auto* memo = new QPlainTextEdit;
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            w = memo;
            break;
        }
        case AdKind::PickList: {
            auto* box = new PickBox;
            box->setEditable(true);
            box->setValidator(new OneLine(box));
            // NoInsert keeps typed text out of the list; entries change through the + and −
            // buttons and the list files.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setCompleter(nullptr);  // a typed text stays as typed
            w = box;
            break;
        }
        case AdKind::Password: {
            auto* edit = new QLineEdit;
            edit->setValidator(new OneLine(edit));
            edit->setEchoMode(QLineEdit::Password);
            // textEdited fires on user typing but not on setText from showValue. So only a
            // password the user changes drops the stored form and is protected anew on save.
            connect(edit, &QLineEdit::textEdited, this, [this] { keepStoredPassword_.clear(); });
            w = edit;
            break;
        }
        default: {
            auto* edit = new QLineEdit;
            edit->setValidator(new OneLine(edit));
            w = edit;
        }
        }
        w->setObjectName(QLatin1StringView(f.control));
        controls_[i] = w;
        // Each control reports edits with its field index captured; controlEdited turns that into
        // ad_.setValue.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            connect(memo, &QPlainTextEdit::textChanged, this, [this, i] { controlEdited(i); });
        else if (auto* box = qobject_cast<QComboBox*>(w)) {
            // Both signals are wired because selecting an item and typing report through different
            // ones. A second report of the same text changes nothing, since setValue ignores
            // unchanged text.
            connect(box, &QComboBox::currentTextChanged, this, [this, i] { controlEdited(i); });
            connect(box, &QComboBox::editTextChanged, this, [this, i] { controlEdited(i); });
        }
        else
            connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this, i] { controlEdited(i); });
    }
    // Changes made to ad_ outside the controls, such as the path set by ChooseFileFor, reach the
    // control through this connection.
    connect(&ad_, &Advertisement::valueChanged, this, &AdEditorWidget::showValue);
    connect(&ad_, &Advertisement::valuesReplaced, this, [this] {
        for (int i = 0; i < controls_.size(); ++i) showValue(i);
    });

    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto label = [&](int field) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1StringView(fields[field].label));
        return l;
    };
    // A row either takes two grid rows (label above, control below, both spanning the two columns)
    // or one grid row, with the label in column 0 and buttons plus control in column 1.
    for (const Row& r : kRows) {
        const int field = AdFieldIndex(QLatin1StringView(r.control));
        QWidget* w = controls_[field];
        // A height of 0 leaves the control's own height.
        if (r.height) w->setFixedHeight(r.height);
        if (r.labelAbove) {
            grid->addWidget(label(field), row++, 0, 1, 2);
            grid->addWidget(w, row++, 0, 1, 2);
            continue;
        }
        grid->addWidget(label(field), row, 0);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(2);
        // Only the four pick-list rows get a + and − pair, wired to their list number.
        for (int list = 0; list < 4; ++list)
            if (QLatin1StringView(kPickBoxes[list]) == QLatin1StringView(r.control)) {
                auto* add = smallButton(QStringLiteral("+"), QStringLiteral("AddButton%1").arg(list + 1));
                auto* del = smallButton(QStringLiteral("-"), QStringLiteral("DelButton%1").arg(list + 1));
                connect(add, &QPushButton::clicked, this, [this, list] { guarded([&] { AddToPickList(list); }); });
                connect(del, &QPushButton::clicked, this, [this, list] { guarded([&] { DeleteFromPickList(list); }); });
                buttons->addWidget(add);
                buttons->addWidget(del);
            }
        const struct {
            const char* control;
            const char* button;
        } choosers[] = {{"EditFoto", "AddFotoButton"}, {"EditURLSCR", "AddScrButton"}, {"EditURLLOG", "AddLogButton"}};
        // The three file-path rows each get a single + button that puts a chosen file into that
        // field.
        for (const auto& c : choosers)
            if (QLatin1StringView(c.control) == QLatin1StringView(r.control)) {
                auto* add = smallButton(QStringLiteral("+"), QLatin1StringView(c.button));
                const QString target = QLatin1StringView(c.control);
                // The control name is captured by value, since the table entry's text is only a
                // local view.
                connect(add, &QPushButton::clicked, this, [this, target] { guarded([&] { ChooseFileFor(target); }); });
                buttons->addWidget(add);
            }
        buttons->addWidget(w, 1);  // the box stretches with the editor's width
        grid->addLayout(buttons, row++, 1);
    }
    auto* common = new QLabel;
    common->setObjectName(QStringLiteral("Label60"));
    grid->addWidget(common, row++, 0, 1, 2);
    const int login = AdFieldIndex(QStringLiteral("EditLogin"));
    const int pwd = AdFieldIndex(QStringLiteral("EditPwd"));
    auto* pair = new QGridLayout;
    pair->addWidget(label(login), 0, 0);
    pair->addWidget(label(pwd), 0, 1);
    pair->addWidget(controls_[login], 1, 0);
    pair->addWidget(controls_[pwd], 1, 1);
    // Fixed widths keep the pair side by side at the left; column 2 takes the spare width.
    controls_[login]->setFixedWidth(121);
    controls_[pwd]->setFixedWidth(121);
    pair->setColumnStretch(2, 1);
    grid->addLayout(pair, row++, 0, 1, 2);
    const int note = AdFieldIndex(QStringLiteral("MemoNote"));
    controls_[note]->setFixedHeight(150);
    grid->addWidget(label(note), row++, 0, 1, 2);
    grid->addWidget(controls_[note], row++, 0, 1, 2);
    // The empty row below the note takes any extra height, so the controls stay packed at the top.
    grid->setRowStretch(row, 1);
}

QWidget* AdEditorWidget::control(int field) const { return controls_.value(field); }

// The control's type picks how text is read: memos through memoText (CR LF lines), combo boxes by
// their current text, anything else as a line edit.
QString AdEditorWidget::controlText(int field) const {
    QWidget* w = control(field);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memoText(memo);
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
    return static_cast<QLineEdit*>(w)->text();
}

void AdEditorWidget::setControlText(int field, const QString& text) {
    QWidget* w = control(field);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        setMemoText(memo, text);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // Selecting first matters, because setCurrentIndex replaces the edit text with the item's;
        // setEditText then restores the exact text. A text that is no item selects index -1 and
        // stays as typed.
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        box->setEditText(text);
    } else {
        static_cast<QLineEdit*>(w)->setText(text);
    }
}

// The advertisement keeps the text as it was set: a lone CR or LF, which a memo cannot show as
// it is, stands for the field until the memo is edited.
void AdEditorWidget::showValue(int field) {
    // While an edit is being copied into ad_, the resulting valueChanged is not written back, so
    // the control keeps what the user typed and the cursor stays put.
    if (editing_) return;
    // showing_ is reset when the scope ends. While it is set, controlEdited ignores the control's
    // own change signals caused by setControlText.
    const QScopedValueRollback showing(showing_, true);
    setControlText(field, ad_.value(field));
}

void AdEditorWidget::controlEdited(int field) {
    if (showing_) return;
    const QScopedValueRollback editing(editing_, true);
    // setValue emits valueChanged only for a changed text, and showValue then returns at once
    // because editing_ is set.
    ad_.setValue(field, controlText(field));
}

void AdEditorWidget::setValues(const AdValues& values) {
    ad_.setValues(values);
    // Replacing all values drops any kept stored password; LoadAdvertisement sets it again
    // afterwards.
    keepStoredPassword_.clear();
}

QString AdEditorWidget::LoadAdvertisement(const QString& path, const SecretBox& box) {
    const LoadedAdvertisement ad = ReadAdvertisementFile(path, box);
    setValues(ad.values);
    // This has to come after setValues, which clears it, and only a protected stored form is kept.
    if (SecretBox::isProtected(ad.storedPassword)) keepStoredPassword_ = ad.storedPassword;
    if (!ad.passwordUnreadable) return {};
    return QStringLiteral("The password in %1 cannot be opened by this user; it is kept in the file as it is.").arg(path);
}

void AdEditorWidget::SaveAdvertisement(const QString& path, const SecretBox& box) {
    // With a kept stored form, the password is written exactly as loaded instead of being
    // protected again.
    WriteAdvertisementFile(path, values(), box, keepStoredPassword_);
}

void AdEditorWidget::ActionNewExecute() {
    // The four reserve fields carry over from the current values into a fresh empty set; every
    // other field becomes empty.
    AdValues kept = EmptyAdvertisement();
    const AdValues current = values();
    for (const char* reserve : {"EditRzrv1", "EditRzrv2", "EditRzrv3", "EditRzrv4"}) {
        const int i = AdFieldIndex(QLatin1StringView(reserve));
        kept[i] = current[i];
    }
    setValues(kept);
}

QComboBox* AdEditorWidget::pickBox(int list) const {
    return qobject_cast<QComboBox*>(control(AdFieldIndex(QLatin1StringView(kPickBoxes[list]))));
}

QString AdEditorWidget::pickFile(int list) const {
    // The pointer order category, type, system, interface matches list numbers 0 to 3.
    const QString* files[] = {&pickPaths_.category, &pickPaths_.type, &pickPaths_.system, &pickPaths_.interf};
    return *files[list];
}

void AdEditorWidget::LoadPickLists(const PickListPaths& paths) {
    pickPaths_ = paths;
    for (int list = 0; list < 4; ++list) {
        const auto entries = ReadPickList(pickFile(list));
        // When ReadPickList gives nothing back, that box keeps its current items.
        if (!entries) continue;
        QComboBox* box = pickBox(list);
        const QString text = box->currentText();  // the field's value is never touched
        // The text counts as selected only if the current item shows exactly that text. Typed text
        // that equals no item stays unselected after the reload.
        const bool wasSelected = box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == text;
        // Signals are blocked while the items are swapped, so clearing and refilling never reach
        // controlEdited or ad_.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(*entries);
        // Example: "Cars" selected at index 2 and found at index 0 in the new list is selected at
        // 0. If it is missing from the new list, findText gives -1 and it stays as edit text.
        box->setCurrentIndex(wasSelected ? box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
        box->setEditText(text);
    }
}

namespace {
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}
}  // namespace

void AdEditorWidget::AddToPickList(int list) {
    QComboBox* box = pickBox(list);
    const QString text = box->currentText();
    // Blank text is not added. Duplicates are judged by PickListContains on the box's items.
    if (text::IsBlank(text)) return;
    QStringList items = itemsOf(box);
    if (PickListContains(items, text)) {
        // The category list uses the built-in message; the others use the interface text when
        // uiText is set. Nothing is shown while showMessage is unset.
        const QString message = list == 0 || !uiText ? QStringLiteral("Уже есть в списке!")
                                                     : uiText(QStringLiteral("MESSAGE"), QStringLiteral("msgIsList"));
        if (showMessage) showMessage(message);
        return;
    }
    // The same position is used for the box and for items, so the file is written in the box's
    // order.
    const qsizetype at = PickListInsertPosition(items, text);
    box->insertItem(int(at), text);
    // The edit text is set again because inserting an item can change the current item.
    box->setEditText(text);
    items.insert(at, text);
    WritePickList(pickFile(list), items);
}

void AdEditorWidget::DeleteFromPickList(int list) {
    QComboBox* box = pickBox(list);
    const int selected = box->currentIndex();
    const QString text = box->currentText();
    // A text typed by hand is no selected entry.
    if (selected >= 0 && box->itemText(selected) == text) {
        box->removeItem(selected);
        box->setCurrentIndex(-1);
        box->setEditText(text);  // the field keeps its value; it is now a typed text
    }
    // The list file is rewritten from the box even when nothing was removed.
    WritePickList(pickFile(list), itemsOf(box));
}

void AdEditorWidget::ChooseFileFor(const QString& name) {
    // The filter comes from the interface text when uiText is set; otherwise DialogFilter gets an
    // empty text.
    const QString filter = DialogFilter(uiText ? uiText(QStringLiteral("MESSAGE"), QStringLiteral("setFilter3")) : QString());
    // When the chooseFile hook is set, it replaces the system dialog.
    const QString chosen = chooseFile ? chooseFile(filter) : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    // A cancelled choice, or a path that no longer exists, leaves the field as it is.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen)) return;
    // The value is stored as an absolute path. The valueChanged this emits updates the line edit
    // through showValue.
    ad_.setValue(AdFieldIndex(name), QFileInfo(chosen).absoluteFilePath());
}

NotchScroll::NotchScroll(QAbstractScrollArea* box, int pixelsPerNotch)
    : QObject(box), box_(box), pixelsPerNotch_(pixelsPerNotch) {
    // Filtering the viewport sees only the wheel events that children passed on, such as those
    // PickBox ignores.
    box->viewport()->installEventFilter(this);
}

bool NotchScroll::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || watched != box_->viewport()) return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0) return false;  // a sideways wheel scrolls sideways
    constexpr int kNotch = 120;
    partial_ += delta;
    // Integer division truncates toward zero and leaves the remainder with its sign. Three 40-unit
    // steps make one notch with 0 left, and -200 makes -1 notch with -80 left.
    const int notches = partial_ / kNotch;
    partial_ -= notches * kNotch;
    QScrollBar* bar = box_->verticalScrollBar();
    // A positive delta lowers the bar value and scrolls up by pixelsPerNotch per notch; a negative
    // one scrolls down.
    bar->setValue(bar->value() - notches * pixelsPerNotch_);
    // The event is consumed even when it made no whole notch, so the scroll box never scrolls by
    // it on its own.
    return true;
}

/*
 * Builds a modal, frameless filter dialog with three radio items, each paired with a line edit,
 * and three buttons. Each button stores its mode in FilterMode and accepts; Escape or another
 * reject stores 0. Captions come through the optional text callback each time the dialog is shown.
 * run() centres the dialog over its parent and returns the mode. After that, choice() reports the
 * checked item, the text of that item's edit box and the mode. The caller reads it after run
 * returns.
 */
#include "TfFilters.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfFilters::TfFilters(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fFilters"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    group_ = new QGroupBox;
    group_->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rows = new QGridLayout(group_);
    // Row i of the grid holds radio item i and its edit box. The radios share the group box as
    // parent, so Qt keeps exactly one of them checked.
    for (int i = 0; i < 3; ++i) {
        items_[i] = new QRadioButton;
        items_[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i + 1));
        edits_[i] = new QLineEdit;
        edits_[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        rows->addWidget(items_[i], i, 0);
        rows->addWidget(edits_[i], i, 1);
    }
    // The first item is checked at start, so choice() always has an item even if the user never
    // clicks one.
    items_[0]->setChecked(true);
    column->addWidget(group_);
    auto* buttonRow = new QHBoxLayout;
    // Button1 gives mode 1, Button2 mode 2 and Button3 mode 0.
    const int modes[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QPushButton;
        buttons_[i]->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        buttonRow->addWidget(buttons_[i]);
        const int mode = modes[i];
        // The mode is captured by value, because the loop's local goes out of scope before any
        // click.
        connect(buttons_[i], &QPushButton::clicked, this, [this, mode] { finish(mode); });
    }
    // As the default button, Button1 (mode 1) is what Enter presses.
    buttons_[0]->setDefault(true);
    column->addLayout(buttonRow);
    setStyleSheet(QStringLiteral("TfFilters { border: 2px solid #6495ED; }"));
}

void TfFilters::showEvent(QShowEvent* event) {
    // Without the callback, the captions keep whatever text they had before, which is empty on the
    // first show.
    if (text) {
        const auto t = [this](const char* section, const char* key) { return text(QLatin1StringView(section), QLatin1StringView(key)); };
        group_->setTitle(t("FORMFILTER", "Capt"));
        const char* const items[] = {"Item1", "Item2", "Item3"};
        const char* const buttons[] = {"ButtonFilter", "ButtonAllRec", "ButtonClose"};
        for (int i = 0; i < 3; ++i) {
            items_[i]->setText(t("FORMFILTER", items[i]));
            buttons_[i]->setText(t("BUTTON", buttons[i]));
        }
    }
    QDialog::showEvent(event);
}

void TfFilters::finish(int mode) {
    FilterMode = mode;
    accept();
}

// Escape and closing the window give mode 0, so callers cannot tell them apart from the third
// button.
void TfFilters::reject() {
    FilterMode = 0;
    QDialog::reject();
}

int TfFilters::run() {
    adjustSize();
    // Centred on the parent's geometry after adjustSize, so the dialog's final size is used.
    // Without a parent, the window manager places it.
    if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
    exec();
    // exec blocks until a button or a reject has set FilterMode.
    return FilterMode;
}

FilterChoice TfFilters::choice() const {
    int item = 0;
    // Takes the last checked item. With the exclusive radios there is exactly one, and it is item
    // 0 unless the user changed it.
    for (int i = 0; i < 3; ++i)
        if (items_[i]->isChecked()) item = i;
    return {FilterItem(item), edits_[item]->text(), FilterMode};
}

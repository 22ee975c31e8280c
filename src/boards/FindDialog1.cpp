/*
 * Builds the find dialog's widgets on a grid layout: the text box on the top row, the option boxes
 * and the direction group below it, and the two buttons in a right-hand column spanning both rows.
 * The find button only emits the Find signal; whoever listens reads text() and options(). Close
 * only hides the dialog, so the widgets and their values stay for the next showing.
 */
#include "FindDialog1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog1::FindDialog1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Найти"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("FindDialog1Text"));
    grid->addWidget(new QLabel(QStringLiteral("Что:")), 0, 0);
    grid->addWidget(text_, 0, 1, 1, 2);
    matchCase_ = new QCheckBox(QStringLiteral("С учетом регистра"));
    matchCase_->setObjectName(QStringLiteral("FindDialog1Case"));
    wholeWord_ = new QCheckBox(QStringLiteral("Все слова"));
    wholeWord_->setObjectName(QStringLiteral("FindDialog1Word"));
    auto* options = new QVBoxLayout;
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    grid->addLayout(options, 1, 0, 1, 2);
    auto* direction = new QGroupBox(QStringLiteral("Направление"));
    auto* directions = new QVBoxLayout(direction);
    up_ = new QRadioButton(QStringLiteral("Вверх"));
    up_->setObjectName(QStringLiteral("FindDialog1Up"));
    down_ = new QRadioButton(QStringLiteral("Вниз"));
    down_->setObjectName(QStringLiteral("FindDialog1Down"));
    // Both radio buttons end up in the group box, so checking Up unchecks Down.
    down_->setChecked(true);
    directions->addWidget(up_);
    directions->addWidget(down_);
    grid->addWidget(direction, 1, 2);
    auto* find = new QPushButton(QStringLiteral("Найти далее"));
    find->setObjectName(QStringLiteral("FindDialog1Find"));
    // As the default button, it is pressed by Enter in the text box.
    find->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("FindDialog1Close"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(close);
    buttons->addStretch();
    // Row 0, column 3, spanning two rows and one column.
    grid->addLayout(buttons, 0, 3, 2, 1);
    connect(find, &QPushButton::clicked, this, &FindDialog1::Find);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

QString FindDialog1::text() const { return text_->text(); }
void FindDialog1::setText(const QString& text) { text_->setText(text); }

// FindOptions is filled by position: down, match case, whole word. Up is never read; when Down is
// unchecked, Up is the choice.
FindOptions FindDialog1::options() const { return {down_->isChecked(), matchCase_->isChecked(), wholeWord_->isChecked()}; }

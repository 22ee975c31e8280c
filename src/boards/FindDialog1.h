#pragma once
// The boards list's find dialog: a text, the direction (down at first), match case and whole
// word, a find button and a close button. It is modeless, hides on close and keeps its text
// and options between uses.
#include "ListFind.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class FindDialog1 : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog1(QWidget* parent = nullptr);
    QString text() const;
    FindOptions options() const;
    void setText(const QString& text);

signals:
    void Find();

private:
    QLineEdit* text_;
    QRadioButton* up_;
    QRadioButton* down_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
};

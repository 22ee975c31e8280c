#pragma once
// The filter window: a borderless window centred over its owner, with three items (rating,
// site, title), an edit box beside each and three buttons that set the filter mode (filter 1,
// all boards 2, close 0) and close it. It is made once, so the chosen item and the three texts
// stay as the user left them; its captions are taken again each time it is shown.
#include "ListFind.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfFilters : public QDialog {
    Q_OBJECT
public:
    explicit TfFilters(QWidget* parent = nullptr);

    // The interface texts by section and key.
    std::function<QString(const QString& section, const QString& key)> text;
    int FilterMode = 0;
    // The chosen item, its box's text and the mode of the button that closed the window.
    FilterChoice choice() const;
    // Shows the window modally, centred over its owner; returns its FilterMode.
    int run();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;  // Esc closes as "close" does

private:
    void finish(int mode);
    QGroupBox* group_;
    QRadioButton* items_[3];
    QLineEdit* edits_[3];
    QPushButton* buttons_[3];
};

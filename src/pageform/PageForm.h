#pragma once
// What is done with a loaded board page: the fill from the advertisement and the press of the
// board's submit control.
#include "Fill.h"
#include "SharedFlags.h"

class Advertisement;
class BrowserCommands;
class DbfTable;

class FormActions {
public:
    virtual ~FormActions() = default;
    // Fills the page from the advertisement by the current board's control names; leaves
    // AnyFieldFilled and StepResult set.
    virtual void Fill() = 0;
    // True when nothing was pressed.
    virtual bool ClickSubmit(const QString& submitName) = 0;
};

// The fill and the submit of the page the browser shows: its field list and source, the
// current record of the boards table and the advertisement, read when the fill runs.
class PageForm : public FormActions {
public:
    PageForm(BrowserCommands& browser, const Advertisement& ad, const DbfTable& boards);

    // The window's gauge over the rows; the fill lets pending messages run between rows either way.
    std::function<void(int position, int maximum)> showProgress;
    std::function<void()> hideProgress;
    Notify notify;  // "<FORM> is not here"

    void Fill() override;
    bool ClickSubmit(const QString& submitName) override;

private:
    BrowserCommands& browser_;
    const Advertisement& ad_;
    const DbfTable& boards_;
};

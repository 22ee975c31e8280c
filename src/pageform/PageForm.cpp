/*
 * Builds RunFill's input from the browser's field rows and source, the current boards record and
 * the advertisement. It hands RunFill the page, the notify callback, a progress reporter and the
 * shared flags for the fill to set.
 */
#include "PageForm.h"

#include "BrowserCommands.h"
#include "boards/CurrentRecord.h"

#include <QCoreApplication>

PageForm::PageForm(BrowserCommands& browser, const Advertisement& ad, const DbfTable& boards)
    : browser_(browser), ad_(ad), boards_(boards) {}

void PageForm::Fill() {
    FillInput in;
    in.rows = browser_.fields().rows();
    in.sourceText = browser_.sourceText();
    // As stored: a board's own login keeps its padding.
    in.boardField = [this](const QString& field) { return CurrentField(boards_, field); };
    in.ad = &ad_;
    FillProgress progress;
    progress.step = [this](int position, int maximum) {
        if (showProgress) showProgress(position, maximum);
        QCoreApplication::processEvents();
    };
    progress.done = hideProgress;
    const int generation = browser_.fields().generation();
    const int board = boards_.RecNo();
    // stillSame turns false once the field list's generation or the boards table's record number
    // differs from its value when Fill started.
    progress.stillSame = [this, generation, board] {
        return browser_.fields().generation() == generation && boards_.RecNo() == board;
    };
    SharedFlags& flags = browser_.flags();
    RunFill(in, browser_.page(), notify, progress, flags.AnyFieldFilled, flags.StepResult);
}

bool PageForm::ClickSubmit(const QString& submitName) { return ::ClickSubmit(browser_.page(), submitName); }

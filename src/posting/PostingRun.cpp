#include "PostingRun.h"

#include "advert/Advertisement.h"
#include "boards/CurrentRecord.h"
#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/TextOps.h"

#include <QCoreApplication>
#include <QDate>
#include <QScopedValueRollback>

void RunWindow::ProcessEvents() { QCoreApplication::processEvents(); }

PostingRun::PostingRun(DbfTable& boards, DbfTable& report, SharedFlags& flags, PostingParts parts)
    : boards_(boards), report_(report), flags_(flags), parts_(std::move(parts)) {
    parts_.browser.ReportCompletionsTo(this);
}

QString PostingRun::field(const char* name) const { return CurrentField(boards_, QLatin1StringView(name)); }

QString PostingRun::paddedAddress() const {
    // As stored: padded to the field's 80 characters, so the suffixes stand in one column.
    return field("WWWADD");
}

void PostingRun::EndRun() {
    RunActive = false;
    parts_.window.GrabEscape(false);
    parts_.window.Status(0, QString());
    parts_.window.ShowBreakWindow(false);
    parts_.window.ShowReport();
}

void PostingRun::ActionExecuteExecute() {
    parts_.window.SetGridEnabled(false);
    flags_.BreakRequested = false;
    parts_.window.GrabEscape(true);
    parts_.window.ShowBreakWindow(true);
    parts_.window.Status(0, parts_.message(QStringLiteral("msgESC")));
    parts_.window.ShowGauge(boards_.Active() ? boards_.RecordCount() : 0);
    bool found = false;
    if (boards_.Active()) {
        // Next() past the last record sets the table's end: the walk stops there.
        for (; !boards_.Eof() && boards_.RecNo(); boards_.Next()) {
            parts_.window.Status(2, QString::number(boards_.RecNo()));
            parts_.window.Status(3, field("WWWADD"));
            parts_.window.GaugePosition(boards_.RecNo());
            parts_.window.ProcessEvents();
            if (flags_.BreakRequested) break;
            const QString type = text::Trim(field("TYPE"));
            if (type == QLatin1StringView("A") || type == QLatin1StringView("AV")) {
                found = true;
                break;
            }
            parts_.window.ShowBreakWindow(true);
        }
    }
    parts_.window.HideGauge();
    parts_.window.SetGridEnabled(true);
    if (!found || flags_.BreakRequested) {
        EndRun();
        return;
    }
    RunActive = true;
    RunStep = StepOpen;
    RunBoardID = text::Trim(field("ID")).toInt();
    RunAdTitle = parts_.ad.value(QStringLiteral("EditTitle")).left(255);
    boardReported_ = false;
    openBoard();
    if (!flags_.StepResult) reportLine(PostingOutcome::SiteNotOpened, parts_.message(QStringLiteral("msgErr1")));
}

void PostingRun::openBoard() {
    parts_.browser.OpenAddress(text::Trim(field("WWWADD")));  // the field's fill is no part of the address
    awaited_ = parts_.browser.NavigationNumber();
}

void PostingRun::reportLine(PostingOutcome outcome, const QString& suffix) {
    boardReported_ = true;
    parts_.report.Report(outcome, paddedAddress() + suffix);
}

void PostingRun::writeReportRow() {
    // The posting has happened whatever becomes of its row: a row that cannot be written is
    // told about, and the run goes on as after any posting.
    try {
        report_.Append();
        report_.SetAsInteger(report_.FieldByName(QStringLiteral("ID")), RunBoardID);
        report_.SetAsDateTime(report_.FieldByName(QStringLiteral("DATEBEG")), QDate::currentDate());
        report_.SetAsString(report_.FieldByName(QStringLiteral("NAME")), cp1251::fitted(RunAdTitle));
        report_.Post();
    } catch (const AppError& e) {
        try {
            report_.Cancel();
        } catch (const AppError&) {
        }
        parts_.window.Warn(QStringLiteral("The report row of board %1 was not written: %2").arg(RunBoardID).arg(e.message()));
    }
}

void PostingRun::nextBoard() {
    boards_.Next();
    ActionExecuteExecute();
}

bool PostingRun::DownloadCompleteStep(int navigation) {
    if (!RunActive) return true;
    if (navigation < awaited_) return true;  // a page from before the board's own navigation or click
    parts_.window.ProcessEvents();
    if (flags_.BreakRequested) {
        EndRun();
        return false;
    }
    switch (RunStep) {
    case StepOpen:
        RunStep = flags_.StepResult ? StepFill : StepNext;
        return true;
    case StepFill: {
        parts_.window.ShowBreakWindow(true);
        const QScopedValueRollback<bool> inStep(inStep_, true);
        parts_.page.Fill();
        // A page that moved on by itself while it was filled is not pressed: its next page is
        // filled when it has loaded.
        if (parts_.browser.NavigationNumber() != navigation) return true;
        // What the click starts is the posting's answer: only navigations from now on count.
        const int answer = parts_.browser.NavigationNumber() + 1;
        try {
            flags_.StepResult = parts_.page.ClickSubmit(text::Trim(field("BTSUBMIT")));
        } catch (const AppError& e) {
            // The page did not answer the click, which may have pressed it: it is never pressed again.
            awaited_ = answer;
            RunStep = StepNext;
            reportLine(PostingOutcome::TimedOut, QStringLiteral(" - Ошибка: страница не ответила на нажатие кнопки"));
            parts_.window.Warn(e.message());
            return true;
        }
        if (!flags_.StepResult) {
            // Once clicked, the board is posted: nothing after this point may post it again.
            awaited_ = answer;
            RunStep = StepNext;
            reportLine(PostingOutcome::Posted, QStringLiteral(" - Успешно"));
            writeReportRow();
        } else if (flags_.AnyFieldFilled) {
            reportLine(PostingOutcome::NoSubmitControl, QStringLiteral(" - Ошибка: нет кнопки submit"));
            nextBoard();
        }
        return true;
    }
    case StepNext:
        nextBoard();
        return true;
    }
    return true;
}

void PostingRun::ButtonBreakClick() {
    parts_.window.ShowBreakWindow(false);
    flags_.BreakRequested = true;
}

void PostingRun::PageRefused(int navigation, const QString& reason) {
    if (!RunActive || navigation < awaited_ || boardReported_) return;
    reportLine(PostingOutcome::SiteNotOpened, QStringLiteral(" - Ошибка: ") + reason);
    parts_.browser.Stop();
    nextBoard();
}

void PostingRun::ButtonReloadClick() {
    parts_.browser.Stop();
    openBoard();
}

void PostingRun::ButtonNextClick() {
    parts_.browser.Stop();
    nextBoard();
}

#include "PostingRun.h"

#include "advert/Advertisement.h"
#include "boards/CurrentRecord.h"
#include "core/TextOps.h"

#include <QCoreApplication>
#include <QDate>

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
    parts_.browser.OpenAddress(text::Trim(field("WWWADD")));  // the field's fill is no part of the address
    if (!flags_.StepResult)
        parts_.report.Report(PostingOutcome::SiteNotOpened, paddedAddress() + parts_.message(QStringLiteral("msgErr1")));
}

void PostingRun::nextBoard() {
    boards_.Next();
    ActionExecuteExecute();
}

bool PostingRun::DownloadCompleteStep() {
    if (!RunActive) return true;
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
        parts_.page.Fill();
        flags_.StepResult = parts_.page.ClickSubmit(text::Trim(field("BTSUBMIT")));
        if (!flags_.StepResult) {
            report_.Append();
            report_.SetAsInteger(report_.FieldByName(QStringLiteral("ID")), RunBoardID);
            report_.SetAsDateTime(report_.FieldByName(QStringLiteral("DATEBEG")), QDate::currentDate());
            report_.SetAsString(report_.FieldByName(QStringLiteral("NAME")), RunAdTitle);
            report_.Post();
            parts_.report.Report(PostingOutcome::Posted, paddedAddress() + QStringLiteral(" - Успешно"));
            RunStep = StepNext;
        } else if (flags_.AnyFieldFilled) {
            parts_.report.Report(PostingOutcome::NoSubmitControl, paddedAddress() + QStringLiteral(" - Ошибка: нет кнопки submit"));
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

void PostingRun::ButtonReloadClick() {
    parts_.browser.Stop();
    parts_.browser.OpenAddress(text::Trim(field("WWWADD")));
}

void PostingRun::ButtonNextClick() {
    parts_.browser.Stop();
    nextBoard();
}

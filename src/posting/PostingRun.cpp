#include "PostingRun.h"

#include "core/AppError.h"
#include "core/Cp1251.h"
#include "core/TextOps.h"

#include <QDate>

PostingRun::PostingRun(DbfTable& boards, DbfTable& report, SharedFlags& flags, PostingHost host)
    : boards_(boards), report_(report), flags_(flags), host_(std::move(host)) {}

QString PostingRun::field(const char* name) const {
    const int i = boards_.FieldIndex(QLatin1StringView(name));
    return i < 0 || !boards_.RecNo() ? QString() : boards_.AsString(i);
}

QString PostingRun::paddedAddress() const {
    // As stored: padded to the field's 80 characters, so the suffixes stand in one column.
    return field("WWWADD");
}

void PostingRun::EndRun() {
    RunActive = false;
    host_.grabEscape(false);
    host_.status(0, QString());
    host_.showBreakWindow(false);
    host_.showReport();
}

void PostingRun::ActionExecuteExecute() {
    host_.setGridEnabled(false);
    flags_.BreakRequested = false;
    host_.grabEscape(true);
    host_.showBreakWindow(true);
    host_.status(0, host_.message(QStringLiteral("msgESC")));
    host_.showGauge(boards_.Active() ? boards_.RecordCount() : 0);
    bool found = false;
    if (boards_.Active()) {
        // Next() past the last record sets the table's end: the walk stops there.
        for (; !boards_.Eof() && boards_.RecNo(); boards_.Next()) {
            host_.status(2, QString::number(boards_.RecNo()));
            host_.status(3, field("WWWADD"));
            host_.gaugePosition(boards_.RecNo());
            host_.processEvents();
            if (flags_.BreakRequested) break;
            const QString type = text::Trim(field("TYPE"));
            if (type == QLatin1StringView("A") || type == QLatin1StringView("AV")) {
                found = true;
                break;
            }
            host_.showBreakWindow(true);
        }
    }
    host_.hideGauge();
    host_.setGridEnabled(true);
    if (!found || flags_.BreakRequested) {
        EndRun();
        return;
    }
    RunActive = true;
    RunStep = StepOpen;
    RunBoardID = text::Trim(field("ID")).toInt();
    RunAdTitle = host_.adTitle().left(255);
    boardReported_ = false;
    openBoard();
    if (!flags_.StepResult) reportLine(host_.message(QStringLiteral("msgErr1")));
}

void PostingRun::openBoard() {
    host_.openAddress(text::Trim(field("WWWADD")));  // the field's fill is no part of the address
    awaited_ = host_.navigationNumber();
}

void PostingRun::reportLine(const QString& suffix) {
    boardReported_ = true;
    host_.reportLine(paddedAddress() + suffix);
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
        host_.warn(QStringLiteral("The report row of board %1 was not written: %2").arg(RunBoardID).arg(e.message()));
    }
}

void PostingRun::nextBoard() {
    boards_.Next();
    ActionExecuteExecute();
}

bool PostingRun::DownloadCompleteStep(int navigation) {
    if (!RunActive) return true;
    if (navigation < awaited_) return true;  // a page from before the board's own navigation or click
    host_.processEvents();
    if (flags_.BreakRequested) {
        EndRun();
        return false;
    }
    switch (RunStep) {
    case StepOpen:
        RunStep = flags_.StepResult ? StepFill : StepNext;
        return true;
    case StepFill: {
        host_.showBreakWindow(true);
        host_.fill();
        // What the click starts is the posting's answer: only navigations from now on count.
        const int answer = host_.navigationNumber() + 1;
        flags_.StepResult = host_.clickSubmit(text::Trim(field("BTSUBMIT")));
        if (!flags_.StepResult) {
            // Once clicked, the board is posted: nothing after this point may post it again.
            awaited_ = answer;
            RunStep = StepNext;
            reportLine(QStringLiteral(" - Успешно"));
            writeReportRow();
        } else if (flags_.AnyFieldFilled) {
            reportLine(QStringLiteral(" - Ошибка: нет кнопки submit"));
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
    host_.showBreakWindow(false);
    flags_.BreakRequested = true;
}

void PostingRun::PageRefused(int navigation, const QString& reason) {
    if (!RunActive || navigation < awaited_ || boardReported_) return;
    reportLine(QStringLiteral(" - Ошибка: ") + reason);
    host_.stopBrowser();
    nextBoard();
}

void PostingRun::ButtonReloadClick() {
    host_.stopBrowser();
    openBoard();
}

void PostingRun::ButtonNextClick() {
    host_.stopBrowser();
    nextBoard();
}

#pragma once
// The posting run: every automatic board of the list, one after another, advanced only by the
// browser's completed downloads. Free of widgets: it speaks to the browser, the page, the
// report and the run's window through the small interfaces below.
#include "ReportSink.h"
#include "boards/dbf/DbfTable.h"
#include "pageform/BrowserCommands.h"
#include "pageform/PageForm.h"
#include "pageform/SharedFlags.h"

#include <QString>
#include <functional>

class Advertisement;

// What the run shows while it lasts: the break window, the boards grid, the status panels, the
// gauge, the desktop-wide Esc, and the report at its end. Without a screen most of it is nothing.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    virtual void ShowBreakWindow(bool shown) = 0;
    virtual void SetGridEnabled(bool) {}
    virtual void Status(int /*panel*/, const QString& /*text*/) {}
    virtual void ShowGauge(int /*maximum*/) {}
    virtual void GaugePosition(int /*position*/) {}
    virtual void HideGauge() {}
    virtual void GrabEscape(bool /*on*/) {}
    virtual void ProcessEvents();
    // A problem that does not stop the run (a report row that could not be written).
    virtual void Warn(const QString& text) = 0;
    // The run has ended: the window shows the report.
    virtual void ShowReport() = 0;
};

struct PostingParts {
    PageNavigator& browser;
    FormActions& page;
    ReportSink& report;
    RunWindow& window;
    const Advertisement& ad;
    std::function<QString(const QString& key)> message;  // section MESSAGE of the interface texts
};

class PostingRun : public CompletionStep {
public:
    enum Step { StepOpen = 0, StepFill = 1, StepNext = 2 };

    PostingRun(DbfTable& boards, DbfTable& report, SharedFlags& flags, PostingParts parts);

    bool RunActive = false;
    Step RunStep = StepOpen;
    int RunBoardID = 0;
    QString RunAdTitle;

    void ActionExecuteExecute();
    // The run's part of every completed download of navigation `navigation`. Only pages opened
    // for the current board count: those of its own navigation or of what followed its click.
    // False when it ended the run at a break request (the handler then stops without updating
    // the address box).
    bool DownloadCompleteStep(int navigation) override;
    // The browser refused the page (a certificate, a login): the board gets its line and the
    // run goes on with the next one.
    void PageRefused(int navigation, const QString& reason) override;
    // Whether the current board has its report line already.
    bool BoardReported() const { return boardReported_; }
    // True while the run fills and presses a page: nothing may move the run meanwhile.
    bool InStep() const { return inStep_; }
    // The first navigation whose completions the run takes for the current board.
    int AwaitedNavigation() const { return awaited_; }
    void ButtonBreakClick();
    void ButtonReloadClick();
    void ButtonNextClick();
    void EndRun();

private:
    QString field(const char* name) const;
    QString paddedAddress() const;
    void nextBoard();
    void openBoard();
    void reportLine(PostingOutcome outcome, const QString& suffix);
    void writeReportRow();

    DbfTable& boards_;
    DbfTable& report_;
    SharedFlags& flags_;
    PostingParts parts_;
    int awaited_ = 0;
    bool boardReported_ = false;
    bool inStep_ = false;
};

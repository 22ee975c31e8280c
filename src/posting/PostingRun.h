#pragma once
// The posting run: every automatic board of the list, one after another, advanced only by the
// browser's completed downloads. Free of widgets: the window hands it what it needs.
#include "SharedFlags.h"
#include "boards/dbf/DbfTable.h"

#include <QString>
#include <functional>

struct PostingHost {
    std::function<void(bool)> setGridEnabled;
    std::function<void(bool)> showBreakWindow;  // shown or hidden
    std::function<void(int panel, const QString&)> status;
    std::function<void(int maximum)> showGauge;
    std::function<void(int position)> gaugePosition;
    std::function<void()> hideGauge;
    std::function<void()> processEvents;
    std::function<void(const QString& address)> openAddress;  // address box := address, then FindAddress
    std::function<void()> fill;                                // the fill of the loaded page
    std::function<bool(const QString& submitName)> clickSubmit;  // true when nothing was pressed
    std::function<QString()> adTitle;
    std::function<void(const QString& line)> reportLine;
    std::function<void()> showReport;
    std::function<void()> stopBrowser;
    std::function<QString(const QString& key)> message;  // section MESSAGE
    std::function<void(bool on)> grabEscape;             // the desktop-wide Esc while the run lasts
    std::function<int()> navigationNumber;               // the browser's newest navigation
    std::function<void(const QString& text)> warn;       // a problem that does not stop the run
};

class PostingRun {
public:
    enum Step { StepOpen = 0, StepFill = 1, StepNext = 2 };

    PostingRun(DbfTable& boards, DbfTable& report, SharedFlags& flags, PostingHost host);

    bool RunActive = false;
    Step RunStep = StepOpen;
    int RunBoardID = 0;
    QString RunAdTitle;

    void ActionExecuteExecute();
    // The run's part of every completed download of navigation `navigation`. Only pages opened
    // for the current board count: those of its own navigation or of what followed its click.
    // False when it ended the run at a break request (the handler then stops without updating
    // the address box).
    bool DownloadCompleteStep(int navigation);
    // The browser refused the page (a certificate, a login): the board gets its line and the
    // run goes on with the next one.
    void PageRefused(int navigation, const QString& reason);
    // Whether the current board has its report line already.
    bool BoardReported() const { return boardReported_; }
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
    void reportLine(const QString& suffix);
    void writeReportRow();

    DbfTable& boards_;
    DbfTable& report_;
    SharedFlags& flags_;
    PostingHost host_;
    int awaited_ = 0;
    bool boardReported_ = false;
};

#pragma once
// Where a posting run's report lines go: the report window's memo, or standard output when
// posting without a screen. Each line comes with what happened to its board.
#include <QString>

enum class PostingOutcome {
    Posted,           // the submit control was pressed
    NoSubmitControl,  // the page was filled but nothing was pressed
    SiteNotOpened,    // the address check failed
    TimedOut,         // the board did not end in the time allowed
    Skipped,          // the user or the program moved past the board
};

class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Report(PostingOutcome outcome, const QString& line) = 0;
};

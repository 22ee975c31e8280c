#pragma once
// The browser's commands and its refresh after every completed download, the same in the window
// and without a screen: opening an address (the address check, then the navigation), the page
// source and the field list of the loaded page, the history, the address list, and the hand-over
// of each completion to a posting run.
#include "FieldListModel.h"
#include "NavigationHistory.h"
#include "SharedFlags.h"

#include <QObject>

// What the commands need of the browser view.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual void Navigate(const QString& address) = 0;
    virtual void Stop() = 0;
    virtual QString LocationURL() const = 0;
    virtual Page& document() = 0;
    // The newest navigation's serial.
    virtual int NavigationNumber() const = 0;
};

// Told of every completed download of navigation `navigation` once the source and the field
// list show the page, and of every page the browser refused.
class CompletionStep {
public:
    virtual ~CompletionStep() = default;
    // False when it ended a run at a break request: the address box is then left as it is.
    virtual bool DownloadCompleteStep(int navigation) = 0;
    virtual void PageRefused(int navigation, const QString& reason) = 0;
};

// What a posting run needs of the browser: open a board's address, stop loading, and hear of
// every completed download.
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    // The address box gets the address, then FindAddress; StepResult holds the check's outcome.
    virtual void OpenAddress(const QString& address) = 0;
    virtual void Stop() = 0;
    // The newest navigation's serial: completions of later serials answer what happens after now.
    virtual int NavigationNumber() const = 0;
    virtual void ReportCompletionsTo(CompletionStep* step) = 0;
};

class BrowserCommands : public QObject, public PageNavigator {
    Q_OBJECT
public:
    BrowserCommands(BrowserView& view, SharedFlags& flags, QObject* parent = nullptr);

    FieldListModel& fields() { return fields_; }
    NavigationHistory& history() { return history_; }
    Page& page() { return view_.document(); }
    SharedFlags& flags() { return flags_; }

    // The address box's text.
    const QString& address() const { return address_; }
    void setAddress(const QString& address);
    // The page source as the Source tab shows it (and as the user may have edited it there).
    const QString& sourceText() const { return source_; }
    void setSourceText(const QString& source) { source_ = source; }
    // Replaces the page source that the Source tab shows.
    void showSource(const QString& source) {
        source_ = source;
        emit SourceChanged(source_);
    }
    // The address box gets the address and the browser goes there: no address check, and the
    // address list stays as it is.
    void NavigatePlain(const QString& address);
    // Set by FindAddress: the next navigation's address goes to the top of the address list.
    bool AddToAddressList = false;

    // Checks the address box's address over HTTP into StepResult, then navigates to it.
    void FindAddress();
    void OpenAddress(const QString& address) override;
    void Stop() override;
    int NavigationNumber() const override { return view_.NavigationNumber(); }
    void ReportCompletionsTo(CompletionStep* step) override { step_ = step; }

    // The source and the field list of the loaded page, then the run's step, then the address.
    void WebBrowser1DownloadComplete(int navigation);
    // The browser refused the navigation's page (a certificate, a login).
    void PageRefused(int navigation, const QString& reason);
    void WebBrowser1BeforeNavigate2(const QString& address);
    // Every loaded page gets a double blue border.
    void WebBrowser1NavigateComplete2();
    // The field list from the loaded page; a page without forms keeps the rows of the last one.
    void ListFormFields();

signals:
    void AddressChanged(const QString& address);
    void AddressListed(const QString& address);  // goes to the top of the address box's list
    void SourceChanged(const QString& source);

private:
    BrowserView& view_;
    SharedFlags& flags_;
    FieldListModel fields_;
    NavigationHistory history_;
    QString address_;
    QString source_;
    CompletionStep* step_ = nullptr;
};

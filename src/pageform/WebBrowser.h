#pragma once
// The embedded browser: a web view with the events the program reacts to, and the Page
// through which every document operation goes.
//
// Events are delivered one at a time: while an event handler or a page call runs, further
// browser events are held and delivered after it, so nothing re-enters the code that waits.
// Download-complete comes twice per navigation, both when loading has finished (failed loads and
// error pages included); a completion of a navigation that a newer one has replaced is dropped.
#include "Page.h"

#include <QQueue>
#include <QWebEngineView>
#include <functional>
#include <memory>

class QWebEngineLoadingInfo;

class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    Page& document();
    // The time limit of one page call.
    void setCallTimeout(int milliseconds);

    void Navigate(const QString& address);
    void GoBack();
    void GoForward();
    void Stop();
    bool Busy() const { return busy_; }
    QString LocationURL() const;
    int ReadyState();
    int navigationNumber() const { return navigation_; }

    // Holds events while the caller works with the page; every hold ends with a release.
    void holdEvents();
    void releaseEvents();

signals:
    void BeforeNavigate2(const QString& address);
    void NavigateComplete2(const QString& address);
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(int progress, int maximum);
    void TitleChange(const QString& title);
    void StatusTextChange(const QString& text);

private:
    void deliver(std::function<void()> event, int navigation = 0);
    void flush();
    void postFlush();
    void completion(int navigation, int stage);
    void onLoading(const QWebEngineLoadingInfo& info);

    class EnginePage;
    class EngineDocument;
    EnginePage* page_ = nullptr;
    std::unique_ptr<EngineDocument> document_;
    struct Held {
        std::function<void()> event;
        int navigation;  // 0: not tied to a navigation
    };
    QQueue<Held> held_;
    int holdDepth_ = 0;
    bool flushPosted_ = false;
    bool busy_ = false;
    int navigation_ = 0;         // the newest navigation
    int completionsSent_ = 0;    // of the newest navigation: 0, 1 or 2
    bool ownNavigationPending_ = false;  // Navigate() was called and its load has not started yet
    QString navigationUrl_;
};

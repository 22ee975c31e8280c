#pragma once
// The embedded browser: a web view with the events the program reacts to, and the Page
// through which every document operation goes.
//
// Events are delivered one at a time: while an event handler or a page call runs, further
// browser events are held and delivered after it, so nothing re-enters the code that waits.
// Every main-frame navigation has a serial (see NavigationTracker); download-complete comes
// twice per navigation, both when its loading has ended (failed loads, error pages and answers
// that turn into downloads included), and carries the serial. A completion of a navigation
// that a newer one has replaced is dropped.
#include "NavigationTracker.h"
#include "Page.h"

#include <QElapsedTimer>
#include <QQueue>
#include <QUrl>
#include <QWebEngineView>
#include <functional>
#include <memory>

class FieldDrag;
class PageQuestions;
class QWebEngineLoadingInfo;
class QWebEngineDownloadRequest;
class QPrinter;
class QTimer;

class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    Page& document();
    // The time limit of one page call; the time a page's own message box is open is not counted.
    void setCallTimeout(int milliseconds);
    // Who answers the page's questions; the window's boxes unless set.
    void setQuestions(PageQuestions* questions);

    // A local file whose documents run without the page's scripts and without reading local
    // files (the annotated page: a board's page with its scripts, opened from the disk). The
    // settings follow the target of each navigation, whoever starts it; our own functions still
    // run there, in their own world.
    void setScriptlessFile(const QString& path);
    bool isScriptlessFile(const QUrl& url) const;

    void Navigate(const QString& address);
    // Prints the page; the printer is deleted once the engine has printed.
    void PrintTo(std::unique_ptr<QPrinter> printer);
    void GoBack();
    void GoForward();
    void Stop();
    bool Busy() const { return tracker_.loading() != 0; }
    QString LocationURL() const;
    int ReadyState();
    // The newest navigation's serial: completions of later serials answer what happens after now.
    int navigationNumber() const { return tracker_.newest(); }
    // The serial of the navigation still loading, or 0.
    int loadingNavigation() const { return tracker_.loading(); }
    bool pageDialogOpen() const { return dialogDepth_ > 0; }
    // Milliseconds spent so far with a page's message box open.
    qint64 pageDialogTime() const;

    // Rows of the field list dragged onto the page: the view handles them itself, never the engine.
    void setFieldDrag(FieldDrag* drag) { fieldDrag_ = drag; }

    // Holds events while the caller works with the page; every hold ends with a release.
    void holdEvents();
    void releaseEvents();
    // True while a page call or a page's message box is under way.
    bool holdingEvents() const { return holdDepth_ > 0; }

signals:
    void BeforeNavigate2(const QString& address);
    void NavigateComplete2(const QString& address);
    void DownloadBegin();
    void DownloadComplete(int navigation);
    void ProgressChange(int progress, int maximum);
    void TitleChange(const QString& title);
    void StatusTextChange(const QString& text);
    // The navigation's page was refused: a certificate not accepted, a login not given.
    void PageRefused(int navigation, const QString& reason);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool ownDrag(const QDropEvent* e) const;
    void deliver(std::function<void()> event, int navigation = 0);
    void flush();
    void postFlush();
    void completions(int navigation);
    void onLoading(const QWebEngineLoadingInfo& info);
    void onDownload(QWebEngineDownloadRequest* download);
    void loadDeferred();
    void settingsForTarget(const QUrl& url);
    void settingsForCommitted(const QUrl& url);
    void refused(const QUrl& url, const QString& reason);
    // Runs a page's message box, with the page call's clock paused and events held meanwhile.
    template <class F>
    auto withDialog(F&& ask) {
        // The browser's events wait for the box: a handler that called the page now would wait
        // for a page that waits for the box.
        holdEvents();
        if (dialogDepth_++ == 0) dialogOpenedAt_ = clock_.elapsed();
        struct Closing {
            WebBrowser* b;
            ~Closing() {
                if (--b->dialogDepth_ == 0) b->dialogTime_ += b->clock_.elapsed() - b->dialogOpenedAt_;
                b->releaseEvents();
            }
        } closing{this};
        return ask();
    }

    FieldDrag* fieldDrag_ = nullptr;
    class EnginePage;
    class EngineDocument;
    EnginePage* page_ = nullptr;
    std::unique_ptr<EngineDocument> document_;
    std::unique_ptr<PageQuestions> ownQuestions_;
    PageQuestions* questions_ = nullptr;
    struct Held {
        std::function<void()> event;
        int navigation;  // 0: not tied to a navigation
    };
    QQueue<Held> held_;
    int holdDepth_ = 0;
    bool flushPosted_ = false;
    NavigationTracker tracker_;
    QString scriptlessFile_;
    QUrl deferredLoad_;  // loaded once the load being stopped has ended
    QTimer* deferredLoadTimer_ = nullptr;
    QElapsedTimer clock_;
    int dialogDepth_ = 0;
    qint64 dialogTime_ = 0;
    qint64 dialogOpenedAt_ = 0;
};

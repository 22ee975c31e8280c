#include "WebBrowser.h"

#include "FieldDrag.h"

#include "PageQuestionBoxes.h"
#include "core/AppError.h"
#include "core/TextOps.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QDir>
#include <QDropEvent>

#include <algorithm>
#include <utility>

// ---- the page: navigations numbered before they start, the page's questions answered ----

class WebBrowser::EnginePage : public QWebEnginePage {
public:
    EnginePage(WebBrowser* browser) : QWebEnginePage(browser), browser_(browser) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const QString address = url.toString();
        if (isMainFrame) {
            const auto kind = type == NavigationTypeTyped      ? NavigationTracker::Kind::Program
                              : type == NavigationTypeRedirect ? NavigationTracker::Kind::Redirect
                                                               : NavigationTracker::Kind::Page;
            if (!browser_->tracker_.requested(address, kind)) return false;
            browser_->settingsForTarget(url);
        }
        browser_->deliver([b = browser_, address] { emit b->BeforeNavigate2(address); });
        return true;
    }

    void javaScriptAlert(const QUrl&, const QString& text) override {
        browser_->withDialog([&] {
            browser_->questions_->alert(where(), text);
            return true;
        });
    }
    bool javaScriptConfirm(const QUrl&, const QString& text) override {
        return browser_->withDialog([&] { return browser_->questions_->confirm(where(), text); });
    }
    bool javaScriptPrompt(const QUrl&, const QString& text, const QString& defaultValue, QString* result) override {
        QString answer = defaultValue;
        const bool given = browser_->withDialog([&] { return browser_->questions_->prompt(where(), text, answer); });
        if (given && result) *result = answer;
        return given;
    }

private:
    QString where() const { return url().toString(); }
    WebBrowser* browser_;
};

// ---- the document: the functions of scripts/page.js, run in an isolated world ----

namespace {

// The functions' definitions, compiled in from scripts/page.js.
const QString& pageLibrary() {
    static const QString source = [] {
        QFile file(QStringLiteral(":/pageform/page.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source;
}

// Wraps a call so that it always answers: {ok: true, ...}, {ok: false, err: ...}, or
// {ok: false, missing: true} when the document has no functions of ours yet.
QString wrapped(const QString& body) {
    return QStringLiteral("(function(){ 'use strict'; var A = globalThis.__adcaster;"
                          " if (!A) return {ok: false, missing: true};"
                          " try { %1 } catch (e) { return {ok: false, err: String(e)}; } })()")
        .arg(body);
}

}  // namespace

class WebBrowser::EngineDocument : public Page {
public:
    EngineDocument(WebBrowser* browser) : browser_(browser) {}
    int timeoutMs = 10000;

    int FormCount() override { return call(QStringLiteral("return {ok: true, v: A.formCount()};")).value(QStringLiteral("v")).toInt(); }

    FormControls Controls() override {
        const QVariantMap r = call(QStringLiteral("return A.controls();"));
        FormControls out;
        for (const QVariant& v : r.value(QStringLiteral("rows")).toList()) {
            const QVariantList cells = v.toList();
            FieldRow row;
            QString* columns[] = {&row.Name, &row.Type, &row.TagName, &row.Value, &row.innerHTML};
            for (int c = 0; c < 5 && c < cells.size(); ++c) *columns[c] = cells[c].toString();
            out.rows << row;
        }
        out.error = r.value(QStringLiteral("partial")).toString();
        return out;
    }

    ControlNames FormControlNames() override {
        const QVariantMap r = call(QStringLiteral("return A.controlNames();"));
        ControlNames out;
        out.formElements = r.value(QStringLiteral("formTags")).toInt();
        for (const QVariant& form : r.value(QStringLiteral("forms")).toList()) {
            QList<QPair<QString, QString>> controls;
            for (const QVariant& v : form.toList()) {
                const QVariantList cells = v.toList();
                controls.append({cells.value(0).toString(), cells.value(1).toString()});
            }
            out.forms << controls;
        }
        out.error = r.value(QStringLiteral("partial")).toString();
        return out;
    }

    ControlDescriptions DescribeControls() override {
        const QVariantMap r = call(QStringLiteral("return A.describe();"));
        ControlDescriptions out;
        for (const QVariant& v : r.value(QStringLiteral("rows")).toList()) {
            const QVariantList c = v.toList();
            if (c.size() < 13) continue;
            ControlInfo info;
            QString* texts[] = {&info.name, &info.id, &info.type, &info.tagName, &info.autocomplete, &info.label,
                                &info.placeholder, &info.title, &info.context, &info.caption};
            for (int i = 0; i < 10; ++i) *texts[i] = c[i].toString();
            for (const QVariant& o : c[10].toList()) info.options << o.toString();
            info.form = c[11].toInt();
            info.hidden = c[12].toBool();
            out.controls << info;
        }
        out.error = r.value(QStringLiteral("partial")).toString();
        return out;
    }

    // Read by our own function rather than the engine's markup request, whose answer can lag
    // seconds behind on a busy machine.
    QString MarkupText() override { return call(QStringLiteral("return A.markup();")).value(QStringLiteral("v")).toString(); }

    int ReadyState() override {
        return readyStateNumber(call(QStringLiteral("return {ok: true, v: A.readyState()};")).value(QStringLiteral("v")).toString());
    }

    PointElement ElementAt(QPointF point) override {
        const QVariantMap r = call(QStringLiteral("return A.at(%1, %2);").arg(point.x()).arg(point.y()));
        return {readyStateNumber(r.value(QStringLiteral("state")).toString()), r.value(QStringLiteral("tag")).toString(),
                r.value(QStringLiteral("type")).toString()};
    }

    void SetValueAt(QPointF point, const QString& value) override {
        call(QStringLiteral("return A.setValueAt(%1, %2, %3);").arg(point.x()).arg(point.y()).arg(jsString(value)));
    }

    PageWalk WriteValueByName(const QString& name, const QString& value) override {
        return walk(QStringLiteral("write"), name, {value});
    }

    PageWalk CheckRadioByValue(const QString& name, const QString& value) override {
        return walk(QStringLiteral("radio"), name, {value});
    }

    PageWalk SetFileByName(const QString& name, const QString& fileName, const QByteArray& bytes, const QString& mimeType) override {
        // A script cannot type a path into a file box; it can hand the box a file made in the page.
        return walk(QStringLiteral("file"), name, {QString::fromLatin1(bytes.toBase64()), fileName, mimeType});
    }

    PageWalk ClickSubmit(const QString& submitName) override { return walk(QStringLiteral("click"), submitName, {}); }

    void SetBodyBorderStyle(const QString& style) override { setBodyStyle(QStringLiteral("borderStyle"), style); }
    void SetBodyBorderColor(const QString& colour) override { setBodyStyle(QStringLiteral("borderColor"), colour); }

private:
    static int readyStateNumber(const QString& state) {
        if (state == QLatin1StringView("complete")) return 4;
        if (state == QLatin1StringView("interactive")) return 3;
        if (state == QLatin1StringView("loading")) return 1;
        return 0;
    }

    PageWalk walk(const QString& kind, const QString& name, const QStringList& arguments) {
        QStringList literals;
        for (const QString& a : arguments) literals << jsString(a);
        const QString body = QStringLiteral("return A.walk(%1, %2, [%3]);").arg(jsString(kind), jsString(name), literals.join(u','));
        if (kind == QLatin1StringView("click")) {
            // Never made twice: a click whose answer is lost to the page it loaded has clicked.
            const QVariantMap r = call(body, Retry::No);
            if (r.value(QStringLiteral("lostToNewPage")).toBool()) return {1, 1, {}};
            return {r.value(QStringLiteral("forms")).toInt(), r.value(QStringLiteral("done")).toInt(), {}};
        }
        const QVariantMap r = call(body);
        return {r.value(QStringLiteral("forms")).toInt(), r.value(QStringLiteral("done")).toInt(), r.value(QStringLiteral("err")).toString()};
    }

    void setBodyStyle(const QString& property, const QString& value) {
        call(QStringLiteral("A.bodyStyle(%1, %2); return {ok: true};").arg(jsString(property), jsString(value)));
    }

    static QString jsString(const QString& s) {
        QString out = QStringLiteral("\"");
        for (QChar c : s) {
            if (c == u'"' || c == u'\\') out += u'\\';
            if (c.unicode() < 32 || c == QChar(0x2028) || c == QChar(0x2029))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
        return out + u'"';
    }

    // Runs one call, letting the browser work (but no user input) until it answers or the time
    // limit passes; the time a page's message box stays open does not count. Browser events
    // that arrive meanwhile are held and delivered afterwards. A call made while a document is
    // being committed can be lost by the engine; when the load ends before the answer came, the
    // call is made once more, on the finished document.
    enum class Retry { OnLoadEnd, No };
    // True when the answer came; false when a load ended first and `retry` is No.
    bool wait(const std::function<void(const std::function<void()>&)>& start, Retry retry = Retry::OnLoadEnd) {
        struct State {
            QEventLoop loop;
            bool done = false;
            bool loadEnded = false;
        };
        browser_->holdEvents();
        QElapsedTimer clock;
        clock.start();
        const qint64 dialogsBefore = browser_->pageDialogTime();
        const auto remaining = [&] { return timeoutMs - (clock.elapsed() - (browser_->pageDialogTime() - dialogsBefore)); };
        bool done = false;
        bool lostToLoad = false;
        for (int attempt = 0; attempt < (retry == Retry::No ? 1 : 2) && !done; ++attempt) {
            auto state = std::make_shared<State>();
            start([weak = std::weak_ptr<State>(state)] {
                if (auto s = weak.lock()) {
                    s->done = true;
                    s->loop.quit();
                }
            });
            if (!state->done) {
                const auto ended = QObject::connect(browser_->page(), &QWebEnginePage::loadingChanged, &state->loop,
                                                    [s = state.get()](const QWebEngineLoadingInfo& info) {
                                                        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
                                                        s->loadEnded = true;
                                                        s->loop.quit();
                                                    });
                QTimer limit;
                limit.setSingleShot(true);
                QObject::connect(&limit, &QTimer::timeout, &state->loop, [&, s = state.get()] {
                    const qint64 left = remaining();
                    if (browser_->pageDialogOpen() || left > 0) limit.start(int(std::clamp<qint64>(left, 50, 1000)));
                    else s->loop.quit();
                });
                limit.start(int(std::max<qint64>(1, remaining())));
                state->loop.exec(QEventLoop::ExcludeUserInputEvents);
                QObject::disconnect(ended);
                if (!state->done && state->loadEnded) graceForLateAnswer(state);
            }
            done = state->done;
            lostToLoad = !done && state->loadEnded;
            if (!done && !state->loadEnded) break;  // the time limit passed
        }
        browser_->releaseEvents();
        if (!done && lostToLoad && retry == Retry::No) return false;
        if (!done)
            throw AppError(QStringLiteral("The browser raised an error: the page did not answer within %1 s").arg(timeoutMs / 1000));
        return true;
    }

    template <class S>
    static void graceForLateAnswer(const std::shared_ptr<S>& state) {
        // A short grace for an answer that was on its way when the load ended.
        QTimer::singleShot(50, &state->loop, [s = state.get()] { s->loop.quit(); });
        state->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    QVariantMap call(const QString& body, Retry retry = Retry::OnLoadEnd) {
        QVariantMap answer = run(body, true, retry);
        if (answer.value(QStringLiteral("missing")).toBool()) {
            // A document that came without our functions (an error page, say) gets them now.
            run(pageLibrary(), false);
            answer = run(body, true, retry);
        }
        if (answer.value(QStringLiteral("lostToNewPage")).toBool()) return answer;
        if (!answer.value(QStringLiteral("ok")).toBool())
            throw AppError(QStringLiteral("The browser raised an error: %1")
                               .arg(answer.value(QStringLiteral("err"), QStringLiteral("no answer from the page")).toString()));
        return answer;
    }

    QVariantMap run(const QString& script, bool wrap = true, Retry retry = Retry::OnLoadEnd) {
        auto holder = std::make_shared<QVariant>();
        const bool answered = wait(
            [&, holder](const std::function<void()>& done) {
                browser_->page()->runJavaScript(wrap ? wrapped(script) : script, QWebEngineScript::ApplicationWorld,
                                                [holder, done](const QVariant& v) {
                                                    *holder = v;
                                                    done();
                                                });
            },
            retry);
        if (!answered) return {{QStringLiteral("lostToNewPage"), true}};
        return holder->toMap();
    }

    WebBrowser* browser_;
};

// ---- the view ----

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    clock_.start();
    page_ = new EnginePage(this);
    setPage(page_);
    document_ = std::make_unique<EngineDocument>(this);
    ownQuestions_ = std::make_unique<PageQuestionBoxes>(this);
    questions_ = ownQuestions_.get();
    // Our functions are in place before any script of the page runs.
    QWebEngineScript library;
    library.setName(QStringLiteral("adcaster-page"));
    library.setSourceCode(pageLibrary());
    library.setWorldId(QWebEngineScript::ApplicationWorld);
    library.setInjectionPoint(QWebEngineScript::DocumentCreation);
    library.setRunsOnSubFrames(false);
    page_->scripts().insert(library);
    // A drop never navigates: rows of the field list are ours, and other drops are no addresses.
    settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    deferredLoadTimer_ = new QTimer(this);
    deferredLoadTimer_->setSingleShot(true);
    // The stopped load never reported its end: load anyway.
    connect(deferredLoadTimer_, &QTimer::timeout, this, &WebBrowser::loadDeferred);
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoading);
    connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        const QString address = url.toString();
        settingsForCommitted(url);
        tracker_.committed(address);
        deliver([this, address] { emit NavigateComplete2(address); }, tracker_.current());
    });
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int progress) {
        deliver([this, progress] { emit ProgressChange(progress, 100); });
    });
    connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        deliver([this, title] { emit TitleChange(title); });
    });
    connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
        deliver([this, link] { emit StatusTextChange(link); });
    });
    // Whatever still asks for a new window opens in this view; a second page is never opened.
    connect(page_, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        const QUrl url = request.requestedUrl();
        // An empty window (about:blank, or about:blank#blocked for a popup without a click) is nothing
        // to show, and loading it would cut off the form that the page is sending.
        if (url.isEmpty() || url.scheme() == QLatin1StringView("about")) return;
        QMetaObject::invokeMethod(this, [this, url] { guarded([&] { Navigate(url.toString()); }); }, Qt::QueuedConnection);
    });
    connect(page_, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
        QWebEngineCertificateError answer = error;
        const QString address = error.url().toString();
        if (!error.isOverridable()) {
            answer.rejectCertificate();
            refused(error.url(), QStringLiteral("сертификат сайта не прошел проверку"));
            return;
        }
        answer.defer();
        if (withDialog([&] { return questions_->acceptCertificate(address, error.description()); })) {
            answer.acceptCertificate();
        } else {
            answer.rejectCertificate();
            refused(error.url(), QStringLiteral("сертификат сайта не принят"));
        }
    });
    const auto authenticate = [this](const QUrl& url, QAuthenticator* authenticator, const QString& realm) {
        QString user = authenticator->user(), password;
        if (withDialog([&] { return questions_->login(url.toString(), realm, user, password); })) {
            authenticator->setUser(user);
            authenticator->setPassword(password);
            return;
        }
        *authenticator = QAuthenticator();  // no login: the engine shows its refusal
        refused(url, QStringLiteral("сайт требует входа"));
    };
    connect(page_, &QWebEnginePage::authenticationRequired, this, [authenticate](const QUrl& url, QAuthenticator* a) {
        authenticate(url, a, a->realm());
    });
    connect(page_, &QWebEnginePage::proxyAuthenticationRequired, this,
            [authenticate](const QUrl& url, QAuthenticator* a, const QString& proxy) { authenticate(url, a, proxy); });
    connect(page_->profile(), &QWebEngineProfile::downloadRequested, this, &WebBrowser::onDownload);
    connect(page_, &QWebEnginePage::printRequested, this, [this] {
        if (!withDialog([&] { return questions_->print(LocationURL()); })) return;
        auto printer = std::make_unique<QPrinter>();
        QPrintDialog dialog(printer.get(), this);
        if (dialog.exec() == QDialog::Accepted) PrintTo(std::move(printer));
    });
}

void WebBrowser::PrintTo(std::unique_ptr<QPrinter> printer) {
    // The engine prints after this returns: the printer lives until it has finished.
    QPrinter* target = printer.release();
    connect(this, &QWebEngineView::printFinished, this, [target](bool) { delete target; }, Qt::SingleShotConnection);
    print(target);
}

WebBrowser::~WebBrowser() {
    // The page outlives this object's members: none of its signals may reach them.
    disconnect(page_, nullptr, this, nullptr);
    disconnect(page_->profile(), nullptr, this, nullptr);
}

Page& WebBrowser::document() { return *document_; }

void WebBrowser::setCallTimeout(int ms) { document_->timeoutMs = ms; }

void WebBrowser::setQuestions(PageQuestions* questions) { questions_ = questions ? questions : ownQuestions_.get(); }

qint64 WebBrowser::pageDialogTime() const { return dialogTime_ + (dialogDepth_ > 0 ? clock_.elapsed() - dialogOpenedAt_ : 0); }

void WebBrowser::refused(const QUrl& url, const QString& reason) {
    // A refused picture or frame of another site is no refusal of the page itself.
    if (url.host() != QUrl(tracker_.address()).host()) return;
    const int navigation = tracker_.current();
    deliver([this, navigation, reason] { emit PageRefused(navigation, reason); }, navigation);
}

void WebBrowser::onLoading(const QWebEngineLoadingInfo& info) {
    const QString address = info.url().toString();
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        tracker_.loadStarted(address);
        deliver([this] { emit DownloadBegin(); });
        return;
    }
    const NavigationTracker::End how = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? NavigationTracker::End::Succeeded
                                       : info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ? NavigationTracker::End::Stopped
                                                                                                   : NavigationTracker::End::Failed;
    // A navigation away from the scriptless file that did not take its place leaves that file's
    // document showing: it goes back to running without scripts.
    if (how != NavigationTracker::End::Succeeded) settingsForCommitted(url());
    const int navigation = tracker_.loadEnded(address, how);
    loadDeferred();  // the load stopped for a navigation of the program has ended: that one starts now
    if (navigation) completions(navigation);
}

void WebBrowser::onDownload(QWebEngineDownloadRequest* download) {
    if (download->page() != page_) return;  // the profile is shared: another page's download
    const int navigation = tracker_.turnedIntoDownload();
    if (navigation) completions(navigation);
    const QString path = withDialog([&] { return questions_->downloadTo(download->url().toString(), download->suggestedFileName()); });
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo file(path);
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    download->accept();
}

void WebBrowser::completions(int navigation) {
    // Both completions come when the navigation's loading has ended: the address can change
    // before a form's request has even been sent, so an earlier first completion could let the
    // posting run move on and cancel the posting.
    for (int stage = 0; stage < 2; ++stage) deliver([this, navigation] { emit DownloadComplete(navigation); }, navigation);
}

void WebBrowser::deliver(std::function<void()> event, int navigation) {
    // Never from inside the engine's own callback: a handler that calls the page waits in an
    // event loop, and the engine cannot go on while one of its callbacks is still running.
    held_.enqueue({std::move(event), navigation});
    postFlush();
}

void WebBrowser::postFlush() {
    if (holdDepth_ > 0 || held_.isEmpty() || flushPosted_) return;
    flushPosted_ = true;
    QMetaObject::invokeMethod(this, &WebBrowser::flush, Qt::QueuedConnection);
}

void WebBrowser::flush() {
    flushPosted_ = false;
    while (holdDepth_ == 0 && !held_.isEmpty()) {
        Held next = held_.dequeue();
        if (next.navigation && tracker_.replaced(next.navigation)) continue;  // a newer navigation took its place
        holdEvents();  // one event at a time: what arrives during a handler waits for its end
        guarded(next.event);
        releaseEvents();
    }
}

void WebBrowser::holdEvents() { ++holdDepth_; }

void WebBrowser::releaseEvents() {
    --holdDepth_;
    postFlush();  // delivered from the event loop, after the code that held them has returned
}

void WebBrowser::Navigate(const QString& address) {
    if (text::IsBlank(address)) return;  // an empty address opens nothing
    const QString typed = text::Trim(address);
    // An address with its scheme is taken as written; anything else as a person would type it.
    QUrl url = typed.contains(QLatin1StringView("://")) ? QUrl(typed, QUrl::TolerantMode) : QUrl::fromUserInput(typed);
    // An address the engine cannot open (a blank in the host, another scheme) opens a blank page:
    // a failed navigation, which still ends with its completions.
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                        QStringLiteral("about")};
    if (!url.isValid() || url.host().contains(u' ') || !schemes.contains(url.scheme().toLower()))
        url = QUrl(QStringLiteral("about:blank"));
    // A load that still runs is stopped first; the new one starts when it has ended, so that the
    // old load's last events cannot be taken for the new one's.
    // While one waits for a stopped load's end, this address replaces it.
    const bool waiting = !deferredLoad_.isEmpty();
    const bool stopFirst = !waiting && tracker_.loading() && !tracker_.programPending();
    tracker_.programNavigation(url.toString());
    if (!waiting && !stopFirst) {
        load(url);
        return;
    }
    deferredLoad_ = url;
    if (stopFirst) {
        deferredLoadTimer_->start(1000);
        stop();
    }
}

void WebBrowser::setScriptlessFile(const QString& path) { scriptlessFile_ = QDir::cleanPath(path); }

bool WebBrowser::isScriptlessFile(const QUrl& url) const {
    return !scriptlessFile_.isEmpty() && url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == scriptlessFile_;
}

void WebBrowser::settingsForTarget(const QUrl& url) {
    // Decided before the target's document exists. Reading local files comes back only once
    // another document has taken the place of the scriptless one (settingsForCommitted): until
    // then the old document still shows, with its scripts able to run.
    QWebEngineSettings* s = page_->settings();
    const bool scriptless = isScriptlessFile(url);
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, !scriptless);
    if (scriptless) s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
}

void WebBrowser::settingsForCommitted(const QUrl& url) {
    QWebEngineSettings* s = page_->settings();
    if (isScriptlessFile(url)) {
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    } else {
        s->resetAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls);
    }
}

void WebBrowser::loadDeferred() {
    deferredLoadTimer_->stop();
    const QUrl url = std::exchange(deferredLoad_, QUrl());
    if (!url.isEmpty()) load(url);
}
void WebBrowser::GoBack() { back(); }
void WebBrowser::GoForward() { forward(); }
void WebBrowser::Stop() { stop(); }
QString WebBrowser::LocationURL() const { return url().toString(); }

bool WebBrowser::ownDrag(const QDropEvent* e) const { return fieldDrag_ && fieldDrag_->accepts(e->mimeData()); }

void WebBrowser::dragEnterEvent(QDragEnterEvent* e) {
    if (!ownDrag(e)) return QWebEngineView::dragEnterEvent(e);
    e->acceptProposedAction();
}

void WebBrowser::dragMoveEvent(QDragMoveEvent* e) {
    // Whether the element under the pointer takes the name is asked at the drop: a page call at
    // every move of the pointer would stall the drag.
    if (!ownDrag(e)) return QWebEngineView::dragMoveEvent(e);
    e->acceptProposedAction();
}

void WebBrowser::dropEvent(QDropEvent* e) {
    if (!ownDrag(e)) return QWebEngineView::dropEvent(e);
    e->acceptProposedAction();
    const QPointF point = e->position() / zoomFactor();
    guarded([&] { fieldDrag_->dropOnPage(document(), point); });
}

int WebBrowser::ReadyState() {
    if (url().isEmpty()) return 0;
    try {
        return document_->ReadyState();
    } catch (const AppError&) {
        return 0;
    }
}

#include "WebBrowser.h"

#include "core/AppError.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// ---- the page, reporting every navigation before it starts ----

class WebBrowser::EnginePage : public QWebEnginePage {
public:
    EnginePage(WebBrowser* browser) : QWebEnginePage(browser), browser_(browser) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        Q_UNUSED(type);
        Q_UNUSED(isMainFrame);
        const QString address = url.toString();
        browser_->deliver([this, address] { emit browser_->BeforeNavigate2(address); });
        return true;
    }

private:
    WebBrowser* browser_;
};

// ---- the document: small script functions of ours, run in an isolated world ----

namespace {

// Wraps a script body so that it always answers: {ok: true, v: ...} or {ok: false, err: ...}.
QString wrapped(const QString& body) {
    return QStringLiteral("(function(){ 'use strict';"
                          " var G = function(proto, name) { return Object.getOwnPropertyDescriptor(proto, name).get; };"
                          " var S = function(v) { return v === undefined || v === null ? '' : String(v); };"
                          " try { %1 } catch (e) { return {ok: false, err: String(e)}; } })()")
        .arg(body);
}

// The walks over the controls, defined once in each document's isolated world (a call then
// sends only its arguments, not the code). Each walks a snapshot of the controls; writes,
// checks and file boxes visit only the form controls bearing the name (the document's own
// index of names), the click walk visits every control of every form in document order.
// Writes keep their count when an error stops them; the click walk raises it.
QString walkLibrary() {
    return QStringLiteral(
        "var len = G(HTMLCollection.prototype, 'length'), item = HTMLCollection.prototype.item;"
        "var elements = G(HTMLFormElement.prototype, 'elements');"
        "var nlen = G(NodeList.prototype, 'length'), nitem = NodeList.prototype.item;"
        "var fire = function(el) { el.dispatchEvent(new Event('input', {bubbles: true}));"
        "                          el.dispatchEvent(new Event('change', {bubbles: true})); };"
        "var lower = function(t) { return t.replace(/[A-Z]/g, function(c) { return c.toLowerCase(); }); };"
        "var actions = {"
        " write: function(el, name, a) { if (S(el.name) !== name) return false; el.value = a[0]; fire(el); return true; },"
        " radio: function(el, name, a) { if (S(el.name) !== name || S(el.value) !== a[0]) return false;"
        "                                el.checked = true; fire(el); return true; },"
        " file: function(el, name, a) { if (S(el.name) !== name || S(el.type) !== 'file') return false;"
        "   var raw = atob(a[0]), data = new Uint8Array(raw.length);"
        "   for (var k = 0; k < raw.length; k++) data[k] = raw.charCodeAt(k);"
        "   var box = new DataTransfer(); box.items.add(new File([data], a[1], {type: a[2]}));"
        "   el.files = box.files; fire(el); return true; },"
        " click: function(el, name) { if (S(el.name) !== name && !(lower(S(el.type)) === 'submit' && lower(S(el.value)) === name))"
        "   return false; HTMLElement.prototype.click.call(el); return true; }"
        "};"
        "globalThis.__adcasterWalk = function(kind, name, a) {"
        " var nf = len.call(Document.prototype.getElementsByTagName.call(document, 'FORM')), n = 0, all = [];"
        " if (nf === 0) return {ok: true, forms: 0, done: 0};"
        " if (kind === 'click') {"
        "  var forms = G(Document.prototype, 'forms').call(document);"
        "  for (var i = 0, f = len.call(forms); i < f; i++) {"
        "   var controls = elements.call(item.call(forms, i));"
        "   for (var j = 0, c = len.call(controls); j < c; j++) all.push(item.call(controls, j));"
        "  }"
        " } else {"
        "  var named = Document.prototype.getElementsByName.call(document, name);"
        "  for (var i = 0, c = nlen.call(named); i < c; i++) { var x = nitem.call(named, i); if (x.form) all.push(x); }"
        " }"
        " try { for (var k = 0; k < all.length; k++) if (actions[kind](all[k], name, a)) n++; }"
        " catch (e) { if (kind === 'click') throw e; return {ok: true, forms: nf, done: n, err: String(e)}; }"
        " return {ok: true, forms: nf, done: n};"
        "};"
        "return {ok: true};");
}

}  // namespace

class WebBrowser::EngineDocument : public Page {
public:
    EngineDocument(WebBrowser* browser) : browser_(browser) {}
    int timeoutMs = 10000;

    int FormCount() override {
        const QVariantMap r = call(QStringLiteral(
            "var forms = Document.prototype.getElementsByTagName.call(document, 'FORM');"
            "return {ok: true, v: G(HTMLCollection.prototype, 'length').call(forms)};"));
        return r.value(QStringLiteral("v")).toInt();
    }

    FormControls Controls() override {
        // Forms and controls are read through the prototypes' own getters, so a control named
        // "length" or "elements", or a form named "forms", cannot hide anything.
        const QVariantMap r = call(QStringLiteral(
            "var rows = [];"
            "try {"
            " var len = G(HTMLCollection.prototype, 'length'), item = HTMLCollection.prototype.item;"
            " var elements = G(HTMLFormElement.prototype, 'elements');"
            " var forms = G(Document.prototype, 'forms').call(document);"
            " for (var i = 0, nf = len.call(forms); i < nf; i++) {"
            "  var controls = elements.call(item.call(forms, i));"
            "  for (var j = 0, nc = len.call(controls); j < nc; j++) {"
            "   var el = item.call(controls, j), row = [];"
            "   rows.push(row);"
            "   row.push(S(el.name)); row.push(S(el.type)); row.push(S(el.tagName));"
            "   row.push(S(el.value)); row.push(S(el.innerHTML));"
            "  }"
            " }"
            " return {ok: true, rows: rows};"
            "} catch (e) { return {ok: true, rows: rows, partial: String(e)}; }"));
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

    QString MarkupText() override {
        QString markup;
        wait([&](const std::function<void()>& done) {
            browser_->page()->toHtml([&markup, done](const QString& html) {
                markup = html;
                done();
            });
        });
        return markup;
    }

    int ReadyState() override {
        const QVariantMap r = call(QStringLiteral("return {ok: true, v: S(G(Document.prototype, 'readyState').call(document))};"));
        const QString state = r.value(QStringLiteral("v")).toString();
        if (state == QLatin1StringView("complete")) return 4;
        if (state == QLatin1StringView("interactive")) return 3;
        if (state == QLatin1StringView("loading")) return 1;
        return 0;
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
    PageWalk walk(const QString& kind, const QString& name, const QStringList& arguments) {
        QStringList literals;
        for (const QString& a : arguments) literals << jsString(a);
        const QString body = QStringLiteral("if (typeof globalThis.__adcasterWalk !== 'function') return {ok: false, missing: true};"
                                            "return globalThis.__adcasterWalk(%1, %2, [%3]);")
                                 .arg(jsString(kind), jsString(name), literals.join(u','));
        QVariantMap r = call(body, true);
        if (r.value(QStringLiteral("missing")).toBool()) {
            call(walkLibrary());
            r = call(body);
        }
        return {r.value(QStringLiteral("forms")).toInt(), r.value(QStringLiteral("done")).toInt(), r.value(QStringLiteral("err")).toString()};
    }

    void setBodyStyle(const QString& property, const QString& value) {
        call(QStringLiteral("var b = G(Document.prototype, 'body').call(document);"
                            "if (b) G(HTMLElement.prototype, 'style').call(b)[%1] = %2;"
                            "return {ok: true};")
                 .arg(jsString(property), jsString(value)));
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
    // limit passes. Browser events that arrive meanwhile are held and delivered afterwards.
    // A call made while a document is being committed can be lost by the engine; when the load
    // ends before the answer came, the call is made once more, on the finished document.
    void wait(const std::function<void(const std::function<void()>&)>& start) {
        struct State {
            QEventLoop loop;
            bool done = false;
            bool loadEnded = false;
        };
        browser_->holdEvents();
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        for (int attempt = 0; attempt < 2 && !done; ++attempt) {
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
                QTimer::singleShot(std::max<qint64>(1, timeoutMs - clock.elapsed()), &state->loop, [s = state.get()] { s->loop.quit(); });
                state->loop.exec(QEventLoop::ExcludeUserInputEvents);
                QObject::disconnect(ended);
                if (!state->done && state->loadEnded) graceForLateAnswer(state);
            }
            done = state->done;
            if (!done && !state->loadEnded) break;  // the time limit passed
        }
        browser_->releaseEvents();
        if (!done)
            throw AppError(QStringLiteral("The browser raised an error: the page did not answer within %1 s").arg(timeoutMs / 1000));
    }

    template <class S>
    static void graceForLateAnswer(const std::shared_ptr<S>& state) {
        // A short grace for an answer that was on its way when the load ended.
        QTimer::singleShot(50, &state->loop, [s = state.get()] { s->loop.quit(); });
        state->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // `mayBeMissing`: an answer that says the walks are not defined yet is returned, not raised.
    QVariantMap call(const QString& body, bool mayBeMissing = false) {
        QVariantMap answer;
        auto holder = std::make_shared<QVariant>();
        wait([&, holder](const std::function<void()>& done) {
            browser_->page()->runJavaScript(wrapped(body), QWebEngineScript::ApplicationWorld,
                                            [holder, done](const QVariant& v) {
                                                *holder = v;
                                                done();
                                            });
        });
        answer = holder->toMap();
        if (mayBeMissing && answer.value(QStringLiteral("missing")).toBool()) return answer;
        if (!answer.value(QStringLiteral("ok")).toBool())
            throw AppError(QStringLiteral("The browser raised an error: %1")
                               .arg(answer.value(QStringLiteral("err"), QStringLiteral("no answer from the page")).toString()));
        return answer;
    }

    WebBrowser* browser_;
};

// ---- the view ----

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    page_ = new EnginePage(this);
    setPage(page_);
    document_ = std::make_unique<EngineDocument>(this);
    // The walks are in place before any script of the page runs; a document that came without
    // them (an error page, say) gets them on first use.
    QWebEngineScript walks;
    walks.setName(QStringLiteral("adcaster-walks"));
    walks.setSourceCode(wrapped(walkLibrary()));
    walks.setWorldId(QWebEngineScript::ApplicationWorld);
    walks.setInjectionPoint(QWebEngineScript::DocumentCreation);
    walks.setRunsOnSubFrames(false);
    page_->scripts().insert(walks);
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoading);
    connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // The main document of the newest navigation is committed.
        const int nav = navigation_;
        const QString address = url.toString();
        navigationUrl_ = address;  // a redirection moves the navigation to its new address
        deliver([this, address] { emit NavigateComplete2(address); }, nav);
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
}

WebBrowser::~WebBrowser() = default;

Page& WebBrowser::document() { return *document_; }

void WebBrowser::setCallTimeout(int ms) { document_->timeoutMs = ms; }

void WebBrowser::onLoading(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (!ownNavigationPending_) {
            ++navigation_;  // a navigation the page started itself (a form, a link, a script)
            completionsSent_ = 0;
        }
        ownNavigationPending_ = false;
        navigationUrl_ = info.url().toString();
        busy_ = true;
        deliver([this] { emit DownloadBegin(); });
        return;
    }
    // Finished, failed or stopped. A load that a newer navigation replaced reports the old
    // address: its completion is not the newest navigation's.
    const bool newest =
        info.url().toString() == navigationUrl_ || info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (!newest) return;
    busy_ = false;
    // Both completions of the navigation come when its loading has ended: the address can change
    // before a form's request has even been sent, so an earlier first completion could let the
    // posting run move on and cancel the posting.
    const int nav = navigation_;
    completion(nav, 1);
    completion(nav, 2);
}

void WebBrowser::completion(int navigation, int stage) {
    if (navigation != navigation_ || completionsSent_ >= stage) return;
    completionsSent_ = stage;
    deliver([this] { emit DownloadComplete(); }, navigation);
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
        if (next.navigation && next.navigation != navigation_) continue;  // replaced by a newer navigation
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
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty()) return;  // an empty address opens nothing
    // The new navigation counts from now: completions of the old one still waiting in the queue
    // are dropped, and cannot be taken for the new page's.
    ++navigation_;
    completionsSent_ = 0;
    navigationUrl_ = url.toString();
    ownNavigationPending_ = true;
    load(url);
}
void WebBrowser::GoBack() { back(); }
void WebBrowser::GoForward() { forward(); }
void WebBrowser::Stop() { stop(); }
QString WebBrowser::LocationURL() const { return url().toString(); }

int WebBrowser::ReadyState() {
    if (url().isEmpty()) return 0;
    try {
        return document_->ReadyState();
    } catch (const AppError&) {
        return 0;
    }
}

/*
 * Serves a board site over HTTP with cpp-httplib on 127.0.0.1. The constructor registers every
 * route, start() binds and runs the listener on its own thread, and stop() wakes any held request
 * before stopping the server and joining that thread. Board pages are built by boardForm() from
 * the slug in the path. A POST to a slug that has a form is echoed back and stored through
 * accept(), and ads() and adsJson() read the stored list. The ads list and the stop flag are
 * shared with the server thread and guarded by one mutex. The /fault routes act as broken servers:
 * a dropped connection, an error 500, a redirect loop, no answer, and a page that reloads itself.
 */
#include "DemoSite.h"

#include "DemoBoards.h"
#include "core/Cp1251.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <chrono>

namespace {

// Replaces the five HTML-special characters with entities and copies every other byte as it is, so
// UTF-8 text passes through unchanged; "a<b & c" becomes "a&lt;b &amp; c".
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The title goes unescaped into both <title> and <h1>, so callers pass fixed text. head is
// inserted inside <head>, and charset only labels the page; the bytes stay UTF-8 unless the caller
// re-encodes them.
std::string page(const std::string& title, const std::string& body, const std::string& head = {},
                  const std::string& charset = "utf-8") {
    return "<!DOCTYPE html><html><head><meta charset=\"" + charset + "\"><title>" + title + "</title>" + head +
           "<style>body{font-family:sans-serif;margin:2em} label{display:block;margin:.4em 0}"
           " textarea{width:30em;height:5em}</style></head><body><h1>" +
           title + "</h1>" + body + "<p><a href=\"/\">Все доски</a> · <a href=\"/ads\">Принятые объявления</a></p></body></html>";
}

const char* const kHtml = "text/html; charset=utf-8";

// Also used for known routes whose slug has no form, so an unknown board and a missing page look
// the same.
void notFound(httplib::Response& res) {
    res.status = 404;
    res.set_content(page("Нет такой доски", "<p>Страница не найдена.</p>"), kHtml);
}

// The posting form of each board shape; the action is the board's own address.
std::string boardForm(const std::string& slug) {
    // The form posts back to its own /board/<slug>, which the POST route serves only while
    // boardForm() still returns a form for that slug.
    const std::string open = "<form method=\"post\" action=\"/board/" + slug + "\">";
    const std::string titleAndText = "<label>Заголовок <input name=\"title\" size=\"60\"></label>"
                                     "<label>Текст <textarea name=\"text\"></textarea></label>";
    // The control names here are the values in the city entry of the boards table; the select's
    // first option has an empty value, and the radio group sends whichever kind is chosen.
    if (slug == "city")
        return open + titleAndText +
               "<label>Город <select name=\"city\"><option value=\"\">— выберите —</option>"
               "<option value=\"spb\">Санкт-Петербург</option><option value=\"mo\">Московская область</option>"
               "<option value=\"msk\">Москва</option><option value=\"nn\">Нижний Новгород</option></select></label>"
               "<p>Вид объявления: <label><input type=\"radio\" name=\"kind\" value=\"Куплю\">Куплю</label>"
               "<label><input type=\"radio\" name=\"kind\" value=\"Продам\">Продам</label>"
               "<label><input type=\"radio\" name=\"kind\" value=\"Обмен\">Обмен</label></p>"
               "<label>Логин <input name=\"login\"></label><label>Телефон <input name=\"phone\"></label>"
               "<label>E-mail <input type=\"email\" name=\"email\"></label>"
               "<input type=\"submit\" name=\"send\" value=\"Подать объявление\"></form>";
    // The submit input has no name, so clicking it adds no submit field to the posted data.
    if (slug == "login")
        return open +
               "<label>Логин <input name=\"user\"></label><label>Пароль <input type=\"password\" name=\"pass\"></label>"
               "<label>Тема <input name=\"subject\"></label><label>Сообщение <textarea name=\"message\"></textarea></label>"
               "<input type=\"submit\" value=\"Post ad\"></form>";
    // An input of type button does not submit by itself; its onclick calls form.submit(), which
    // sends the form without the button's name and value.
    if (slug == "button")
        return open +
               "<label>Заголовок <input name=\"zagolovok\"></label><label>Описание <textarea name=\"opisanie\"></textarea></label>"
               "<label>Цена <input name=\"cena\"></label>"
               "<input type=\"button\" name=\"go\" value=\"Разместить\" onclick=\"this.form.submit()\"></form>";
    // The option values are Cyrillic, and a browser sends them in the page's code page, which is
    // why the POST handler decodes this board's fields.
    if (slug == "cp1251")
        return open +
               "<label>Заголовок <input name=\"title\"></label><label>Текст <textarea name=\"body\"></textarea></label>"
               "<label>Город <select name=\"gorod\"><option value=\"Казань\">Казань</option><option value=\"Москва\">Москва</option>"
               "<option value=\"Тула\">Тула</option>"
               "</select></label><label>Имя <input name=\"name\"></label>"
               "<input type=\"submit\" name=\"ok\" value=\"Готово\"></form>";
    // The search form comes first and sends GET to /ads, so a tool has to pick the second form,
    // the one that posts to the board.
    if (slug == "twoforms")
        return "<form method=\"get\" action=\"/ads\"><label>Поиск <input name=\"q\"></label>"
               "<input type=\"submit\" name=\"find\" value=\"Найти\"></form><hr>" +
               open + titleAndText +
               "<label>Рубрика <select name=\"category\"><option value=\"1\">Авто</option>"
               "<option value=\"2\">Спорт и отдых</option><option value=\"3\">Недвижимость</option></select></label>"
               "<input type=\"submit\" name=\"send\" value=\"Отправить\"></form>";
    // Pages shaped as real boards often are.
    const std::string send = "<input type=\"submit\" name=\"send\" value=\"Отправить\"></form>";
    // The script runs while the page is parsed, before the form exists; the alerts variant opens a
    // hundred boxes one after another.
    if (slug == "alert") return "<script>alert('Добро пожаловать на доску!')</script>" + open + titleAndText + send;
    if (slug == "alerts") return "<script>for (var i = 1; i <= 100; i++) alert('Сообщение ' + i)</script>" + open + titleAndText + send;
    // The form is sent only when the confirm box is accepted.
    if (slug == "confirm")
        return "<form method=\"post\" action=\"/board/confirm\" onsubmit=\"return confirm('Отправить объявление?')\">" + titleAndText + send;
    // The prompt's answer, 812 by default, is written into the hidden code field just before
    // sending, so the stored ad includes it.
    if (slug == "prompt")
        return "<form method=\"post\" action=\"/board/prompt\" onsubmit=\"this.code.value = prompt('Код города?', '812')\">" +
               titleAndText + "<input type=\"hidden\" name=\"code\">" + send;
    // The answer page opens in a new window; winopen below opens a named popup and points the
    // form's target at it.
    if (slug == "blank") return "<form method=\"post\" action=\"/board/blank\" target=\"_blank\">" + titleAndText + send;
    if (slug == "winopen")
        return "<form method=\"post\" action=\"/board/winopen\" onsubmit=\"window.open('', 'answer', 'width=400'); this.target = 'answer'\">" +
               titleAndText + send;
    // Both share the plain form; the GET route adds the refresh or the timer that moves the page
    // on.
    if (slug == "refresh" || slug == "timed") return open + titleAndText + send;
    // A submit <button> with no name, and with newlines around its text.
    if (slug == "buttontext") return open + titleAndText + "<button type=\"submit\">\n  Войти\n</button></form>";
    // An image input with alt text in place of a value.
    if (slug == "image")
        return open + titleAndText +
               "<input type=\"image\" alt=\"Отправить\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></form>";
    // The options have no value attributes, so each one sends its own text.
    if (slug == "novalue")
        return open + titleAndText + "<label>Город <select name=\"city\"><option>Санкт-Петербург<option>Москва<option>Новосибирск</select></label>" + send;
    // The script cancels the normal submission and posts the form data with fetch, so no new page
    // loads; only the paragraph text changes when the post completes.
    if (slug == "scriptpost")
        return "<form id=\"f\" method=\"post\" action=\"/board/scriptpost\">" + titleAndText + send +
               "<p id=\"done\"></p><script>document.getElementById('f').addEventListener('submit', function (e) {"
               " e.preventDefault();"
               " fetch('/board/scriptpost', {method: 'POST', body: new URLSearchParams(new FormData(this))})"
               "  .then(function () { document.getElementById('done').textContent = 'Спасибо, объявление принято.'; });"
               "});</script>";
    if (slug == "manual") return open + titleAndText + "<input type=\"submit\" name=\"send\" value=\"Отправить\"></form>";
    // The text and title controls are there, but there is no submit control.
    if (slug == "nosubmit") return open + titleAndText + "<p>Объявления принимаются по телефону.</p></form>";
    // An empty result means "no such board" to both board routes, which is the case for gone and
    // for every fault slug.
    return {};
}

}  // namespace

// Routes are registered before start(), so the server is complete once it begins listening.
DemoSite::DemoSite() : server_(std::make_unique<httplib::Server>()) { routes(); }

// Stopping here joins the server thread before server_ is destroyed.
DemoSite::~DemoSite() { stop(); }

// Idle connections close after one second, and request bodies are capped at 1 MiB. Port 0 lets
// bind_to_any_port choose a free port and return it, while a fixed port either binds or gives -1.
int DemoSite::start(int port) {
    server_->set_keep_alive_timeout(1);
    server_->set_payload_max_length(1 << 20);  // an advertisement, not an upload
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    // Any failed bind leaves port_ at -1 and returns -1, and no thread is started.
    if (port_ <= 0) return port_ = -1;
    // listen_after_bind blocks on the new thread until server_->stop() is called.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return port_;
}

// The flag is set under the lock and waiters are woken first, so a request held by /fault/silent
// ends instead of running for up to ten minutes. A second call finds the thread no longer joinable
// and skips stopping the server.
void DemoSite::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

// Returns a copy taken under the lock, so callers read the list while handlers go on appending.
std::vector<PostedAd> DemoSite::ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

// Works from the copy that ads() returns, writing each ad as an object with its board slug and a
// fields object, as indented JSON.
std::string DemoSite::adsJson() const {
    QJsonArray list;
    for (const PostedAd& ad : ads()) {
        QJsonObject fields;
        for (const auto& [name, value] : ad.fields) fields[QString::fromStdString(name)] = QString::fromStdString(value);
        list.append(QJsonObject{{QStringLiteral("board"), QString::fromStdString(ad.board)}, {QStringLiteral("fields"), fields}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
}

void DemoSite::accept(const std::string& board, std::map<std::string, std::string> fields) {
    std::lock_guard lock(mutex_);
    ads_.push_back({board, std::move(fields)});
}

void DemoSite::routes() {
    httplib::Server& s = *server_;

    // Lists the demo, real-world and fault boards in that order; fault boards link to /fault/ and
    // the rest to /board/. Titles are escaped, and boards with no page of their own are left out.
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        std::string list = "<ul>";
        for (const auto* set : {&DemoBoards(), &RealWorldBoards(), &FaultBoards()})
            for (const DemoBoard& b : *set) {
                if (b.slug.empty() || b.slug == "long") continue;  // boards of the list, not pages
                const std::string at = (b.fault ? "/fault/" : "/board/") + b.slug;
                list += "<li><a href=\"" + at + "\">" + escaped(b.title) + "</a></li>";
            }
        res.set_content(page("Демо-доски объявлений", list + "</ul>"), kHtml);
    });

    // The slug pattern allows only lowercase Latin letters and digits; a slug that matches but has
    // no form gets the 404 page.
    s.Get(R"(/board/([a-z0-9]+))", [](const httplib::Request& req, httplib::Response& res) {
        const std::string slug = req.matches[1];
        const std::string form = boardForm(slug);
        if (form.empty()) return notFound(res);
        // The whole page is built in UTF-8 and then encoded to code page 1251, so the bytes agree
        // with the declared charset.
        if (slug == "cp1251") {
            const QByteArray bytes = cp1251::encode(QString::fromStdString(page("Доска объявлений (1251)", form, {}, "windows-1251")));
            res.set_content(bytes.toStdString(), "text/html; charset=windows-1251");
            return;
        }
        // Pages that move on by themselves before anything is sent: by a refresh, or by a script's timer.
        std::string head;
        // The first visit without step gets a zero-second refresh to ?step=form, and that second
        // visit carries the parameter and gets no refresh; timed works the same way with moved and
        // a zero-delay timer. Both visits show the form.
        if (slug == "refresh" && !req.has_param("step")) head = "<meta http-equiv=\"refresh\" content=\"0;url=/board/refresh?step=form\">";
        if (slug == "timed" && !req.has_param("moved"))
            head = "<script>setTimeout(function () { location.href = '/board/timed?moved=1'; }, 0);</script>";
        res.set_content(page("Подать объявление", form, head), kHtml);
    });

    // Copies every request parameter into a map, where a repeated name keeps the value seen last.
    // The fields are echoed as an escaped table and then moved into the stored ads.
    const auto posted = [this](const std::string& slug, const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> fields;
        for (const auto& [name, value] : req.params) {
            // The 1251 board's form is sent in its page's code page.
            fields[name] = slug == "cp1251" ? cp1251::decode(QByteArray::fromStdString(value)).toStdString() : value;
        }
        std::string rows;
        for (const auto& [name, value] : fields) rows += "<tr><th>" + escaped(name) + "</th><td>" + escaped(value) + "</td></tr>";
        accept(slug, std::move(fields));
        res.set_content(page("Объявление принято", "<table>" + rows + "</table>"), kHtml);
    };
    // A POST to a slug without a form gets a 404, and nothing is stored.
    s.Post(R"(/board/([a-z0-9]+))", [posted](const httplib::Request& req, httplib::Response& res) {
        const std::string slug = req.matches[1];
        if (boardForm(slug).empty()) return notFound(res);
        posted(slug, req, res);
    });

    // The same ads as /ads.json, as an ordered HTML list with escaped names and values.
    s.Get("/ads", [this](const httplib::Request&, httplib::Response& res) {
        std::string list = "<ol>";
        for (const PostedAd& ad : ads()) {
            list += "<li><b>" + escaped(ad.board) + "</b>:";
            for (const auto& [name, value] : ad.fields) list += " " + escaped(name) + "=«" + escaped(value) + "»";
            list += "</li>";
        }
        res.set_content(page("Принятые объявления", list + "</ol>"), kHtml);
    });
    s.Get("/ads.json", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(adsJson(), "application/json; charset=utf-8");
    });

    // ---- servers that misbehave ----
    s.Get("/fault/close", [](const httplib::Request&, httplib::Response& res) {
        // The headers promise a page, then the connection is closed.
        res.set_content_provider(4096, kHtml, [](size_t, size_t, httplib::DataSink&) { return false; });
    });
    // A real 500 status, with an ordinary page as its body.
    s.Get("/fault/500", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(page("Ошибка сервера", "<p>Внутренняя ошибка.</p>"), kHtml);
    });
    // Each answer redirects to the same address, so a client that follows redirects never reaches
    // a page.
    s.Get("/fault/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/fault/loop"); });
    // Holds the request until stop() sets the flag or ten minutes pass, then answers 503; the wait
    // releases the mutex while it sleeps, so ads can still be stored and read.
    s.Get("/fault/silent", [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        stopping_.wait_for(lock, std::chrono::minutes(10), [this] { return stopped_; });
        res.status = 503;
    });
    // The form posts to /fault/reload, not to /board/, so the POST route below handles it.
    const std::string reloadForm = "<form method=\"post\" action=\"/fault/reload\"><label>Заголовок <input name=\"title\"></label>"
                                   "<label>Текст <textarea name=\"text\"></textarea></label>"
                                   "<input type=\"submit\" name=\"send\" value=\"Отправить\"></form>";
    // A one-second refresh reloads the page, which clears anything typed into the form.
    s.Get("/fault/reload", [reloadForm](const httplib::Request&, httplib::Response& res) {
        res.set_content(page("Доска, которая обновляется", reloadForm, "<meta http-equiv=\"refresh\" content=\"1\">"), kHtml);
    });
    // Accepted ads from this page are stored under the slug "reload".
    s.Post("/fault/reload", [posted](const httplib::Request& req, httplib::Response& res) { posted("reload", req, res); });
}

// The field list of a page with 2,000 controls in 10 forms: one round trip for the whole list
// (the program's way) beside one round trip per property (the naive way).
#include "pageform/FieldList.h"
#include "BenchBrowser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWebEngineScript>

#include <cstdio>

namespace {

// Runs one script in the application world and blocks in a local event loop until the callback
// delivers its value, so each call is one round trip. User input events are held back while it
// waits.
QVariant naiveCall(QWebEnginePage* page, const QString& script) {
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareOffscreenBrowser();
    QApplication app(argc, argv);

    QString html = QStringLiteral("<html><body>");
    for (int f = 0; f < 10; ++f) {
        html += QStringLiteral("<form name='f%1'>").arg(f);
        for (int c = 0; c < 200; ++c) {
            // Every twentieth control is a select, which gives 10 selects and 190 inputs per form,
            // 2,000 in all.
            if (c % 20 == 0) html += QStringLiteral("<select name='s%1_%2'><option>a</option><option>b</option></select>").arg(f).arg(c);
            else html += QStringLiteral("<input name='c%1_%2' value='v%2'>").arg(f).arg(c);
        }
        html += QStringLiteral("</form>");
    }
    html += QStringLiteral("</body></html>");

    WebBrowser browser;
    LoadPage(browser, html);

    QElapsedTimer timer;
    timer.start();
    // One call reads the whole list. If rows is empty, the printed count is 0 and the exit code is
    // 1.
    const auto rows = ReadFormFields(browser.document());
    const double ours = timer.nsecsElapsed() / 1e6;

    timer.restart();
    int naiveRows = 0;
    // The naive path makes 1 call for the form count, 10 for the element counts and 5 per control.
    // That is 1 + 10 + 2,000 × 5 = 10,011 round trips.
    const int forms = naiveCall(browser.page(), QStringLiteral("document.forms.length")).toInt();
    for (int f = 0; f < forms; ++f) {
        const int controls = naiveCall(browser.page(), QStringLiteral("document.forms[%1].elements.length").arg(f)).toInt();
        for (int c = 0; c < controls; ++c) {
            for (const char* property : {"name", "type", "tagName", "value", "innerHTML"})
                naiveCall(browser.page(), QStringLiteral("document.forms[%1].elements[%2].%3").arg(f).arg(c).arg(QLatin1StringView(property)));
            ++naiveRows;
        }
    }
    const double naive = timer.nsecsElapsed() / 1e6;

    std::printf("field list of %lld controls: %.1f ms (target 100 ms, %s); one call per property (%d rows): %.1f ms; ratio %.3f\n",
                rows ? static_cast<long long>(rows->size()) : 0LL, ours, ours <= 100 ? "met" : "MISSED", naiveRows, naive,
                naive > 0 ? ours / naive : 0.0);
    // Success requires exactly 2,000 rows; the time targets do not affect the exit code.
    return rows && rows->size() == 2000 ? 0 : 1;
}

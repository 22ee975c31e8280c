// The fill of a page with 2,000 text controls whose names all stand in the board record: the
// time of the whole fill and the number of page round trips it made.
#include "pageform/Fill.h"
#include "advert/Advertisement.h"
#include "pageform/ValueWriters.h"
#include "BenchBrowser.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Passes every call on to the page and counts them.
class CountingPage : public Page {
public:
    explicit CountingPage(Page& page) : page_(page) {}
    int calls = 0;
    int FormCount() override { return ++calls, page_.FormCount(); }
    FormControls Controls() override { return ++calls, page_.Controls(); }
    ControlNames FormControlNames() override { return ++calls, page_.FormControlNames(); }
    ControlDescriptions DescribeControls() override { return ++calls, page_.DescribeControls(); }
    QString MarkupText() override { return ++calls, page_.MarkupText(); }
    int ReadyState() override { return ++calls, page_.ReadyState(); }
    PointElement ElementAt(QPointF p) override { return ++calls, page_.ElementAt(p); }
    void SetValueAt(QPointF p, const QString& v) override { ++calls, page_.SetValueAt(p, v); }
    void SetBodyBorderStyle(const QString& s) override { ++calls, page_.SetBodyBorderStyle(s); }
    void SetBodyBorderColor(const QString& c) override { ++calls, page_.SetBodyBorderColor(c); }
    PageWalk WriteValueByName(const QString& n, const QString& v) override { return ++calls, page_.WriteValueByName(n, v); }
    PageWalk CheckRadioByValue(const QString& n, const QString& v) override { return ++calls, page_.CheckRadioByValue(n, v); }
    PageWalk SetFileByName(const QString& n, const QString& f, const QByteArray& b, const QString& m) override {
        return ++calls, page_.SetFileByName(n, f, b, m);
    }
    PageWalk ClickSubmit(const QString& s) override { return ++calls, page_.ClickSubmit(s); }

private:
    Page& page_;
};

}  // namespace

int main(int argc, char** argv) {
    PrepareOffscreenBrowser();
    QApplication app(argc, argv);

    const char* const firstBoardField = AdFields()[AdFillOrder().front()].boardField;
    QString html = QStringLiteral("<html><body><form>");
    for (int i = 0; i < 2000; ++i) html += QStringLiteral("<input name='c%1'>").arg(i);
    html += QStringLiteral("</form></body></html>");
    WebBrowser browser;
    LoadPage(browser, html);

    // One board field per control: the record is rewritten for each row, so every row matches.
    FillInput in;
    in.rows = browser.document().Controls().rows;
    in.sourceText = html;
    int row = 0;
    in.boardField = [&](const QString& field) {
        return field == QLatin1StringView(firstBoardField) ? QStringLiteral("c%1").arg(row) : QString();
    };
    Advertisement ad;
    for (int i = 0; i < ad.values().size(); ++i) ad.setValue(i, QStringLiteral("Продам велосипед"));
    in.ad = &ad;
    FillProgress progress;
    progress.step = [&](int position, int) { row = position; };
    CountingPage page(browser.document());

    QElapsedTimer timer;
    timer.start();
    bool any = false, step = false;
    RunFill(in, page, {}, progress, any, step);
    const double ms = timer.nsecsElapsed() / 1e6;
    // Every write of the fake record lands on one control: the count of writes is the page's.
    int written = 0;
    for (const FieldRow& r : browser.document().Controls().rows) written += r.Value == QStringLiteral("Продам велосипед");
    std::printf("fill of %lld controls: %.1f ms (target 1000 ms, %s); %d page round trips for %d written controls\n",
                static_cast<long long>(in.rows.size()), ms, ms <= 1000 ? "met" : "MISSED", page.calls, written);
    return written == 2000 && page.calls <= written ? 0 : 1;
}

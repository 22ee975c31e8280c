// The field proposals against a corpus of posting, sign-up and contact forms written for it
// (bench/propose_corpus: each page's first comment holds its language, its shape and the
// expected mapping), and their time on a page of 2,000 controls.
#include "BenchBrowser.h"
#include "pageform/FieldProposer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Per-page or summed counts: proposals made, proposals whose value matched the expected one, and
// fields the page expected; add() folds one page into the language, shape and overall totals.
struct Tally {
    int made = 0, right = 0, expected = 0;
    void add(const Tally& t) { made += t.made, right += t.right, expected += t.expected; }
};

void print(const char* what, const QString& key, const Tally& t) {
    const double precision = t.made ? double(t.right) / t.made : 1.0;
    const double recall = t.expected ? double(t.right) / t.expected : 1.0;
    std::printf("  %-6s %-16s precision %.3f (%d/%d)  recall %.3f (%d/%d)\n", what, qPrintable(key), precision, t.right,
                t.made, recall, t.right, t.expected);
}

}  // namespace

// Scores each corpus page in file-name order against the expectation in its head comment, prints
// per-language, per-shape and overall totals, then times describing and proposing on one large
// generated page.
int main(int argc, char** argv) {
    PrepareOffscreenBrowser();
    QApplication app(argc, argv);
    // Line-buffered stdout, so each page's line appears as soon as it is printed even when output
    // goes to a file or pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // With -v every page is printed; without it, only pages that have a wrong proposal.
    const bool verbose = app.arguments().contains(QStringLiteral("-v"));
    WebBrowser browser;
    const WordTable& words = WordTable::builtIn();

    QMap<QString, Tally> byLanguage, byShape;
    Tally all;
    const QDir corpus(QStringLiteral(PROPOSE_CORPUS));
    const QStringList pages = corpus.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // Captures the language, the shape and the space-separated field=value pairs after "expect";
    // the lazy .*? stops at the first "-->". Static, so the pattern is compiled once for all
    // pages.
    static const QRegularExpression head(QStringLiteral("<!--\\s*lang=(\\S+)\\s+shape=(\\S+)\\s+expect\\s+(.*?)-->"));
    for (const QString& name : pages) {
        QFile file(corpus.filePath(name));
        // A page that cannot be opened is skipped without a message, yet it is still counted in
        // the page total of the summary.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(file.readAll());
        const auto m = head.match(html);
        if (!m.hasMatch()) {
            std::printf("%s: no expectation\n", qPrintable(name));
            continue;
        }
        QMap<QString, QString> expected;
        // Each pair splits at its first '=', and '~' becomes a space, because a plain space
        // separates pairs: "kind=for~sale" gives field kind, value "for sale".
        for (const QString& pair : m.captured(3).split(u' ', Qt::SkipEmptyParts)) {
            const int eq = int(pair.indexOf(u'='));
            expected.insert(pair.left(eq), pair.mid(eq + 1).replace(u'~', u' '));
        }
        LoadPage(browser, html, QStringLiteral("http://bench.local/") + name);
        // Proposals are made from the same control descriptions and built-in word table that the
        // timed run below uses.
        const Proposals p = ProposeFields(browser.document().DescribeControls().controls, words);
        Tally t;
        t.expected = int(expected.size());
        QStringList wrong, missed;
        for (const Proposal& i : p.items) {
            ++t.made;
            // A wrong proposal is listed as field=value(expected value), with "-" when the page
            // expected nothing for that field.
            if (expected.value(i.field) == i.value) ++t.right;
            else wrong << i.field + u'=' + i.value + u'(' + expected.value(i.field, QStringLiteral("-")) + u')';
        }
        // Missed means an expected field with no proposal at all; a field proposed with the wrong
        // value counts as wrong, not as missed.
        for (auto e = expected.cbegin(); e != expected.cend(); ++e)
            if (!p.forField(e.key())) missed << e.key();
        // QMap keeps its keys sorted, so the report lists languages and shapes alphabetically.
        byLanguage[m.captured(1)].add(t);
        byShape[m.captured(2)].add(t);
        all.add(t);
        if (verbose || !wrong.isEmpty())
            std::printf("%-36s %d/%d right, %d expected; wrong: %s; missed: %s\n", qPrintable(name), t.right, t.made,
                        t.expected, qPrintable(wrong.join(u' ')), qPrintable(missed.join(u' ')));
    }
    std::printf("field proposals over %lld pages of the corpus:\n", static_cast<long long>(pages.size()));
    for (auto i = byLanguage.cbegin(); i != byLanguage.cend(); ++i) print("lang", i.key(), i.value());
    for (auto i = byShape.cbegin(); i != byShape.cend(); ++i) print("shape", i.key(), i.value());
    // The overall line has an empty key and sums every page that had an expectation.
    print("all", QString(), all);

    // Speed: a page of 2,000 labelled controls in table rows, each with a select of 50 options
    // every tenth row.
    QString html = QStringLiteral("<html><body><form><table>");
    // Ten labels repeat by i % 10, and the row number is appended, so no two label texts are the
    // same.
    const char* const labels[] = {"Заголовок", "Текст", "Цена", "Город", "Телефон", "E-mail", "Поле", "Имя", "Адрес", "Subject"};
    for (int i = 0; i < 2000; ++i) {
        html += QStringLiteral("<tr><td>%1 %2</td><td>").arg(QString::fromUtf8(labels[i % 10])).arg(i);
        // Rows 3, 13, 23 and so on hold a select, which gives 200 selects with 10,000 options in
        // all.
        if (i % 10 == 3) {
            html += QStringLiteral("<select name='c%1'>").arg(i);
            for (int o = 0; o < 50; ++o) html += QStringLiteral("<option>Город %1</option>").arg(o);
            html += QStringLiteral("</select>");
        } else {
            html += QStringLiteral("<input name='c%1'>").arg(i);
        }
        html += QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table><input type=submit value='Отправить'></form></body></html>");
    LoadPage(browser, html, QStringLiteral("http://bench.local/speed"));
    // The best of five runs is kept; loading the page stays outside the timed span.
    double best = 1e9;
    int controls = 0, made = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const ControlDescriptions d = browser.document().DescribeControls();  // the one round trip
        const Proposals p = ProposeFields(d.controls, words);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        // Every run sees the same page, so the counts from the last run stand for all five.
        controls = int(d.controls.size()), made = int(p.items.size());
    }
    // The target is met when the best run takes 200 ms or less.
    std::printf("proposals for a page of %d controls: %.1f ms, one page round trip (target 200 ms, %s); %d proposed\n",
                controls, best, best <= 200 ? "met" : "MISSED", made);
    return 0;
}

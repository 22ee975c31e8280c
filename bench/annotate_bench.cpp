// "Show fields" on a 1 MB page with 2,000 controls: the text work with the index of tags beside
// the annotators called one by one (each searching the whole text from its start), then the
// whole command in an offscreen browser (listing, annotating, writing, loading).
#include "BenchBrowser.h"
#include "pageform/AnnotatedPage.h"
#include "pageform/HtmParser.h"
#include "pageform/WebBrowserView.h"
#include "core/SafeFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One control of the generated page: the kind given to both annotators, the type string it is
// listed under (such as "select-one"), and the name, which main passes as both the second and
// third argument of each annotating call.
struct Control {
    AnnotationKind kind;
    QString type, name;
};

// 2,000 controls in 10 forms, about 1 MB of markup with text between them.
QString makePage(QList<Control>& controls) {
    QString html = QStringLiteral("<html><head><meta charset=windows-1251><title>Доска</title></head><body>");
    const QString filler = QStringLiteral("<p class=note>Текст объявления, условия размещения и правила доски.</p>\r\n");
    for (int f = 0; f < 10; ++f) {
        html += QStringLiteral("<form name=f%1 method=post action=/post>\r\n").arg(f);
        for (int c = 0; c < 200; ++c) {
            const QString name = QStringLiteral("field_%1_%2").arg(f).arg(c);
            // The control type follows c mod 10, so each form of 200 holds 20 selects, 20
            // textareas, 20 radios and 140 text inputs with a value, which is 2,000 controls over
            // the ten forms.
            switch (c % 10) {
            case 0:
                html += QStringLiteral("<select name=\"%1\"><option value=1 selected>Один</option><option value=2>Два</option></select>\r\n").arg(name);
                controls.append({AnnotationKind::Select, QStringLiteral("select-one"), name});
                break;
            case 1:
                html += QStringLiteral("<textarea name=\"%1\" rows=3 cols=40>Текст</textarea>\r\n").arg(name);
                controls.append({AnnotationKind::Textarea, QStringLiteral("textarea"), name});
                break;
            case 2:
                html += QStringLiteral("<input type=radio name=\"%1\" value=a>\r\n").arg(name);
                controls.append({AnnotationKind::Input, QStringLiteral("radio"), name});
                break;
            default:
                html += QStringLiteral("<input type=text name=\"%1\" value=\"значение\" size=30>\r\n").arg(name);
                controls.append({AnnotationKind::InputValue, QStringLiteral("text"), name});
            }
            // Six filler paragraphs of about 75 characters follow each control. That gives 2,000 ×
            // 6 × 75, about 900,000 characters, most of the page's size.
            for (int k = 0; k < 6; ++k) html += filler;
        }
        html += QStringLiteral("</form>\r\n");
    }
    return html + QStringLiteral("</body></html>");
}

}  // namespace

int main(int argc, char** argv) {
    PrepareOffscreenBrowser();
    QApplication app(argc, argv);
    QList<Control> controls;
    const QString page = makePage(controls);
    const int count = int(controls.size());

    QElapsedTimer timer;
    timer.start();
    // PageAnnotator is built once over the whole page and fed the controls in document order. Its
    // text() is the result that the one-by-one path below must reproduce exactly.
    PageAnnotator fast(page);
    for (const Control& c : controls) fast.annotate(c.kind, c.name, c.name);
    const QString fastText = fast.text();
    const double fastMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    QString literal = page;
    // Each AnnotateOnce call returns a whole new text, which becomes the input of the next call.
    // So 2,000 calls each search the growing text from its start, and the timer covers only this
    // loop.
    for (const Control& c : controls) literal = AnnotateOnce(c.kind, literal, c.name, c.name);
    const double literalMs = timer.nsecsElapsed() / 1e6;
    // The exit code depends on this equality alone, not on either time.
    const bool same = literal == fastText;

    // Unbuffered stdout makes this line appear at once, before the long browser part below.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("annotating %d controls on %.2f MB: %.1f ms (target 200 ms, %s); one search from the start per control: %.1f ms; "
                "results %s\n",
                count, page.size() / 1048576.0, fastMs, fastMs <= 200 ? "met" : "MISSED", literalMs, same ? "equal" : "DIFFER");

    // The whole command in the browser: listing, annotating, writing and loading the file.
    WebBrowser browser;
    browser.setCallTimeout(60000);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("adcaster.htm"));
    // The command writes its annotated page to this file in the temporary directory. The directory
    // is removed when dir goes out of scope at the end of main.
    browser.setScriptlessFile(file);
    WebBrowserView view(browser);
    SharedFlags flags;
    BrowserCommands commands(view, flags);
    ConnectBrowser(browser, commands);
    // Too large for setHtml: the board page is opened from a file of its own.
    const QString boardFile = dir.filePath(QStringLiteral("board.htm"));
    // The byte order mark takes precedence over the meta charset windows-1251 in the markup, so
    // the engine reads the Cyrillic text as UTF-8.
    writeFileSafely(boardFile, QByteArray("\xEF\xBB\xBF") + page.toUtf8());
    {
        QSignalSpy loaded(&browser, &WebBrowser::DownloadComplete);
        // As in LoadPage, the wait is for two DownloadComplete signals. The spy lives in its own
        // scope, so its count does not carry into the timed wait below.
        browser.Navigate(QStringLiteral("file://") + boardFile);
        while (loaded.count() < 2) loaded.wait(60000);
    }
    AnnotatedPage shown(commands, file);
    // The spy exists before the timer and the command start, so no completion of the command's own
    // load can be missed.
    QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
    timer.restart();
    shown.ActionFormExecute();
    while (done.count() < 2) done.wait(60000);
    const double commandMs = timer.nsecsElapsed() / 1e6;
    std::printf("the whole command on that page (listing, annotating, writing, loading, source and fields refreshed): %.1f ms\n",
                commandMs);
    return same ? 0 : 1;
}

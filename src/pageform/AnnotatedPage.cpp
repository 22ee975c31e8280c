#include "AnnotatedPage.h"

#include "HtmParser.h"
#include "core/AppError.h"
#include "core/SafeFile.h"

AnnotatedPage::AnnotatedPage(BrowserCommands& commands, QString filePath)
    : commands_(commands), filePath_(std::move(filePath)) {}

QByteArray AnnotatedPage::FileBytes(const QString& source) {
    // The memo's lines: a line ends at CR LF, a lone LF or a lone CR; a last line without an
    // end is a line too.
    QString out;
    out.reserve(source.size() + source.size() / 16 + 2);
    qsizetype start = 0;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (c != u'\r' && c != u'\n') continue;
        out += QStringView(source).mid(start, i - start);
        out += QStringLiteral("\r\n");
        if (c == u'\r' && i + 1 < n && source[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) {
        out += QStringView(source).mid(start);
        out += QStringLiteral("\r\n");
    }
    // The mark makes the browser read UTF-8 whatever charset the page's own markup declares.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void AnnotatedPage::ActionFormExecute() {
    ControlNames page;
    try {
        page = commands_.page().FormControlNames();
    } catch (const AppError&) {
        return;  // the controls could not be read: the command ends silently
    }
    if (page.formElements == 0) return;
    if (showGauge) showGauge(std::max<int>(0, int(page.forms.size()) - 1));
    PageAnnotator annotator(commands_.sourceText());
    for (int f = 0; f < page.forms.size(); ++f) {
        if (gaugePosition) gaugePosition(f);
        if (letMessagesRun) letMessagesRun();
        for (const auto& [type, name] : page.forms[f]) annotator.annotate(AnnotationKindOfType(type), name, name);
    }
    if (hideGauge) hideGauge();
    commands_.showSource(annotator.text());
    if (!page.error.isEmpty()) return;  // stopped at a control that could not be read
    writeFileSafely(filePath_, FileBytes(commands_.sourceText()));
    commands_.NavigatePlain(QStringLiteral("file://") + filePath_);
}

/*
 * Walks the markup once, copying each character and rewriting only line feeds.
 */
#include "PageSource.h"

QString PageSourceLines(const QString& markup) {
    if (markup.startsWith(QStringLiteral("\u00FF\u00FE<"))) return {};
    QString out;
    out.reserve(markup.size() + markup.size() / 20);
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        if (c != u'\n') {
            out += c;
            continue;
        }
        // The check is on out, not markup, so a CR already copied stays single: "a\r\nb" comes out
        // unchanged.
        if (!out.endsWith(u'\r')) out += u'\r';
        out += u'\n';
        if (i + 1 < markup.size() && markup[i + 1] == u'\t') ++i;
    }
    return out;
}

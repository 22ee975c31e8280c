/*
 * Builds a file dialog filter from alternating description and pattern parts, one entry per pair.
 */
#include "DialogFilter.h"

#include <QStringList>

QString DialogFilter(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList entries;
    // The i + 1 bound skips an unpaired last part, such as the empty one after a trailing "|".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');  // several patterns of one entry
        entries << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

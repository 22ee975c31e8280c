/*
 * Implements the screenless answers: each method writes one log line with the address, the
 * question and the answer, then returns at once. Alerts, confirms and prompts are accepted, the
 * prompt keeping the page's default text. Certificates, logins, downloads and prints are refused.
 */
#include "PageQuestions.h"

namespace {
// One line per question, however long or many-lined the page's text.
QString oneLine(const QString& text) {
    // simplified() folds runs of whitespace and line breaks into single spaces. Text over 200
    // characters is cut to 200 plus an ellipsis, so a 500-character message logs as 201
    // characters.
    QString line = text.simplified();
    if (line.size() > 200) line = line.left(200) + QStringLiteral("…");
    return line;
}
}  // namespace

void AnsweringQuestions::alert(const QString& address, const QString& text) {
    log_(QStringLiteral("%1: message \"%2\": OK").arg(address, oneLine(text)));
}

bool AnsweringQuestions::confirm(const QString& address, const QString& text) {
    log_(QStringLiteral("%1: question \"%2\": OK").arg(address, oneLine(text)));
    return true;
}

bool AnsweringQuestions::prompt(const QString& address, const QString& text, QString& answer) {
    log_(QStringLiteral("%1: prompt \"%2\": \"%3\"").arg(address, oneLine(text), oneLine(answer)));
    return true;
}

bool AnsweringQuestions::acceptCertificate(const QString& address, const QString& error) {
    log_(QStringLiteral("%1: certificate refused: %2").arg(address, oneLine(error)));
    return false;
}

bool AnsweringQuestions::login(const QString& address, const QString& realm, QString&, QString&) {
    log_(QStringLiteral("%1: login for \"%2\" asked: refused").arg(address, oneLine(realm)));
    return false;
}

QString AnsweringQuestions::downloadTo(const QString& address, const QString& suggestedName) {
    log_(QStringLiteral("%1: download of \"%2\" refused").arg(address, oneLine(suggestedName)));
    return {};
}

bool AnsweringQuestions::print(const QString& address) {
    log_(QStringLiteral("%1: print refused").arg(address));
    return false;
}

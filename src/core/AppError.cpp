/*
 * Sends error messages to one process-wide sink, or to standard error when none is set; guarded()
 * turns a thrown error into a shown message and a false result.
 */
#include "AppError.h"

#include <cstdio>

namespace {
ErrorSink& sink() {
    static ErrorSink s;
    return s;
}
}  // namespace

void setErrorSink(ErrorSink s) { sink() = std::move(s); }

void showError(const QString& message) {
    if (sink()) {
        sink()(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const AppError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

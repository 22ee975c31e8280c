#pragma once
// The one exception type of the program. Commands, slots and page callbacks catch it (and
// any std::exception) at their boundary through guarded() and show its message; the
// program goes on.
#include <QString>
#include <functional>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Where caught errors are shown. The window program shows a message box; headless runs and
// tests print or collect. The default prints to standard error.
using ErrorSink = std::function<void(const QString& message)>;
void setErrorSink(ErrorSink sink);
void showError(const QString& message);

// Runs a command, showing any error it raises instead of letting it unwind further.
// Returns false when the command ended with an error.
bool guarded(const std::function<void()>& command);

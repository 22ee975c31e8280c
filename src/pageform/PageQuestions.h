#pragma once
// What a page asks of the person in front of it: its message boxes, a certificate that fails,
// a login, a download, a print. In the window a person answers; without a screen the program
// answers at once (see AnsweringQuestions).
#include <QString>
#include <functional>

class PageQuestions {
public:
    virtual ~PageQuestions() = default;
    virtual void alert(const QString& address, const QString& text) = 0;
    // Also the question before leaving a page.
    virtual bool confirm(const QString& address, const QString& text) = 0;
    // `answer` holds the page's default text; false: cancelled.
    virtual bool prompt(const QString& address, const QString& text, QString& answer) = 0;
    virtual bool acceptCertificate(const QString& address, const QString& error) = 0;
    // False: no login given.
    virtual bool login(const QString& address, const QString& realm, QString& user, QString& password) = 0;
    // The file to save a download in; empty: refused.
    virtual QString downloadTo(const QString& address, const QString& suggestedName) = 0;
    virtual bool print(const QString& address) = 0;
};

// The answers of a run without a screen: message boxes are answered as a person who asked for
// the posting would (OK, the default text), anything that needs a person is refused. Each
// question and its answer goes to `log`.
class AnsweringQuestions : public PageQuestions {
public:
    explicit AnsweringQuestions(std::function<void(const QString&)> log) : log_(std::move(log)) {}
    void alert(const QString& address, const QString& text) override;
    bool confirm(const QString& address, const QString& text) override;
    bool prompt(const QString& address, const QString& text, QString& answer) override;
    bool acceptCertificate(const QString& address, const QString& error) override;
    bool login(const QString& address, const QString& realm, QString& user, QString& password) override;
    QString downloadTo(const QString& address, const QString& suggestedName) override;
    bool print(const QString& address) override;

private:
    std::function<void(const QString&)> log_;
};

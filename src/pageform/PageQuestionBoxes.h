/*
 * Declares the windowed answerer of PageQuestions: each question becomes a modal box over parent_,
 * which this object never deletes.
 */
#pragma once
// The page's questions in the window: the program's own boxes, captioned with the page's address.
#include "PageQuestions.h"

class QWidget;

class PageQuestionBoxes : public PageQuestions {
public:
    // parent_ is used only as the dialogs' parent; a null parent makes the boxes top-level
    // windows.
    explicit PageQuestionBoxes(QWidget* parent) : parent_(parent) {}
    void alert(const QString& address, const QString& text) override;
    bool confirm(const QString& address, const QString& text) override;
    bool prompt(const QString& address, const QString& text, QString& answer) override;
    bool acceptCertificate(const QString& address, const QString& error) override;
    bool login(const QString& address, const QString& realm, QString& user, QString& password) override;
    QString downloadTo(const QString& address, const QString& suggestedName) override;
    bool print(const QString& address) override;

private:
    QWidget* parent_;
};

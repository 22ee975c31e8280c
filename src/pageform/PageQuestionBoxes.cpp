/*
 * Answers the page's questions with modal Qt dialogs parented to the window, each titled with the
 * page's address. Every box shows the page's text as plain text, so markup in it is shown
 * literally. Each method blocks in exec() until the user answers. A cancelled dialog counts as a
 * refusal: false, or an empty path.
 */
#include "PageQuestionBoxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {
// A page's texts are shown as they are: a page cannot style our boxes.
QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& address, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset) {
    QMessageBox message(icon, address, text, buttons, parent);
    message.setTextFormat(Qt::PlainText);
    message.setDefaultButton(preset);
    // exec() answers with the pressed standard button, which the callers compare against Yes or
    // Ok.
    return QMessageBox::StandardButton(message.exec());
}

bool ask(QWidget* parent, const QString& address, const QString& text) {
    // No is preset, so Enter alone never agrees to saving a file, accepting a certificate or
    // printing.
    return box(parent, QMessageBox::Question, address, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
}  // namespace

void PageQuestionBoxes::alert(const QString& address, const QString& text) {
    box(parent_, QMessageBox::Information, address, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool PageQuestionBoxes::confirm(const QString& address, const QString& text) {
    // Unlike ask, OK is preset, so Enter answers a page's confirm with yes.
    return box(parent_, QMessageBox::Question, address, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

bool PageQuestionBoxes::prompt(const QString& address, const QString& text, QString& answer) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(address);
    dialog.setLabelText(text);
    // answer comes in as the page's default text and is overwritten only on acceptance, so a
    // cancel leaves that default in place.
    dialog.setTextValue(answer);
    // QInputDialog has no plain-text setting of its own, so its label is found among the children
    // and switched. If no label is found, this step is skipped.
    if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return false;
    answer = dialog.textValue();
    return true;
}

bool PageQuestionBoxes::acceptCertificate(const QString& address, const QString& error) {
    return ask(parent_, address,
               QStringLiteral("Сертификат сайта не прошел проверку:\n%1\n\nВсе равно открыть страницу?").arg(error));
}

bool PageQuestionBoxes::login(const QString& address, const QString& realm, QString& user, QString& password) {
    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("LoginDialog"));
    dialog.setWindowTitle(address);
    auto* form = new QFormLayout(&dialog);
    auto* realmLabel = new QLabel(realm);
    realmLabel->setTextFormat(Qt::PlainText);
    form->addRow(realmLabel);
    auto* userBox = new QLineEdit(user);
    userBox->setObjectName(QStringLiteral("LoginUser"));
    // The password box starts empty, while the user box shows the name the authenticator already
    // held.
    auto* passwordBox = new QLineEdit;
    passwordBox->setObjectName(QStringLiteral("LoginPassword"));
    passwordBox->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Логин"), userBox);
    form->addRow(QStringLiteral("Пароль"), passwordBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // On cancel, user and password are left as they came in.
    if (dialog.exec() != QDialog::Accepted) return false;
    user = userBox->text();
    password = passwordBox->text();
    return true;
}

QString PageQuestionBoxes::downloadTo(const QString& address, const QString& suggestedName) {
    if (!ask(parent_, address, QStringLiteral("Страница передает файл «%1». Сохранить его?").arg(suggestedName))) return {};
    // The save dialog opens in the home folder with the page's suggested name. Cancelling it
    // returns an empty path, the same answer as refusing in the box before.
    return QFileDialog::getSaveFileName(parent_, address, QDir::home().filePath(suggestedName));
}

bool PageQuestionBoxes::print(const QString& address) {
    return ask(parent_, address, QStringLiteral("Страница просит напечатать себя. Напечатать?"));
}

#include "BrowserCommands.h"

#include "FieldList.h"
#include "PageSource.h"
#include "core/AppError.h"
#include "core/TextOps.h"
#include "platform/Http.h"

BrowserCommands::BrowserCommands(BrowserView& view, SharedFlags& flags, QObject* parent)
    : QObject(parent), view_(view), flags_(flags) {}

void BrowserCommands::setAddress(const QString& address) {
    if (address == address_) return;
    address_ = address;
    emit AddressChanged(address_);
}

void BrowserCommands::FindAddress() {
    AddToAddressList = true;
    const QString address = address_;
    flags_.StepResult = CheckAddress(address);
    view_.Navigate(address);
}

void BrowserCommands::NavigatePlain(const QString& address) {
    AddToAddressList = false;
    setAddress(address);
    view_.Navigate(address);
}

void BrowserCommands::OpenAddress(const QString& address) {
    setAddress(address);
    FindAddress();
    // A board without an address fails the check; a blank page then gives the run the two
    // completions that move it on, instead of a wait for whatever the last page does.
    if (text::IsBlank(address)) view_.Navigate(QStringLiteral("about:blank"));
}

void BrowserCommands::Stop() { view_.Stop(); }

void BrowserCommands::ListFormFields() {
    if (auto rows = ReadFormFields(view_.document())) fields_.setRows(std::move(*rows));
}

void BrowserCommands::PageRefused(int navigation, const QString& reason) {
    if (step_) step_->PageRefused(navigation, reason);
}

void BrowserCommands::WebBrowser1DownloadComplete(int navigation) {
    QString markup;
    try {
        markup = view_.document().MarkupText();
    } catch (const AppError&) {
        // The page gave no markup in time: the source shows nothing rather than an old page.
    }
    source_ = PageSourceLines(markup);
    emit SourceChanged(source_);
    ListFormFields();
    if (step_ && !step_->DownloadCompleteStep(navigation)) return;
    setAddress(view_.LocationURL());
}

void BrowserCommands::WebBrowser1BeforeNavigate2(const QString& address) {
    history_.Visit(address);
    if (!AddToAddressList) return;
    AddToAddressList = false;
    emit AddressListed(address);
}

void BrowserCommands::WebBrowser1NavigateComplete2() {
    view_.document().SetBodyBorderStyle(QStringLiteral("double"));
    view_.document().SetBodyBorderColor(QStringLiteral("#6495ED"));
}

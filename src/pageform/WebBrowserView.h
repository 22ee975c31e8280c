#pragma once
// The embedded browser as the browser commands see it, and its events wired to them.
#include "BrowserCommands.h"
#include "WebBrowser.h"

class WebBrowserView : public BrowserView {
public:
    explicit WebBrowserView(WebBrowser& browser) : browser_(browser) {}
    void Navigate(const QString& address) override { browser_.Navigate(address); }
    void Stop() override { browser_.Stop(); }
    QString LocationURL() const override { return browser_.LocationURL(); }
    Page& document() override { return browser_.document(); }
    int NavigationNumber() const override { return browser_.navigationNumber(); }

private:
    WebBrowser& browser_;
};

// The history and address list before each navigation, the border after it, the refresh (with
// the run's step) after each completed download, and the pages refused.
inline void ConnectBrowser(WebBrowser& browser, BrowserCommands& commands) {
    QObject::connect(&browser, &WebBrowser::BeforeNavigate2, &commands, &BrowserCommands::WebBrowser1BeforeNavigate2);
    QObject::connect(&browser, &WebBrowser::NavigateComplete2, &commands, &BrowserCommands::WebBrowser1NavigateComplete2);
    QObject::connect(&browser, &WebBrowser::DownloadComplete, &commands, &BrowserCommands::WebBrowser1DownloadComplete);
    QObject::connect(&browser, &WebBrowser::PageRefused, &commands, &BrowserCommands::PageRefused);
}

#pragma once
// The shared set-up of the browser benchmarks: an offscreen browser with a page of our own.
#include "pageform/WebBrowser.h"
#include "platform/BrowserEngine.h"

#include <QSignalSpy>
#include <QUrl>

// Before the application object: no screen needed, and the engine prepared for root.
inline void PrepareOffscreenBrowser() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEngine(false);
}

// Loads the markup and waits for both completions of its navigation.
// Pages loaded one after another need addresses of their own.
inline void LoadPage(WebBrowser& browser, const QString& html, const QString& address = QStringLiteral("http://bench.local/")) {
    QSignalSpy done(&browser, &WebBrowser::DownloadComplete);
    browser.setHtml(html, QUrl(address));
    while (done.count() < 2) done.wait(10000);
}

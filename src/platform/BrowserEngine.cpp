/*
 * Turns on OpenGL context sharing on every run. Only as root does it append --no-sandbox to the
 * engine's Chromium flags and optionally announce this on stderr.
 */
#include "BrowserEngine.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

bool PrepareBrowserEngine(bool announce) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0) return false;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Flags already set are kept, and the switch is never added twice.
    if (!flags.contains("--no-sandbox")) {
        flags = flags.isEmpty() ? QByteArray("--no-sandbox") : flags + " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    if (announce) std::fprintf(stderr, "adcaster: running as root; the browser engine runs with --no-sandbox\n");
    return true;
}

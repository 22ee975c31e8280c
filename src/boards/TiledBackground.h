#pragma once
// The small windows of long work (the break window, the progress window) paint a tiled picture
// and take the main window's font name, as it is when they are painted.
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <functional>

inline void paintTiledBackground(QWidget& window, const QPixmap& tile, const std::function<QString()>& mainFontName) {
    if (mainFontName) {
        const QString name = mainFontName();
        if (window.font().family() != name) {
            QFont f = window.font();
            f.setFamily(name);
            window.setFont(f);
        }
    }
    QPainter p(&window);
    if (!tile.isNull()) p.drawTiledPixmap(window.rect(), tile);
}

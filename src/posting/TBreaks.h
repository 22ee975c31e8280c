#pragma once
// The small window that stays on screen during a posting run: break, retry, skip.
#include <QPixmap>
#include <QWidget>
#include <functional>

class QPushButton;

class TBreaks : public QWidget {
    Q_OBJECT
public:
    explicit TBreaks(QWidget* parent = nullptr);
    QPushButton* ButtonBreak;
    QPushButton* ButtonReload;
    QPushButton* ButtonNext;
    // Captions (section BUTTON) and whether retry and skip may be pressed (the boards grid is enabled).
    std::function<QString(const QString& key)> caption;
    std::function<bool()> gridEnabled;
    // The main window's font name, taken on painting.
    std::function<QString()> mainFontName;
    // The picture that tiles the background.
    void setBackgroundTile(const QPixmap& picture);
    void showCentredOver(const QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QPixmap tile_;
};

#pragma once
// The page's own text search, in a small bar over the browser view: a text, previous, next and
// a button that hides the bar and clears the marks.
#include <QWidget>

class QLineEdit;
class QWebEngineView;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWebEngineView* view, QWidget* parent = nullptr);
    // Shows the bar with the focus in its text.
    void showAndFocus();

private:
    QWebEngineView* view_;
    QLineEdit* text_;
};

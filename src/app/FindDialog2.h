#pragma once
// The search in the page source: a text and "find next", from the place the search was started
// or last found, in the Source memo.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

class FindDialog2 : public QDialog {
    Q_OBJECT
public:
    FindDialog2(QPlainTextEdit* source, QWidget* parent = nullptr);

    // Where the next search starts in the source.
    int SourceSearchStart = 0;
    // Starts at the caret; with `takeSelection` the selected text becomes the search text.
    void start(bool takeSelection);
    void findNext();

private:
    QPlainTextEdit* source_;
    QLineEdit* text_;
};

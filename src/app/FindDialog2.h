#pragma once
// The text search of "Search text" over the page source and the field list: a text, match case,
// "find next" and close. On the Source tab it finds on from SourceSearchStart and selects what it
// found; on the Fields tab it selects the first row whose name equals the text and closes.
#include <QDialog>
#include <functional>

class QAbstractItemView;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class FindDialog2 : public QDialog {
    Q_OBJECT
public:
    enum class Tab { Browser, Source, Fields };
    FindDialog2(QPlainTextEdit* source, QAbstractItemView* fields, QWidget* parent = nullptr);

    // The tab the browser's page control shows.
    std::function<Tab()> currentTab;
    // The interface texts of section MESSAGE, and the box that says the text was not found.
    std::function<QString(const QString& key)> message;
    std::function<void(const QString& text)> notFound;

    // The zero-based offset in the source where the next search starts.
    int SourceSearchStart = 0;
    // Starts at the caret; with `takeSelection` the selected text becomes the search text.
    void start(bool takeSelection);
    void FindDialog2Find();

private:
    void findInSource(const QString& wanted, bool matchCase);
    void findInFields(const QString& wanted, bool matchCase);
    void sayNotFound(const QString& wanted);

    QPlainTextEdit* source_;
    QAbstractItemView* fields_;
    QLineEdit* text_;
    QCheckBox* matchCase_;
};

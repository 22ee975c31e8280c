#pragma once
// The report window: one line per board of the posting runs, saved on request.
#include "ReportSink.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

class TReport : public QDialog, public ReportSink {
    Q_OBJECT
public:
    explicit TReport(QWidget* parent = nullptr);
    QPlainTextEdit* Reports;
    QPushButton* ButtonSave;
    QPushButton* ButtonClear;
    QPushButton* ButtonClose;
    std::function<QString(const QString& key)> caption;  // section BUTTON
    std::function<QString()> chooseFile;                 // the save dialog; empty when cancelled

    void appendLine(const QString& line);
    // A posting run's line goes into the memo.
    void Report(PostingOutcome, const QString& line) override { appendLine(line); }
    // The memo's text with CR LF line ends, as the report file holds it.
    QString reportText() const;
    // Writes the report file (code page 1251, or UTF-8 with a mark when it does not fit).
    void saveTo(const QString& path) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followLastLine();
};

// The report window: its layout, its captions and saving the report.
#include "GuiTestMain.h"
#include "app/TMainForm.h"
#include "posting/TReport.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        shownErrors().clear();
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        report = form->report();
    }
    QByteArray saved(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TReport* report = nullptr;
};

}  // namespace

TEST_F(ReportWindowTest, LayoutAndCaptionsOnActivation) {
    report->show();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(report->size(), QSize(696, 480));
    const struct {
        QPushButton* button;
        int x;
        const char* caption;
    } buttons[] = {{report->ButtonClose, 176, "Закрыть"}, {report->ButtonSave, 304, "Сохранить"}, {report->ButtonClear, 424, "Очистить"}};
    for (const auto& b : buttons) {
        // The three buttons are 75×25 at y 8 and sit on a panel 37 pixels high that ends on the
        // window's last row.
        EXPECT_EQ(b.button->geometry(), QRect(b.x, 8, 75, 25)) << b.caption;
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->parentWidget()->height(), 37);
        EXPECT_EQ(b.button->parentWidget()->geometry().bottom(), report->height() - 1);  // the bottom panel
    }
    // The memo fills what the panel leaves: 480 - 37 = 443 pixels of height across the full width
    // of 696.
    EXPECT_EQ(report->Reports->geometry(), QRect(0, 0, 696, 480 - 37));
    report->ButtonClear->click();
    EXPECT_TRUE(report->Reports->toPlainText().isEmpty());
    report->ButtonClose->click();
    EXPECT_FALSE(report->isVisible());
}

TEST_F(ReportWindowTest, SavingWritesTheLinesInTheFileEncoding) {
    const QString path = dir.filePath(QStringLiteral("week.rpt"));
    report->chooseFile = [&] { return path; };
    const struct {
        QStringList lines;
        QByteArray bytes;
    } cases[] = {
        {{}, ""},  // an empty memo, an empty file
        {{QStringLiteral("http://a/ - Успешно"), QStringLiteral("http://b/ - Ошибка")},
         "http://a/ - \xD3\xF1\xEF\xE5\xF8\xED\xEE\r\nhttp://b/ - \xCE\xF8\xE8\xE1\xEA\xE0\r\n"},
        {{QStringLiteral("доска ✓")}, "\xEF\xBB\xBF\xD0\xB4\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB0 \xE2\x9C\x93\r\n"},  // beyond the code page
    };
    for (const auto& c : cases) {
        report->Reports->clear();
        for (const QString& line : c.lines) report->appendLine(line);
        report->ButtonSave->click();
        EXPECT_EQ(saved(path), c.bytes) << c.lines.join(u'|').toStdString();
    }
    // Cancelling the dialog writes nothing.
    QFile::remove(path);
    report->chooseFile = [] { return QString(); };
    report->ButtonSave->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();

    // A file that cannot be written is reported, and the memo keeps its lines.
    report->chooseFile = [&] { return dir.filePath(QStringLiteral("no/such/folder/x.rpt")); };
    report->appendLine(QStringLiteral("строка"));
    report->ButtonSave->click();
    EXPECT_EQ(shownErrors().size(), 1);
    // The memo still holds the last case's line, since clearing only happens at the start of each
    // case, plus the new one.
    EXPECT_EQ(report->Reports->toPlainText(), QStringLiteral("доска ✓\nстрока"));
}

TEST_F(ReportWindowTest, TheSaveDialogProposesDefaultAndAddsTheExtension) {
    report->appendLine(QStringLiteral("line"));
    QString filters, proposed;
    // chooseFile is left unset, so the real QFileDialog opens; the zero-delay timer fires inside
    // its modal loop, reads its filter and proposed name, and accepts "monday" with no extension.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        filters = dialog->nameFilters().join(u'|');
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(dir.filePath(QStringLiteral("monday")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    report->ButtonSave->click();
    EXPECT_EQ(filters, QStringLiteral("Файлы отчетов (*.rpt)"));
    // The proposed name may be reported with or without the extension, so both forms are accepted.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/default.rpt")) || proposed.endsWith(QStringLiteral("/default"))) << proposed.toStdString();
    // The extension is expected to be added to the chosen name, and the single line is written
    // with CR LF.
    EXPECT_EQ(saved(dir.filePath(QStringLiteral("monday.rpt"))), QByteArray("line\r\n"));
}

TEST_F(ReportWindowTest, F9ShowsTheReportAsTheEndOfARunDoes) {
    int shown = 0;
    form->showReport = [&] { ++shown; };  // modal, or left out when there is no screen
    form->action(QStringLiteral("mnReport"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form->action(QStringLiteral("mnReport"))->shortcut(), QKeySequence(Qt::Key_F9));
}

TEST_F(ReportWindowTest, TheLinesStartsStayInSightAsLinesArrive) {
    // Each line is more than 400 characters long, so the memo must scroll across as well as down.
    const auto longLine = [](int n) { return QStringLiteral("http://board%1.example/ - ").arg(n) + QString(400, u'x'); };
    for (int n = 0; n < 60; ++n) report->appendLine(longLine(n));  // a run fills the memo before it is shown
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    QScrollBar* across = report->Reports->horizontalScrollBar();
    QScrollBar* down = report->Reports->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    EXPECT_EQ(across->value(), 0);
    // After showing, the view is expected at the left edge and at the bottom, with the cursor in
    // block 59, the sixtieth and last line.
    EXPECT_EQ(down->value(), down->maximum());
    EXPECT_EQ(report->Reports->textCursor().blockNumber(), 59);

    // Appending while on screen must keep the same positions, with the cursor moving on to block
    // 60.
    report->appendLine(longLine(60));  // and while it is on screen
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), down->maximum());
    EXPECT_EQ(report->Reports->textCursor().blockNumber(), 60);
    report->hide();
}

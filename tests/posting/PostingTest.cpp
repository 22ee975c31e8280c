// A whole posting run in the window, against boards served on 127.0.0.1.
#include "GuiTestMain.h"
#include "TestServer.h"
#include "advert/AdEditorWidget.h"
#include "app/TMainForm.h"
#include "boards/ListGrid.h"
#include "posting/PostingRun.h"
#include "posting/TBreaks.h"
#include "posting/TReport.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the main form through whole posting runs against a local TestServer whose pages come from
// boardSite, then checks the report window's lines, the rows stored in Table2 and how many form
// submissions the server received. boardSite answers /board* with a plain form, /asking with a
// page that raises an alert, asks for confirmation on submit and posts into a new window, /thanks
// with a thank-you page, and every other path with 404. Each run test fills Table1 with Append,
// SetAs and Post, resorts it and moves to a starting row before ActionExecuteExecute, because a
// run starts from the current row. The other tests check the break window's geometry, button
// enabling and tiled background, and which address ActionLoad puts in the address box on each tab.
TestResponse boardSite(const QString& path) {
    TestResponse r;
    if (path.startsWith(QLatin1StringView("/asking")))
        // Greets with a message box, asks before sending, and sends into a new window.
        r.body = "<html><body><script>alert('Привет')</script>"
                 "<form action='/thanks' method='post' target='_blank' onsubmit=\"return confirm('Отправить объявление?')\">"
                 "<input name='subject'><input type='submit' name='send' value='Send'></form></body></html>";
    else if (path.startsWith(QLatin1StringView("/board")))
        r.body = "<html><body><form action='/thanks' method='post'><input name='subject'><textarea name='text'></textarea>"
                 "<input type='submit' name='send' value='Send'></form></body></html>";
    else if (path.startsWith(QLatin1StringView("/thanks"))) r.body = "<html><body>Спасибо!</body></html>";
    else r.status = 404;
    return r;
}

}  // namespace

TEST(PostingRun, PostsEveryAutomaticBoardOnce) {
    QTemporaryDir dir;
    TestServer server(boardSite);
    const StartOptions options = TestStartOptions(dir.path());
    TMainForm form(options);
    int reportsShown = 0;
    // showReport is replaced by a counter, so the end of a run opens no window and the waits below
    // can tell when the report would have been shown.
    form.showReport = [&] { ++reportsShown; };
    QCoreApplication::processEvents();
    DbfTable& t = form.boards().Table1;
    // Four rows: the type "N" row is expected to be skipped, with no report line and no posting;
    // the third row points at a port with nothing listening, so it must give the error line.
    const struct {
        const char* type;
        QString www;
    } boards[] = {{"A", server.url(QStringLiteral("/board1"))},
                  {"N", server.url(QStringLiteral("/board2"))},
                  {"A", QStringLiteral("http://127.0.0.1:%1/gone").arg(ClosedPort())},
                  {"A", server.url(QStringLiteral("/board3"))}};
    int id = 0;
    for (const auto& b : boards) {
        t.Append();
        // IDs run 1 to 4 in append order; the second run below relies on record 4 being the
        // /board3 row.
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), ++id);
        t.SetAsString(t.FieldByName(QStringLiteral("TYPE")), QString::fromUtf8(b.type));
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), b.www);
        t.SetAsString(t.FieldByName(QStringLiteral("FTITLE")), QStringLiteral("subject"));
        t.SetAsString(t.FieldByName(QStringLiteral("BTSUBMIT")), QStringLiteral("send"));
        t.Post();
    }
    form.boards().ResortTable(t, BoardsSchema(), form.boards().boardsIndex(), false, -1);
    // The run starts from the current row, so the table is placed on its first row after
    // resorting.
    t.First();
    AdValues ad = EmptyAdvertisement();
    // Only the title is filled; every board's FTITLE names the page's "subject" input, which is
    // what the submission count below looks for.
    ad[AdFieldIndex(QStringLiteral("EditTitle"))] = QStringLiteral("Продам велосипед");
    form.adEditor()->setValues(ad);

    form.ActionExecuteExecute();
    // The wait needs both conditions, the report counter and a cleared RunActive, and gives the
    // run up to 90 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.posting().RunActive && reportsShown > 0; }, 90000));
    EXPECT_EQ(reportsShown, 1);
    const QStringList lines = form.report()->Reports->toPlainText().split(u'\n');
    // Four rows give three lines because the type "N" board writes none.
    ASSERT_EQ(lines.size(), 3) << form.report()->Reports->toPlainText().toStdString();
    // The address is padded with spaces to 80 characters before the verdict, so a 30-character URL
    // is followed by 50 spaces; a longer one is not cut.
    EXPECT_EQ(lines[0], server.url(QStringLiteral("/board1")).leftJustified(80) + QStringLiteral(" - Успешно"));
    // Only the ending is compared here, because the closed port's number changes from one run to
    // the next.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" - Ошибка: не открывается сайт")));
    EXPECT_EQ(lines[2], server.url(QStringLiteral("/board3")).leftJustified(80) + QStringLiteral(" - Успешно"));
    // Table2 is expected to hold one record for each successful posting, two in all.
    EXPECT_EQ(form.boards().Table2.RecordCount(), 2);
    const auto postings = [&] {
        const QList<QByteArray> posted = server.bodies();
        return std::count_if(posted.begin(), posted.end(), [](const QByteArray& b) { return b.contains("subject="); });
    };
    // The 300 ms pause lets late requests arrive, so a repeated submission would push the count
    // above two.
    QTest::qWait(300);
    EXPECT_EQ(postings(), 2);  // each board posted exactly once
    EXPECT_TRUE(form.breaks()->isHidden());

    // A second run, from the last board, without clearing: its line follows the first run's.
    t.SetRecNo(4);
    // The report is not cleared between runs, so the second run's single line, for /board3, is
    // appended after the first run's three.
    form.ActionExecuteExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.posting().RunActive && reportsShown > 1; }, 60000));
    const QStringList both = form.report()->Reports->toPlainText().split(u'\n');
    EXPECT_EQ(both, lines + QStringList{lines[2]});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST(PostingWindows, BreakWindowLayoutAndButtonsFollowTheBoardsGrid) {
    QTemporaryDir dir;
    TMainForm form(TestStartOptions(dir.path()));
    TBreaks* breaks = form.breaks();
    EXPECT_EQ(breaks->size(), QSize(417, 86));
    EXPECT_TRUE(breaks->windowFlags() & Qt::FramelessWindowHint);
    const struct {
        QPushButton* button;
        QPoint at;
        const char* caption;
    } buttons[] = {{breaks->ButtonBreak, {32, 24}, "Прервать"},
                   {breaks->ButtonReload, {160, 24}, "Повторить"},
                   {breaks->ButtonNext, {288, 24}, "Пропустить"}};
    // The break window sets its buttons from the grid's state when it is shown: with the grid
    // disabled only Break stays enabled.
    form.grid1()->setEnabled(false);  // a run walks the list: only Break can be pressed
    breaks->showCentredOver(&form);
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->geometry(), QRect(b.at, QSize(100, 40))) << b.caption;
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->isEnabled(), b.button == breaks->ButtonBreak) << b.caption;
    }
    // The window is hidden before the grid is re-enabled and shown again, so the new state is
    // picked up when it appears.
    breaks->hide();
    form.grid1()->setEnabled(true);
    breaks->showCentredOver(&form);
    EXPECT_TRUE(breaks->ButtonReload->isEnabled());
    EXPECT_TRUE(breaks->ButtonNext->isEnabled());
    breaks->hide();

    // The background is the main window's picture Image3, tiled; painting takes the main window's font name.
    QFont mainFont = form.font();
    // The family need not exist on the system; only its name is compared after painting.
    mainFont.setFamily(QStringLiteral("Some Font Of The Main Window"));
    form.setFont(mainFont);
    const auto* image3 = form.findChild<QLabel*>(QStringLiteral("Image3"));
    ASSERT_NE(image3, nullptr);
    const QImage tile = image3->pixmap().toImage();
    ASSERT_FALSE(tile.isNull());
    const QImage painted = breaks->grab().toImage();
    // The second point lies in the next tile across, so with a 64×64 tile the pixel at (74, 70) is
    // compared with the tile's pixel at (10, 6).
    for (const QPoint at : {QPoint(10, 10), QPoint(tile.width() + 10, 70), QPoint(400, 8)})
        EXPECT_EQ(painted.pixelColor(at), tile.pixelColor(at.x() % tile.width(), at.y() % tile.height())) << at.x() << ',' << at.y();
    EXPECT_EQ(breaks->font().family(), QStringLiteral("Some Font Of The Main Window"));
}

TEST(PostingWindows, OpenTakesTheBoardsAddressOrTheReportRowsUrl) {
    QTemporaryDir dir;
    TMainForm form(TestStartOptions(dir.path()));
    // Both addresses use a closed port, so nothing is loaded from them; only the text placed in
    // the address box is checked.
    const QString board = QStringLiteral("http://127.0.0.1:%1/board").arg(ClosedPort());
    const QString posted = QStringLiteral("http://127.0.0.1:%1/ad/77").arg(ClosedPort());
    DbfTable& t = form.boards().Table1;
    t.Append();
    t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), 1);
    t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), board);
    t.Post();
    DbfTable& r = form.boards().Table2;
    r.Append();
    r.SetAsInteger(r.FieldByName(QStringLiteral("ID")), 1);
    r.SetAsString(r.FieldByName(QStringLiteral("URL")), posted);
    r.Post();
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* address = form.findChild<QComboBox*>(QStringLiteral("URLs"));
    // Tabs 0 and 1 are expected to take the board's WWWADD, tab 2 the URL of the report row in
    // Table2.
    for (int tab : {0, 1, 2}) {
        tabs->setCurrentIndex(tab);
        form.action(QStringLiteral("ActionLoad"))->trigger();
        EXPECT_EQ(address->currentText(), tab == 2 ? posted : board) << tab;  // without the field's blank fill
    }
}

TEST(PostingRun, ThePagesMessageBoxesAreTheProgramsOwnAndAnsweredByThePerson) {
    QTemporaryDir dir;
    TestServer server(boardSite);
    TMainForm form(TestStartOptions(dir.path()));
    int reportsShown = 0;
    form.showReport = [&] { ++reportsShown; };
    QCoreApplication::processEvents();
    DbfTable& t = form.boards().Table1;
    int id = 0;
    for (const QString& www : {server.url(QStringLiteral("/asking")), server.url(QStringLiteral("/board1"))}) {
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), ++id);
        t.SetAsString(t.FieldByName(QStringLiteral("TYPE")), QStringLiteral("A"));
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), www);
        t.SetAsString(t.FieldByName(QStringLiteral("FTITLE")), QStringLiteral("subject"));
        t.SetAsString(t.FieldByName(QStringLiteral("BTSUBMIT")), QStringLiteral("send"));
        t.Post();
    }
    form.boards().ResortTable(t, BoardsSchema(), form.boards().boardsIndex(), false, -1);
    t.First();
    // The person reads each box and presses its default button.
    QStringList seen;
    // The timer stands in for a person: every 100 ms it looks for a modal QMessageBox, records its
    // "title | text" and clicks its default button, doing nothing while no box is open.
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen << box->windowTitle() + QStringLiteral(" | ") + box->text();
        box->defaultButton()->click();
    });
    person.start(100);
    form.ActionExecuteExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.posting().RunActive && reportsShown > 0; }, 90000));
    const QString asking = server.url(QStringLiteral("/asking"));
    // Both boxes carry the page address as their title: the alert comes first on loading, then the
    // confirmation on submitting; the /thanks page opened in a new window raises none.
    EXPECT_EQ(seen, (QStringList{asking + QStringLiteral(" | Привет"), asking + QStringLiteral(" | Отправить объявление?")}));
    // Both boards must succeed, including the one whose form posts into a new window.
    EXPECT_EQ(form.report()->Reports->toPlainText().split(u'\n'),
              (QStringList{asking.leftJustified(80) + QStringLiteral(" - Успешно"),
                           server.url(QStringLiteral("/board1")).leftJustified(80) + QStringLiteral(" - Успешно")}));
    QTest::qWait(300);
    const QList<QByteArray> posted = server.bodies();
    // One submission is expected for each board, so answering the confirmation must not lead to a
    // second send.
    EXPECT_EQ(std::count_if(posted.begin(), posted.end(), [](const QByteArray& b) { return b.contains("subject="); }), 2);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

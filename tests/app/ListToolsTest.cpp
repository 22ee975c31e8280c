/*
 * Drives the main form's list tools through its actions: archive saving with a cancellable
 * progress window, and the list check that walks the boards table and is stopped from the break
 * window. The fixture builds a fresh TMainForm over a temporary folder and accepts every OK/Cancel
 * question. It answers archive-name prompts from the archive member, so a test sets that member
 * before triggering a command. Errors reach the test through shownErrors, which is cleared before
 * each step that counts them. Timers queued before a trigger press buttons while the triggered
 * operation is still running.
 */
#include "GuiTestMain.h"
#include "TestServer.h"
#include "app/ListTools.h"
#include "app/TMainForm.h"
#include "boards/ListGrid.h"
#include "boards/TfrmProgress.h"
#include "posting/TBreaks.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ListToolsTest : public ::testing::Test {
protected:
    // Errors are cleared before the form is built, so any message from construction counts against
    // the test. The confirmation hook answers yes to every question.
    void SetUp() override {
        shownErrors().clear();
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        form->askOkCancel = [](const QString&, const QString&) { return true; };
        // The lambda reads archive at call time, so a test can change the name after SetUp.
        tools().chooseArchive = [this](bool) { return archive; };
    }
    ListTools& tools() { return *form->listTools(); }
    DbfTable& boards() { return form->boards().Table1; }
    // Appends one record with ID and WWWADD set and posts it.
    void addBoard(int id, const QString& address) {
        DbfTable& t = boards();
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), id);
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), address);
        t.Post();
    }
    // The list check does nothing unless the boards page is current, as the first trigger in the
    // check test shows, so tests switch to that page by object name.
    void showBoardsTab() {
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        tabs->setCurrentWidget(form->findChild<QWidget*>(QStringLiteral("TabSheet2")));
    }
    // Record numbers run from 1 to RecordCount inclusive, and each record marked deleted adds one.
    int deletedCount() {
        int n = 0;
        for (int r = 1; r <= boards().RecordCount(); ++r) n += boards().IsDeletedAt(r);
        return n;
    }

    QTemporaryDir dir;
    QString archive;
    std::unique_ptr<TMainForm> form;
};

}  // namespace

TEST_F(ListToolsTest, TheCommandsAreInTheirMenusAndEnabled) {
    for (const char* name : {"mnTestList", "mnArcSave", "mnArcLoad", "mnArcAdd"})
        EXPECT_TRUE(form->action(QLatin1StringView(name))->isEnabled()) << name;
    EXPECT_EQ(form->action(QStringLiteral("mnTestList"))->text(), QStringLiteral("Проверить список"));
    EXPECT_EQ(ListTools::WithZipExtension(QStringLiteral("/a/base")), QStringLiteral("/a/base.zip"));
    EXPECT_EQ(ListTools::WithZipExtension(QStringLiteral("/a/base.bak")), QStringLiteral("/a/base.bak"));
    EXPECT_EQ(ListTools::WithZipExtension(QString()), QString());
}

TEST_F(ListToolsTest, TheProgressWindowsCancelEndsOneOperationAndNeverTheNext) {
    TfrmProgress* progress = tools().progress();
    EXPECT_EQ(progress->size(), QSize(312, 125));
    EXPECT_EQ(progress->btCancel->text(), QStringLiteral("Отменить"));
    // An incompressible advertisement file makes the archive long enough to be cancelled.
    QByteArray random(8 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed fills the 8 MiB as 2,097,152 quint32 words, so every run writes the same data.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    QFile big(form->folders.dataFolder + QStringLiteral("big.dcl"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(random);
    big.close();
    archive = dir.filePath(QStringLiteral("base"));  // typed without an extension
    // Both cancel paths are tried in turn. Each must leave exactly one error shown, no base.zip
    // beside the typed name, and a hidden window.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "button");
        shownErrors().clear();
        // Pressed as soon as the window lets messages run.
        QTimer::singleShot(0, progress, [progress, byKey] {
            if (byKey) QTest::keyClick(progress, Qt::Key_Escape);
            else QTest::mouseClick(progress->btCancel, Qt::LeftButton);
        });
        // trigger returns only after the archive attempt ends, so the checks that follow see its
        // final state.
        form->action(QStringLiteral("mnArcSave"))->trigger();
        EXPECT_EQ(shownErrors().size(), 1);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("base.zip"))));
        EXPECT_FALSE(progress->isVisible());
    }
    // The next operation starts afresh.
    shownErrors().clear();
    // With no press queued, the same action completes. This shows the cancel request does not
    // carry over from the last round; the overall gauge then reads 100.
    form->action(QStringLiteral("mnArcSave"))->trigger();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("base.zip"))));
    EXPECT_FALSE(progress->ArchiveCancelRequested);
    EXPECT_EQ(progress->gOverall->value(), 100);
}

TEST_F(ListToolsTest, TheCheckStopsAtTheBreakButtonAndPutsTheWindowBack) {
    // Every request is answered by dropping the connection after 30 ms. Each of the 30 boards
    // therefore fails its check, and the walk is slow enough to interrupt.
    TestServer server([](const QString&) {
        TestResponse r;
        r.drop = true;
        r.delayMs = 30;
        return r;
    });
    for (int i = 1; i <= 30; ++i) addBoard(i, server.url(QStringLiteral("/b%1").arg(i)));
    boards().First();
    // Not on the boards tab: nothing happens.
    form->action(QStringLiteral("mnTestList"))->trigger();
    EXPECT_EQ(deletedCount(), 0);

    showBoardsTab();
    boards().First();
    TBreaks* breaks = form->breaks();
    bool pressed = false;
    QTimer press;
    press.setInterval(5);
    // Polls every 5 ms and presses Break once, but only after the walk has reached record 3 and
    // the break window is showing, so at least three boards are judged.
    QObject::connect(&press, &QTimer::timeout, breaks, [&] {
        if (pressed || boards().RecNo() < 3 || !breaks->isVisible()) return;
        pressed = true;
        EXPECT_FALSE(breaks->ButtonReload->isEnabled());  // only Break may be pressed during the check
        QTest::mouseClick(breaks->ButtonBreak, Qt::LeftButton);
    });
    press.start();
    form->action(QStringLiteral("mnTestList"))->trigger();
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    const int judged = deletedCount();  // every board fails and is unmarked: each judged one is deleted
    EXPECT_GE(judged, 3);
    EXPECT_LT(judged, 30);
    // The cursor is left on the last judged record. Its number equals the deleted count because
    // the walk started at record 1.
    EXPECT_EQ(boards().RecNo(), judged);
    // After the break the grid is enabled again, the break window and both gauges are hidden, and
    // status panel 3 is emptied.
    EXPECT_TRUE(form->grid1()->isEnabled());
    EXPECT_FALSE(breaks->isVisible());
    EXPECT_FALSE(form->findChild<QProgressBar*>(QStringLiteral("Gauge1"))->isVisible());
    EXPECT_FALSE(form->findChild<QProgressBar*>(QStringLiteral("Gauge2"))->isVisible());
    EXPECT_TRUE(form->StatusText(3).isEmpty());
}

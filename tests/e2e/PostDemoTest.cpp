// End to end: the demo board site in this process, the demo boards list written by its tool, and
// the real program posting without a screen.
#include "DemoSite.h"
#include "app/Settings.h"
#include "boards/BoardsList.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Folder of the built programs, taken from a build definition; both adcaster and
// adcaster-demo-list are started from here.
const QString kBin = QStringLiteral(ADCASTER_BIN_DIR);

// Joins lines into one string so a mismatch prints as readable text.
std::string text(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// Outcome of one posting run. status is the exit code after a normal exit and -1 after a crash,
// and lines holds the non-empty lines of standard output.
struct RunResult {
    int status = -1;
    QStringList lines;
    QString errors;
};

// Each test gets a fresh work folder with copies of the demo data files, a running demo site, and
// an environment for the program. That environment puts the runtime and config folders inside the
// work folder and selects the offscreen platform.
class PostDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        QDir().mkdir(work.filePath(QStringLiteral("run")));
        // Owner-only permissions on the runtime folder; the program's lock file appears here, as
        // the window test checks.
        QFile::setPermissions(work.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString& name : QDir(QStringLiteral(DEMO_DATA_DIR)).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DATA_DIR "/") + name, work.filePath(name)));
        // A result of zero or less stops the test before anything is posted.
        ASSERT_GT(site.start(), 0);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    }

    QString siteAddress() const { return QStringLiteral("http://127.0.0.1:%1/").arg(site.port()); }
    QString address(const char* path) const {
        // Output lines start with the address padded with spaces to 80 characters, so expected
        // lines are built the same way. An address longer than 80 is kept whole.
        return (siteAddress() + QString::fromUtf8(path)).leftJustified(80, u' ');
    }

    void writeList(const QStringList& extra = {}) {
        QProcess list;
        // The list tool gets the work folder and the site's address, plus options such as
        // --copies, --faults or --real, and writes the boards list into the folder.
        list.start(kBin + QStringLiteral("/adcaster-demo-list"), QStringList{work.path(), siteAddress()} + extra);
        ASSERT_TRUE(list.waitForFinished(30000));
        // A non-zero exit fails the test and shows the tool's standard error.
        ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    }

    QStringList postArguments(const QStringList& extra = {}) const {
        // --post runs without the window, using the work folder as data and default.dcl as the
        // advertisement; extra options go last.
        return QStringList{QStringLiteral("--post"), QStringLiteral("--data"), work.path(), QStringLiteral("--ad"),
                           work.filePath(QStringLiteral("default.dcl"))} +
               extra;
    }

    RunResult post(const QStringList& extra = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(kBin + QStringLiteral("/adcaster"), postArguments(extra));
        RunResult r;
        // A run gets up to 240 s. Past that it is killed, and the test still reads whatever output
        // was produced.
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the run did not end";
        }
        // exitCode is only meaningful after a normal exit, so a crash is recorded as -1.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Empty lines are dropped, so a trailing newline adds no entry.
        r.lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        r.errors = QString::fromLocal8Bit(p.readAllStandardError());
        // After a crash the exit code is the signal's number.
        if (r.status < 0) ADD_FAILURE() << "the program crashed (signal " << p.exitCode() << ")";
        return r;
    }

    // The report table's rows, as "ID|DATEBEG|NAME".
    QStringList reportRows() {
        // Opens the report table through BoardsList with the passwords from a default Settings,
        // then walks it directly.
        BoardsList lists;
        lists.dataFolder = work.path() + u'/';
        const Settings settings;
        lists.setPasswords(settings.table1Password, settings.table2Password);
        lists.Table2.FileName = lists.reportFile();
        lists.Table2.Open();
        QStringList rows;
        DbfTable& t = lists.Table2;
        // Rows come out in table order, with DATEBEG as an ISO date and NAME trimmed, so they
        // compare with plain strings.
        for (t.First(); !t.Eof() && t.RecNo(); t.Next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(t.AsInteger(t.FieldByName(QStringLiteral("ID"))))
                        .arg(t.AsDateTime(t.FieldByName(QStringLiteral("DATEBEG"))).toString(Qt::ISODate),
                             t.AsString(t.FieldByName(QStringLiteral("NAME"))).trimmed());
        return rows;
    }

    // Returns the first ad the site received for the board, or null. The tests assert on it before
    // calling at(), which throws on a missing key.
    const PostedAd* adOf(const std::vector<PostedAd>& ads, const std::string& board) {
        for (const PostedAd& ad : ads)
            if (ad.board == board) return &ad;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the site stops before the work folder is removed.
    QTemporaryDir work;
    DemoSite site;
    QProcessEnvironment env;
};

// Every posted title and every report NAME is compared with this text.
const QString kTitle = QStringLiteral("Продам велосипед Stels Navigator 500");

// Seven boards in list order: five succeed, one lacks a submit button and one cannot be opened.
// The board kept for hand posting prints no line and posts nothing.
TEST_F(PostDemo, EveryBoardShapeIsPostedAndReportedExactly) {
    writeList();
    const RunResult r = post();
    const QString ok = QStringLiteral(" - Успешно");
    const QStringList expected = {
        address("board/city") + ok,
        address("board/login") + ok,
        address("board/button") + ok,
        address("board/cp1251") + ok,
        address("board/twoforms") + ok,
        address("board/nosubmit") + QStringLiteral(" - Ошибка: нет кнопки submit"),
        address("board/gone") + QStringLiteral(" - Ошибка: не открывается сайт"),
    };
    EXPECT_EQ(text(r.lines), text(expected)) << r.errors.toStdString();
    EXPECT_EQ(r.status, 1);  // two boards were not posted

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QStringList rows;
    // Each success adds a report row with ids 1 to 5 in order, today's date and the title.
    for (int id : {1, 2, 3, 4, 5}) rows << QStringLiteral("%1|%2|%3").arg(id).arg(today, kTitle);
    EXPECT_EQ(reportRows(), rows);

    const std::vector<PostedAd> ads = site.ads();
    // Exactly the five successful boards reach the site.
    ASSERT_EQ(ads.size(), 5u);
    const std::string title = kTitle.toStdString();
    const PostedAd* city = adOf(ads, "city");
    ASSERT_TRUE(city);
    EXPECT_EQ(city->fields.at("title"), title);
    EXPECT_EQ(city->fields.at("city"), "msk");  // Москва, not Московская область listed before it
    EXPECT_EQ(city->fields.at("kind"), "Продам");
    EXPECT_EQ(city->fields.at("login"), "ivan");  // the board has no login of its own
    EXPECT_EQ(city->fields.at("email"), "ivan@example.org");
    EXPECT_EQ(city->fields.at("text"), "Горный велосипед в отличном состоянии.\r\nПробег небольшой.");
    const PostedAd* login = adOf(ads, "login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->fields.at("user"), "board-user");  // the board's own login wins
    EXPECT_EQ(login->fields.at("pass"), "board-secret");
    EXPECT_EQ(login->fields.at("subject"), title);
    const PostedAd* button = adOf(ads, "button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->fields.at("cena"), "9000");
    EXPECT_EQ(button->fields.at("zagolovok"), title);
    const PostedAd* cp = adOf(ads, "cp1251");
    ASSERT_TRUE(cp);
    EXPECT_EQ(cp->fields.at("title"), title);  // sent in code page 1251 and read back
    EXPECT_EQ(cp->fields.at("gorod"), "Москва");
    EXPECT_EQ(cp->fields.at("name"), "Иван Петров");
    const PostedAd* two = adOf(ads, "twoforms");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->fields.at("category"), "2");  // Спорт и отдых
    EXPECT_EQ(two->fields.count("q"), 0u);        // the search form was not sent
    EXPECT_FALSE(adOf(ads, "manual"));           // kept for posting by hand
}

// The list has six boards and the run starts at the fourth, so three are posted, cp1251 first. All
// succeed, which gives status 0.
TEST_F(PostDemo, StatusZeroWhenEveryBoardIsPostedAndFromStartsThere) {
    writeList({QStringLiteral("--copies"), QStringLiteral("6")});
    const RunResult r = post({QStringLiteral("--from"), QStringLiteral("4")});
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    ASSERT_EQ(r.lines.size(), 3);
    EXPECT_EQ(r.lines[0], address("board/cp1251") + QStringLiteral(" - Успешно"));
    EXPECT_EQ(site.ads().size(), 3u);
}

TEST_F(PostDemo, FailingServersAreReportedAndTheRunGoesOn) {
    writeList({QStringLiteral("--faults")});
    // The two-second limit per board makes the silent server fail quickly instead of holding up
    // the run.
    const RunResult r = post({QStringLiteral("--board-timeout"), QStringLiteral("2")});
    const QString cannotOpen = QStringLiteral(" - Ошибка: не открывается сайт");
    const QStringList expected = {
        address("fault/close") + cannotOpen,
        address("fault/500") + cannotOpen,
        address("fault/loop") + cannotOpen,
        address("fault/silent") + cannotOpen,  // the address check gave up; no second line at the limit
        QString(80, u' ') + cannotOpen,  // a board without an address
        (siteAddress() + QStringLiteral("board/city?pad=")).leftJustified(80, u'x') + QStringLiteral(" - Успешно"),  // no room for a blank
        address("fault/reload") + QStringLiteral(" - Успешно"),
    };
    EXPECT_EQ(text(r.lines), text(expected)) << r.errors.toStdString();
    EXPECT_EQ(r.status, 1);
    // The page that reloads itself every second is posted once.
    const std::vector<PostedAd> ads = site.ads();
    // Only the two successful boards reach the site, city first, and each gets one report row.
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].board, "city");
    EXPECT_EQ(ads[1].board, "reload");
    EXPECT_EQ(reportRows().size(), 2);
    // The timeout goes to standard error with the board's path and the number of seconds.
    EXPECT_TRUE(r.errors.contains(QStringLiteral("fault/silent: no answer within 2 s"))) << r.errors.toStdString();
}

// Pages shaped as real boards often are, all in one run without a screen.
TEST_F(PostDemo, RealWorldPagesArePostedOnceEachAndTheRunEnds) {
    // These boards raise dialogs, open windows, reload, wait on timers or post by script. Each
    // must still be posted exactly once and the run must end.
    writeList({QStringLiteral("--real")});
    const RunResult r = post({QStringLiteral("--board-timeout"), QStringLiteral("3")});
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    const std::string title = kTitle.toStdString();
    // said is a fragment expected on standard error for the board. field and value, when set, name
    // one more posted field to check.
    struct Kind {
        const char* slug;
        const char* said;  // what standard error tells of the board, if anything
        const char* field = nullptr;
        const char* value = nullptr;
    } kinds[] = {
        {"alert", "message \"Добро пожаловать на доску!\": OK"},
        {"alerts", "message \"Сообщение 100\": OK"},
        {"confirm", "question \"Отправить объявление?\": OK"},
        {"prompt", "prompt \"Код города?\": \"812\"", "code", "812"},
        {"blank", nullptr},
        {"winopen", nullptr},
        {"refresh", nullptr},
        {"timed", nullptr},
        {"buttontext", nullptr},
        {"image", nullptr, "x", "0"},
        {"novalue", nullptr, "city", "Москва"},
        {"scriptpost", "the form was sent without a new page"},
    };
    QStringList expected;
    // The output must follow the order of kinds.
    for (const Kind& k : kinds) expected << address((std::string("board/") + k.slug).c_str()) + QStringLiteral(" - Успешно");
    EXPECT_EQ(text(r.lines), text(expected)) << r.errors.toStdString();
    const std::vector<PostedAd> ads = site.ads();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.slug);
        int posted = 0;
        // Posts are counted by board because adOf finds only the first and would miss a double
        // post.
        for (const PostedAd& ad : ads) posted += ad.board == k.slug;
        EXPECT_EQ(posted, 1);  // the server counts: once, not twice, not never
        const PostedAd* ad = adOf(ads, k.slug);
        if (!ad) continue;
        // A missing field compares as an empty string instead of throwing.
        EXPECT_EQ(ad->fields.count("title") ? ad->fields.at("title") : std::string(), title);
        if (k.field) {
            EXPECT_EQ(ad->fields.count(k.field) ? ad->fields.at(k.field) : std::string(), k.value);
        }
        if (k.said) {
            EXPECT_TRUE(r.errors.contains(QString::fromUtf8(k.said))) << r.errors.toStdString();
        }
    }
    // One report row per kind.
    EXPECT_EQ(reportRows().size(), int(std::size(kinds)));
}

TEST_F(PostDemo, TwoHundredBoardsOfEveryKindEndWithoutAHangAndPostEachOnce) {
    // Two hundred boards of the real-world kinds, each limited to 2 s. The run must end with
    // status 0, 200 success lines, 200 ads and 200 rows.
    writeList({QStringLiteral("--real-copies"), QStringLiteral("200")});
    const RunResult r = post({QStringLiteral("--board-timeout"), QStringLiteral("2")});
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines.size(), 200);
    QStringList notPosted;
    for (const QString& line : r.lines)
        if (!line.endsWith(QStringLiteral(" - Успешно"))) notPosted << line;
    // Failed lines are collected so a mismatch shows which boards failed, not just how many.
    EXPECT_EQ(text(notPosted), "");
    EXPECT_EQ(int(site.ads().size()), 200);
    EXPECT_EQ(reportRows().size(), 200);
}

TEST_F(PostDemo, InterruptBreaksTheRunAndKeepsTheRowsWritten) {
    // Two hundred copies make the run long enough to interrupt partway.
    writeList({QStringLiteral("--copies"), QStringLiteral("200")});
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kBin + QStringLiteral("/adcaster"), postArguments());
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    while (out.count('\n') < 2 && p.waitForReadyRead(60000)) out += p.readAllStandardOutput();
    ASSERT_GE(out.count('\n'), 2);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    const int lines = int(out.count('\n'));
    // Fewer than 200 lines shows the run stopped early.
    EXPECT_LT(lines, 200);
    // Every line printed is a posting, and each has its row.
    EXPECT_EQ(reportRows().size(), lines);
    EXPECT_EQ(int(site.ads().size()), lines);
}

// Each case must end with exit code 2 and a given phrase on standard error, and none may post
// anything.
TEST_F(PostDemo, UsageAndFileErrorsEndWithStatusTwo) {
    writeList();
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"missing advertisement", {QStringLiteral("--post"), QStringLiteral("--data"), work.path(), QStringLiteral("--ad"), work.filePath(QStringLiteral("none.dcl"))}, "does not exist"},
        {"no such board", postArguments({QStringLiteral("--from"), QStringLiteral("99")}), "no board number 99"},
        {"bad timeout", postArguments({QStringLiteral("--board-timeout"), QStringLiteral("x")}), "a number of seconds"},
        {"unknown option", postArguments({QStringLiteral("--bogus")}), "Unknown option 'bogus'"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(kBin + QStringLiteral("/adcaster"), c.arguments);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        EXPECT_EQ(p.exitCode(), 2) << c.name;
        EXPECT_TRUE(p.readAllStandardError().contains(c.message)) << c.name;
    }
    EXPECT_TRUE(site.ads().empty());
}

// A window started on the same data creates the lock file in the runtime folder. A posting run
// started while it exists must refuse with status 2.
TEST_F(PostDemo, WhileTheWindowRunsPostingSaysSoAndEndsWithStatusTwo) {
    writeList();
    QProcess window;
    window.setProcessEnvironment(env);
    window.start(kBin + QStringLiteral("/adcaster"), {QStringLiteral("--data"), work.path()});
    ASSERT_TRUE(window.waitForStarted());
    const QString lock = work.filePath(QStringLiteral("run/adcaster_proga.lock"));
    // Polls every 50 ms for at most 300 tries, about 15 s, until the window creates its lock.
    for (int i = 0; i < 300 && !QFile::exists(lock); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(lock));
    const RunResult r = post();
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.errors.contains(QStringLiteral("The program is already started."))) << r.errors.toStdString();
    EXPECT_TRUE(site.ads().empty());
    // The window is killed once the check is done.
    window.kill();
    window.waitForFinished();
}

}  // namespace

#include "GuiTestMain.h"
#include "TestServer.h"
#include "app/TMainForm.h"
#include "pageform/BrowserCommands.h"
#include "pageform/WebBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A posting form in a table, under a login form in the page header.
const QByteArray kTablePage =
    "<html><head><meta charset=utf-8></head><body>"
    "<form action='/login'>Логин <input name='login'> Пароль <input type='password' name='pass'>"
    "<input type='submit' value='Войти'></form>"
    "<form method='post'><table>"
    "<tr><td>Заголовок:</td><td><input name='zag'></td></tr>"
    "<tr><td>Текст объявления:</td><td><textarea name='txt'></textarea></td></tr>"
    "<tr><td>Цена:</td><td><input name='cena'> руб.</td></tr>"
    "<tr><td>Город:</td><td><select name='gorod'><option>Москва</option><option>Киев</option><option>Минск</option></select></td></tr>"
    "<tr><td>Код с картинки:</td><td><input name='captcha'></td></tr>"
    "<tr><td></td><td><input type='submit' value='Отправить'></td></tr>"
    "</table></form></body></html>";

// Names that say nothing, labels that say it all, and a search box before the form.
const QByteArray kLabelPage =
    "<html><head><meta charset=utf-8></head><body>"
    "<form action='/search'><input type='search' name='q' placeholder='Search'><input type='submit' value='Search'></form>"
    "<form method='post'>"
    "<label for='a'>Subject</label><input id='a' name='f1'>"
    "<label>Message <textarea name='f2'></textarea></label>"
    "<input name='f3' placeholder='Your email'>"
    "<span id='l4'>Phone</span><input name='f4' aria-labelledby='l4'>"
    "<input name='f5' style='display:none' aria-label='City'>"
    "<button type='submit' name='f9'>Post</button>"
    "</form></body></html>";

// Bad input: a loop of aria-labelledby, a label of a megabyte, 10,000 options, labels that
// point at nothing or twice at one control, a name in two forms.
QByteArray badPage() {
    QByteArray html = "<html><head><meta charset=utf-8></head><body>"
                      "<form><input name='title'></form>"
                      "<form method='post'>"
                      "<div id='x' aria-labelledby='y'>Цена</div><div id='y' aria-labelledby='x'></div>"
                      "<input name='p' aria-labelledby='x'>"
                      "<label for='big'>";
    html += QByteArray(1 << 20, 'w');
    html += "</label><input id='big' name='big'>"
            "<label for='nowhere'>Город</label>"
            "<label for='t2'>Телефон</label><label for='t2'>Факс</label><input id='t2' name='t2'>"
            "<label>Заголовок <input name='title'></label>"
            "<select name='many'>";
    for (int i = 0; i < 10000; ++i) html += "<option>Москва " + QByteArray::number(i) + "</option>";
    html += "</select><input name='empty'></form></body></html>";
    return html;
}

// A page whose script keeps adding controls.
const QByteArray kChangingPage =
    "<html><body><form><label>Заголовок <input name='title'></label></form>"
    "<script>setInterval(function () { var i = document.createElement('input');"
    " i.name = 'late' + Math.random(); document.forms[0].appendChild(i); }, 5);</script></body></html>";

TestResponse route(const QString& path) {
    TestResponse r;
    if (path == QLatin1StringView("/table")) r.body = kTablePage;
    else if (path == QLatin1StringView("/labels")) r.body = kLabelPage;
    else if (path == QLatin1StringView("/bad")) r.body = badPage();
    else if (path == QLatin1StringView("/changing")) r.body = kChangingPage;
    else if (path == QLatin1StringView("/none")) r.body = "<html><body>no form</body></html>";
    else r.status = 404;
    return r;
}

class ProposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        shownErrors().clear();
        form = std::make_unique<TMainForm>(TestStartOptions(dir.path()));
        form->messageBox = [this](const QString& text) { messages << text; };
        form->askOkCancel = [this](const QString& text, const QString&) {
            questions << text;
            return answer;
        };
        QCoreApplication::processEvents();
    }
    void TearDown() override { form.reset(); }

    void load(const QString& path) {
        QSignalSpy done(form->browser(), &WebBrowser::DownloadComplete);
        form->findChild<QComboBox*>(QStringLiteral("URLs"))->setEditText(server.url(path));
        form->FindAddress();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 2; }, 20000));
        QTest::qWait(100);
    }
    // The field list's sixth column where it shows something: "name=mark" in row order.
    std::string column() const {
        QStringList out;
        const QAbstractItemModel* m = form->findChild<QTreeView*>(QStringLiteral("LbFields"))->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString mark = m->index(r, 5).data().toString();
            if (!mark.isEmpty()) out << m->index(r, 0).data().toString() + u'=' + mark;
        }
        return out.join(QStringLiteral(", ")).toStdString();
    }
    void propose() { form->action(QStringLiteral("ActionPropose"))->trigger(); }
    bool applyEnabled() {
        form->IdleRefresh();
        return form->action(QStringLiteral("ActionApplyProposal"))->isEnabled();
    }
    QString stored(const char* field) {
        DbfTable& t = form->boards().Table1;
        return t.DisplayText(t.FieldByName(QLatin1StringView(field)));
    }

    QTemporaryDir dir;
    TestServer server{route};
    std::unique_ptr<TMainForm> form;
    QStringList messages, questions;
    bool answer = false;
};

}  // namespace

TEST_F(ProposeTest, TheCommandShowsTheProposalsInTheFieldList) {
    EXPECT_EQ(form->action(QStringLiteral("ActionPropose"))->shortcut().toString(), QStringLiteral("Ctrl+F11"));
    EXPECT_EQ(form->action(QStringLiteral("ActionPropose"))->text(), QStringLiteral("Предложить поля"));

    load(QStringLiteral("/table"));
    propose();
    EXPECT_EQ(column(), "zag=FTITLE вероятно, txt=FBODY вероятно, cena=FZENA уверенно, gorod=FGOROD уверенно, "
                        "=BTSUBMIT уверенно");
    EXPECT_EQ(form->mappingAssist().proposals().forField("BTSUBMIT")->value, QStringLiteral("Отправить"));  // Cyrillic as it stands
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    load(QStringLiteral("/labels"));
    EXPECT_EQ(column(), "");  // a new page: the old proposals are gone
    propose();
    EXPECT_EQ(column(), "f1=FTITLE вероятно, f2=FBODY вероятно, f3=FEMAIL вероятно, f4=FPHONE вероятно, "
                        "f9=BTSUBMIT уверенно");

    load(QStringLiteral("/bad"));
    propose();
    // The loop of references gives the price its label, the list of cities is read from its first
    // options; "title" stands in the other form too, the telephone box is told two ways, the rest
    // say nothing.
    EXPECT_EQ(column(), "p=FZENA вероятно, many=FGOROD вероятно");

    // A page that keeps changing: the list is read again; what is proposed is what the list
    // then shows, or nothing with a word to the user.
    messages.clear();
    load(QStringLiteral("/changing"));
    propose();
    EXPECT_TRUE(column() == "title=FTITLE уверенно" || (column().empty() && messages.size() == 1)) << column();

    // A page without forms (the list keeps the last page's rows): nothing proposed, and said so.
    messages.clear();
    load(QStringLiteral("/none"));
    propose();
    EXPECT_EQ(column(), "");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("нет полей"))) << messages[0].toStdString();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(ProposeTest, ApplyFillsEmptyFieldsAndAsksOnceBeforeReplacing) {
    DbfTable& t = form->boards().Table1;
    t.Append();
    t.SetAsString(t.FieldByName(QStringLiteral("FBODY")), QStringLiteral("old_body"));
    t.SetAsString(t.FieldByName(QStringLiteral("FZENA")), QStringLiteral("cena"));  // already what is proposed
    t.Post();
    t.Append();  // a second board
    t.Post();
    t.First();
    EXPECT_FALSE(applyEnabled());  // nothing proposed yet

    load(QStringLiteral("/table"));
    propose();
    ASSERT_TRUE(applyEnabled());

    // Cancel writes nothing at all.
    answer = false;
    form->action(QStringLiteral("ActionApplyProposal"))->trigger();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("FBODY: old_body → txt"))) << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains(QStringLiteral("FZENA")));
    EXPECT_FALSE(questions[0].contains(QStringLiteral("FTITLE")));
    EXPECT_EQ(stored("FTITLE"), QString());
    EXPECT_EQ(stored("FBODY"), QStringLiteral("old_body"));

    // OK writes the empty fields and the replacements in one post.
    answer = true;
    int changes = 0;
    const auto before = t.onChanged;
    t.onChanged = [&] {
        ++changes;
        if (before) before();
    };
    form->action(QStringLiteral("ActionApplyProposal"))->trigger();
    t.onChanged = before;
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(stored("FTITLE"), QStringLiteral("zag"));
    EXPECT_EQ(stored("FBODY"), QStringLiteral("txt"));
    EXPECT_EQ(stored("FGOROD"), QStringLiteral("gorod"));
    EXPECT_EQ(stored("BTSUBMIT"), QStringLiteral("Отправить"));
    EXPECT_EQ(stored("FLOGIN"), QString());  // the header's login form is not the board's
    EXPECT_GE(changes, 1);
    // The record form shows it at once.
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("DBEdit6"))->text(), QStringLiteral("zag"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("DBEdit7"))->text(), QStringLiteral("txt"));

    // The proposals belong to this board, and never to a posting run.
    t.Next();
    EXPECT_FALSE(applyEnabled());
    t.First();
    EXPECT_TRUE(applyEnabled());
    form->posting().RunActive = true;
    EXPECT_FALSE(applyEnabled());
    form->posting().RunActive = false;
    // Empty fields only, without a question, on the second board.
    t.Next();
    propose();
    ASSERT_TRUE(applyEnabled());
    questions.clear();
    form->action(QStringLiteral("ActionApplyProposal"))->trigger();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(stored("FTITLE"), QStringLiteral("zag"));
}

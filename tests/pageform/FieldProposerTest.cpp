/*
 * Tests ProposeFields, which maps page controls, built here by small helpers, to board field codes
 * using the built-in WordTable or one extended from a user file. The cases cover the cues a single
 * control gives (label, name, type, autocomplete, placeholder, context, options), one control per
 * field with the strongest winning, and radio groups as one proposal. They also cover choosing the
 * form with the most proposals, dropping names shared between forms, choosing the submit or login
 * button, splitting words, and large pages.
 */
#include "pageform/FieldProposer.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A text INPUT in form 0 whose id equals its name, with no label unless one is given.
ControlInfo box(const char* name, const char* type = "text", const char* label = "", const char* tag = "INPUT") {
    ControlInfo c;
    c.name = QString::fromUtf8(name);
    c.id = c.name;
    c.type = QString::fromUtf8(type);
    c.tagName = QString::fromUtf8(tag);
    c.label = QString::fromUtf8(label);
    c.form = 0;
    return c;
}
ControlInfo area(const char* name, const char* label) { return box(name, "textarea", label, "TEXTAREA"); }
// When a submit has no name, its caption is what gets proposed and matched.
ControlInfo submit(const char* name, const char* caption, int form = 0) {
    ControlInfo c = box(name, "submit");
    c.caption = QString::fromUtf8(caption);
    c.form = form;
    return c;
}
ControlInfo inForm(ControlInfo c, int form) {
    c.form = form;
    return c;
}

// Keys by field code, which expects at most one proposal per field.
QMap<QString, QString> mapping(const Proposals& p) {
    QMap<QString, QString> out;
    for (const Proposal& i : p.items) out.insert(i.field, i.value);
    return out;
}

// Proposes for a page holding just this control and returns the first field, or empty when nothing
// is proposed.
QString proposedFor(const ControlInfo& c) {
    const Proposals p = ProposeFields({c}, WordTable::builtIn());
    return p.items.isEmpty() ? QString() : p.items.front().field;
}

}  // namespace

TEST(FieldProposer, OneControlTellsItsFieldByLabelNameAutocompleteOrType) {
    // Copies the control and applies the change to the copy, so each case builds its own variant.
    const auto with = [](ControlInfo c, auto change) {
        change(c);
        return c;
    };
    const struct {
        ControlInfo control;
        const char* field;  // "" : nothing proposed
    } cases[] = {
        {box("f1", "text", "Заголовок объявления"), "FTITLE"},
        {box("f2", "text", "Subject:"), "FTITLE"},
        {area("f3", "Текст объявления"), "FBODY"},
        {area("f4", "Полное описание"), "FBODS"},
        {box("f5", "text", "Цена, руб."), "FZENA"},
        {box("cena"), "FZENA"},                      // a transliterated name alone
        {box("gorod"), "FGOROD"},
        {box("contactPhone"), "FPHONE"},             // camelCase split
        {box("f6", "text", "Код города"), "FCODPH"}, // not the city
        {box("f7", "text", "Мобильный телефон"), "FMOBILE"},
        {box("f8", "text", "Населённый пункт"), "FGOROD"},
        {box("f9", "text", "Адрес электронной почты"), "FEMAIL"},
        {box("f10", "email"), "FEMAIL"},             // the type says it
        {box("f11", "text", "E-mail еще раз"), ""},  // a confirmation box
        {box("f12", "password", "Пароль"), "FPWD"},
        {box("f13", "password", "Повторите пароль"), ""},
        {box("f14", "text", "Пароль"), ""},          // a password only goes into a password box
        {box("f15", "text", "Имя пользователя"), "FLOGIN"},
        {box("f16", "text", "Ваше имя"), "FNAME"},
        {box("f17", "text", "Фамилия"), ""},
        {box("f18", "text", "Телефон/факс"), ""},    // two fields at once: unsure
        {box("f19", "file", "Фотография"), "FFOTO"},
        {box("f20", "file", "Скриншот"), "FURLSCR"},
        {box("f21", "text", "Фотография"), "FFOTO"},
        {box("f22", "text", "URL загрузки"), "FURLLOAD"},
        {box("f23", "text", "Сайт"), "FURL"},
        {box("f24", "submit", "Заголовок"), ""},     // a button carries no data
        {box("f25", "checkbox", "Город"), ""},
        {box("f26", "text", ""), ""},                // the page says nothing
        {box("f27", "text", "Поле 27"), ""},
        {with(box("f28"), [](ControlInfo& c) { c.autocomplete = "shipping postal-code"; }), "FINDEX"},
        {with(box("f29"), [](ControlInfo& c) { c.placeholder = "Ключевые слова через запятую"; }), "FKEYW"},
        {with(box("f30"), [](ControlInfo& c) { c.context = "Улица:"; }), "FSTRIT"},
        {with(box("f31", "text", "Город"), [](ControlInfo& c) { c.context = "Цена"; }), "FGOROD"},  // the label comes first
        {with(box("f32", "select-one", "", "SELECT"), [](ControlInfo& c) { c.options = {"Москва", "Киев", "Минск"}; }), "FGOROD"},
        {with(box("f33", "select-one", "", "SELECT"), [](ControlInfo& c) { c.options = {"Москва"}; }), ""},  // one city says little
        {with(box("f34", "select-one", "Рубрика", "SELECT"), [](ControlInfo& c) { c.options = {"Авто", "Работа"}; }), "FCATEGORY"},
        {with(box("f35", "text", "Заголовок"), [](ControlInfo& c) { c.hidden = true; }), ""},
        {box("title "), ""},                          // a trimmed board field never equals it
        {box("this_name_is_longer_than_the_forty_characters_of_a_field_title"), ""},
        {box("город"), ""},                           // not a word of the table as a name, and no label
        {with(box("title"), [](ControlInfo& c) { c.name = QStringLiteral("title\u4e2d"); }), ""},  // outside code page 1251
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposedFor(c.control), QString::fromUtf8(c.field))
            << c.control.name.toStdString() << " / " << c.control.label.toStdString();
}

// Both phone boxes share a label, and the tel type raises phone2 above phone1. Since each field
// goes to one control, phone1 (row 0) is left without a proposal.
TEST(FieldProposer, EachFieldGoesToOneControlTheStrongestFirst) {
    const Proposals p = ProposeFields({box("phone1", "text", "Телефон"), box("phone2", "tel", "Телефон"),
                                       area("d1", "Описание"), area("d2", "Полное описание")},
                                      WordTable::builtIn());
    const auto m = mapping(p);
    EXPECT_EQ(m.value("FPHONE"), "phone2");  // the type adds to the label
    EXPECT_EQ(m.value("FBODY"), "d1");
    EXPECT_EQ(m.value("FBODS"), "d2");
    EXPECT_EQ(p.forRow(0), nullptr);
    ASSERT_NE(p.forRow(1), nullptr);
    EXPECT_EQ(p.forRow(1)->field, "FPHONE");
}

// Three radios share one name, and only the first has the context. The single FTYPE proposal
// carries the group name and rows 0–2, so forRow(2) returns that same object.
TEST(FieldProposer, ARadioGroupIsOneControl) {
    QList<ControlInfo> page;
    for (const char* choice : {"Продам", "Куплю", "Обмен"}) {
        ControlInfo r = box("deal_kind", "radio");
        r.label = QString::fromUtf8(choice);
        page << r;
    }
    page[0].context = QStringLiteral("Вид объявления:");
    page << box("title", "text", "Заголовок");
    const Proposals p = ProposeFields(page, WordTable::builtIn());
    const Proposal* type = p.forField("FTYPE");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->value, "deal_kind");
    EXPECT_EQ(type->rows, (QList<int>{0, 1, 2}));
    EXPECT_EQ(p.forRow(2), type);
}

// Form 2 wins with title, text, price and its submit. "city" appears in forms 1 and 2, so it is
// proposed for neither. The winning form is not a login form.
TEST(FieldProposer, TheFormWithMostProposalsWinsAndSharedNamesAreNeverProposed) {
    const QList<ControlInfo> page = {
        inForm(box("login", "text", "Логин"), 0),         // a login form in the header
        inForm(box("pass", "password", "Пароль"), 0),
        submit("", "Войти", 0),
        inForm(box("q", "search", "Поиск"), 1),           // a search box
        inForm(box("city", "text", "Город"), 1),
        submit("", "Найти", 1),
        inForm(box("title", "text", "Заголовок"), 2),     // the posting form
        inForm(box("text", "text", "Текст объявления"), 2),
        inForm(box("city", "text", "Город"), 2),          // its name stands in the search form too
        inForm(box("price", "text", "Цена"), 2),
        submit("send", "Отправить", 2),
    };
    const Proposals p = ProposeFields(page, WordTable::builtIn());
    EXPECT_EQ(p.form, 2);
    EXPECT_FALSE(p.loginForm);
    EXPECT_EQ(mapping(p), (QMap<QString, QString>{{"FTITLE", "title"}, {"FBODY", "text"}, {"FZENA", "price"},
                                                  {"BTSUBMIT", "send"}}));
}

// Each case adds its submits to the same posting form and reads what BTSUBMIT receives.
TEST(FieldProposer, TheSubmitByNameElseByItsCaptionAsTheClickComparesIt) {
    const WordTable& words = WordTable::builtIn();
    const QList<ControlInfo> posting = {box("title", "text", "Заголовок"), area("body", "Текст")};
    const struct {
        QList<ControlInfo> submits;
        const char* expected;  // "" : none
    } cases[] = {
        {{submit("go_on", "ok")}, "go_on"},  // the only one, by name
        {{submit("", "отправить")}, "отправить"},                                // no name: the caption
        {{submit("", "send ad")}, "send ad"},
        {{submit("", " send ")}, ""},                                            // a trimmed BTSUBMIT never equals it
        {{submit("", "")}, ""},                                                  // an image or an empty caption
        {{submit("", "предпросмотр"), submit("", "разместить")}, "разместить"},  // the one that sends
        {{submit("a", "отправить"), submit("b", "отправить")}, ""},               // two alike: unsure
        {{submit("", "найти")}, ""},                                             // a search button
        {{submit("", "title")}, ""},                                             // the caption is a control's name
        {{submit("body", "отправить")}, "отправить"},                            // a shared name: the caption
    };
    for (const auto& c : cases) {
        const Proposals p = ProposeFields(posting + c.submits, words);
        const Proposal* s = p.forField("BTSUBMIT");
        EXPECT_EQ(s ? s->value : QString(), QString::fromUtf8(c.expected)) << c.submits.front().caption.toStdString();
    }
}

// A user name box, a password box and a login caption make a login form, whose button goes to
// BTLOGIN rather than BTSUBMIT.
TEST(FieldProposer, ALoginPageGetsTheLoginButtonNotTheSubmit) {
    const Proposals p = ProposeFields({box("usr", "text", "Логин"), box("pw", "password", "Пароль"), submit("", "войти")},
                                      WordTable::builtIn());
    EXPECT_TRUE(p.loginForm);
    EXPECT_EQ(mapping(p), (QMap<QString, QString>{{"FLOGIN", "usr"}, {"FPWD", "pw"}, {"BTLOGIN", "войти"}}));
}

TEST(FieldProposer, UserRulesAddWordsAndBadLinesAreTold) {
    WordTable words = WordTable::builtIn();
    EXPECT_EQ(ProposeFields({box("f1", "text", "Хештеги")}, words).items.size(), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("fieldwords.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# mine\nFKEYW label 14 хештег*\nFNOPE label 10 x\nFKEYW label ten x\nFKEYW\n");
    file.close();
    QStringList problems;
    EXPECT_TRUE(words.addFile(path, &problems));
    EXPECT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.value(0).startsWith("line 3")) << problems.value(0).toStdString();
    EXPECT_EQ(mapping(ProposeFields({box("f1", "text", "Хештеги")}, words)).value("FKEYW"), "f1");
    EXPECT_TRUE(words.addFile(dir.filePath("none.txt")));  // no file of one's own: nothing added
    // A file in code page 1251 is read as well.
    WordTable cp = WordTable::builtIn();
    QFile old(dir.filePath("cp.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("FKEYW label 14 \xf5\xe5\xf8\xf2\xe5\xe3*\n");  // хештег*
    old.close();
    EXPECT_TRUE(cp.addFile(dir.filePath("cp.txt")));
    EXPECT_EQ(mapping(ProposeFields({box("f1", "text", "Хештеги")}, cp)).value("FKEYW"), "f1");
}

// NameWords splits on camelCase, digits, underscores and hyphens. LabelWords lowercases, drops
// punctuation and turns ё into е. Exactly 35 fields can be proposed, excluding FDAY and FRZRV1.
TEST(FieldProposer, WordsOfNamesAndLabels) {
    EXPECT_EQ(NameWords("contactPhone2"), (QStringList{"contact", "phone", "2"}));
    EXPECT_EQ(NameWords("user_e-mail"), (QStringList{"user", "e", "mail"}));
    EXPECT_EQ(LabelWords("Населённый пункт:"), (QStringList{"населенный", "пункт"}));
    EXPECT_EQ(ProposableFields().size(), 35);
    EXPECT_FALSE(ProposableFields().contains("FDAY"));
    EXPECT_FALSE(ProposableFields().contains("FRZRV1"));
}

// A select with 200 options and a 200-character label comes first, followed by 2000 identical
// "Заголовок" boxes. They all score alike for FTITLE, so the earliest one, x0, wins.
TEST(FieldProposer, ManyControlsAndHugeTextsEndQuickly) {
    QList<ControlInfo> page;
    ControlInfo big = box("f", "select-one", "", "SELECT");
    for (int i = 0; i < 200; ++i) big.options << QStringLiteral("Москва %1").arg(i);
    big.label = QString(200, u'ж');
    page << big;
    for (int i = 0; i < 2000; ++i) page << box(QByteArray("x" + QByteArray::number(i)).constData(), "text", "Заголовок");
    const Proposals p = ProposeFields(page, WordTable::builtIn());
    ASSERT_NE(p.forField("FTITLE"), nullptr);  // the first of equals
    EXPECT_EQ(p.forField("FTITLE")->value, "x0");
}

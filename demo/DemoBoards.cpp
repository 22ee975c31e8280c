/*
 * Holds the demo site's board tables as function-local statics, each built on its first call and
 * returned by reference. An entry gives a slug, a list title, a type ("A" or "N"), a fault flag
 * and pairs that map boards-table fields to the posting form's control names and submit name. The
 * copy functions return fresh vectors that cycle through a table by index modulo its size, so
 * copies repeat in list order. The list writer and the benchmarks read the same entries, so a slug
 * here must match a page the site serves.
 */
#include "DemoBoards.h"

const std::vector<DemoBoard>& DemoBoards() {
    static const std::vector<DemoBoard> boards = {
        {"city", "Доска «Город»: список городов и вид объявления", "A", false,
         {{"FTITLE", "title"}, {"FBODY", "text"}, {"FGOROD", "city"}, {"FTYPE", "kind"}, {"FLOGIN", "login"},
          {"FPHONE", "phone"}, {"FEMAIL", "email"}, {"BTSUBMIT", "send"}}},
        {"login", "Доска с входом по логину", "A", false,
         {{"FTITLE", "subject"}, {"FBODY", "message"}, {"FLOGIN", "user"}, {"FPWD", "pass"}, {"LOGIN", "board-user"},
          {"PWD", "board-secret"}, {"BTSUBMIT", "post ad"}}},
        {"button", "Барахолка: кнопка без отправки формы", "A", false,
         {{"FTITLE", "zagolovok"}, {"FBODS", "opisanie"}, {"FZENA", "cena"}, {"BTSUBMIT", "go"}}},
        {"cp1251", "Старая доска в кодировке 1251", "A", false,
         {{"FTITLE", "title"}, {"FBODY", "body"}, {"FGOROD", "gorod"}, {"FNAME", "name"}, {"BTSUBMIT", "ok"}}},
        {"twoforms", "Доска с поиском и формой подачи", "A", false,
         {{"FTITLE", "title"}, {"FBODY", "text"}, {"FCATEGORY", "category"}, {"BTSUBMIT", "send"}}},
        {"manual", "Доска для подачи вручную", "N", false, {{"FTITLE", "title"}, {"FBODY", "text"}, {"BTSUBMIT", "send"}}},
        {"nosubmit", "Доска без кнопки отправки", "A", false, {{"FTITLE", "title"}, {"FBODY", "text"}, {"BTSUBMIT", "send"}}},
        {"gone", "Закрытая доска (нет страницы)", "A", false, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
    };
    return boards;
}

// Only type "A" boards other than nosubmit and gone are kept: city, login, button, cp1251 and
// twoforms. A count of 7 gives those five, then city and login again, and a count of zero or less
// gives an empty vector.
std::vector<DemoBoard> DemoBoardCopies(int count) {
    std::vector<DemoBoard> posting, copies;
    for (const DemoBoard& b : DemoBoards())
        if (b.type == "A" && b.slug != "nosubmit" && b.slug != "gone") posting.push_back(b);
    for (int i = 0; i < count; ++i) copies.push_back(posting[i % posting.size()]);
    return copies;
}

// Every entry has fault set, so the list writer addresses it under /fault/. The entry with an
// empty slug gets an empty address, and "long" gets a padded city-board address in place of a
// fault path.
const std::vector<DemoBoard>& FaultBoards() {
    static const std::vector<DemoBoard> boards = {
        {"close", "Сервер рвет соединение", "A", true, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
        {"500", "Сервер отвечает ошибкой 500", "A", true, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
        {"loop", "Переадресация по кругу", "A", true, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
        {"silent", "Сервер не отвечает", "A", true, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
        {"", "Доска без адреса", "A", true, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
        {"long", "Адрес во все 80 знаков поля", "A", true, {{"FTITLE", "title"}, {"BTSUBMIT", "send"}}},
        {"reload", "Страница перезагружается каждую секунду", "A", true,
         {{"FTITLE", "title"}, {"FBODY", "text"}, {"BTSUBMIT", "send"}}},
    };
    return boards;
}

const std::vector<DemoBoard>& RealWorldBoards() {
    // Built once by an immediately called lambda. with() copies the three plain pairs, replaces
    // the value of any field it names again and appends fields that are new. For example,
    // with({{"FGOROD","city"}}) gives FTITLE, FBODY, BTSUBMIT, FGOROD, while
    // with({{"BTSUBMIT",…}}) only changes the submit name.
    static const std::vector<DemoBoard> boards = [] {
        const std::vector<std::pair<std::string, std::string>> plain = {{"FTITLE", "title"}, {"FBODY", "text"}, {"BTSUBMIT", "send"}};
        auto with = [&plain](std::vector<std::pair<std::string, std::string>> more) {
            auto fields = plain;
            for (auto& f : more) {
                bool replaced = false;
                for (auto& g : fields)
                    if (g.first == f.first) g.second = f.second, replaced = true;
                if (!replaced) fields.push_back(f);
            }
            return fields;
        };
        return std::vector<DemoBoard>{
            {"alert", "Доска, которая здоровается окном", "A", false, plain},
            {"alerts", "Доска со ста окнами подряд", "A", false, plain},
            {"confirm", "Доска, которая переспрашивает перед отправкой", "A", false, plain},
            {"prompt", "Доска, которая спрашивает код города", "A", false, plain},
            {"blank", "Доска, открывающая ответ в новом окне", "A", false, plain},
            {"winopen", "Доска, открывающая ответ во всплывающем окне", "A", false, plain},
            {"refresh", "Доска, которая сама переходит на форму", "A", false, plain},
            {"timed", "Доска, которая сама уходит на другую страницу", "A", false, plain},
            {"buttontext", "Доска с кнопкой без имени", "A", false, with({{"BTSUBMIT", "Войти"}})},
            {"image", "Доска с кнопкой-картинкой", "A", false, with({{"BTSUBMIT", "Отправить"}})},
            {"novalue", "Доска со списком городов без значений", "A", false, with({{"FGOROD", "city"}})},
            {"scriptpost", "Доска, отправляющая форму скриптом", "A", false, plain},
        };
    }();
    return boards;
}

std::vector<DemoBoard> RealWorldBoardCopies(int count) {
    std::vector<DemoBoard> copies;
    // Cycles through all twelve real-world boards with no filtering; the thirteenth copy is alert
    // again.
    for (int i = 0; i < count; ++i) copies.push_back(RealWorldBoards()[i % RealWorldBoards().size()]);
    return copies;
}

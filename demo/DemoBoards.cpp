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

std::vector<DemoBoard> DemoBoardCopies(int count) {
    std::vector<DemoBoard> posting, copies;
    for (const DemoBoard& b : DemoBoards())
        if (b.type == "A" && b.slug != "nosubmit" && b.slug != "gone") posting.push_back(b);
    for (int i = 0; i < count; ++i) copies.push_back(posting[i % posting.size()]);
    return copies;
}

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

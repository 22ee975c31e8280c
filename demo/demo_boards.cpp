// Writes the demo boards list: the three boards of the demo site (automatic) and one manual
// board, each with the control names of its posting form.
#include "boards/BoardsList.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exactly two arguments are needed; otherwise usage is printed and the exit code is 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo_boards DATAFOLDER PORT\n");
        return 2;
    }
    BoardsList lists;
    lists.dataFolder = QString::fromLocal8Bit(argv[1]) + u'/';
    const QString port = QString::fromLocal8Bit(argv[2]);
    // Any existing dBase table, memo and index files of the list are removed before the tables are
    // opened.
    for (const char* name : {"adcaster.dbf", "adcaster.dbt", "adcaster.ntx"}) QFile::remove(lists.dataFolder + QLatin1StringView(name));
    lists.setPasswords(QStringLiteral("Qw7rTz2mPx9vLb4"), QStringLiteral("Vn3sYe8cWq1uRa6"));
    lists.state.SortField = -1;
    lists.OpenBoth();
    DbfTable& t = lists.Table1;
    // The manual board ("N") has empty control names, since it is not posted by the run.
    const struct {
        const char *type, *title, *path, *ftitle, *fbody, *submit;
    } boards[] = {
        {"A", "Доска объявлений «Город»", "/board/1", "title", "text", "send"},
        {"A", "Барахолка", "/board/2", "subject", "message", "post"},
        {"N", "Ручная доска", "/board/9", "", "", ""},
        {"A", "Всё продаётся", "/board/3", "zagolovok", "opisanie", "submit"},
    };
    // IDs run from 1 in row order.
    int id = 0;
    for (const auto& b : boards) {
        // Each row is appended, filled field by field and then committed with Post(), in that
        // order.
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), ++id);
        t.SetAsString(t.FieldByName(QStringLiteral("PRIOR")), QStringLiteral("5"));
        t.SetAsString(t.FieldByName(QStringLiteral("TYPE")), QString::fromUtf8(b.type));
        t.SetAsString(t.FieldByName(QStringLiteral("TITLE")), QString::fromUtf8(b.title));
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), QStringLiteral("http://127.0.0.1:") + port + QString::fromUtf8(b.path));
        t.SetAsString(t.FieldByName(QStringLiteral("FTITLE")), QString::fromUtf8(b.ftitle));
        t.SetAsString(t.FieldByName(QStringLiteral("FBODY")), QString::fromUtf8(b.fbody));
        // Every board gets the same category, phone and email control names.
        t.SetAsString(t.FieldByName(QStringLiteral("FCATEGORY")), QStringLiteral("category"));
        t.SetAsString(t.FieldByName(QStringLiteral("FPHONE")), QStringLiteral("phone"));
        t.SetAsString(t.FieldByName(QStringLiteral("FEMAIL")), QStringLiteral("email"));
        t.SetAsString(t.FieldByName(QStringLiteral("BTSUBMIT")), QString::fromUtf8(b.submit));
        t.Post();
    }
    std::printf("Demo boards list written to %s (site on port %s)\n", argv[1], argv[2]);
    return 0;
}

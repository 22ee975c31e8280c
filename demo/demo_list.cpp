// adcaster-demo-list: writes a boards list for the demo board site into a data folder, with
// each board's address on the site and the control names of its posting form.
#include "DemoBoards.h"
#include "app/Settings.h"
#include "boards/BoardsList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {
// Prints the usage text and returns 2, so main can return its result directly.
int usage() {
    std::fprintf(stderr,
                 "usage: adcaster-demo-list DATAFOLDER SITEADDRESS [--faults | --real | --copies N | --real-copies N]\n"
                 "Writes adcaster.dbf for the demo board site at SITEADDRESS (http://127.0.0.1:PORT/):\n"
                 "  the demo boards, or --faults the misbehaving servers, or --real the boards shaped as\n"
                 "  real boards often are (message boxes, new windows, pages that move on, ...), or\n"
                 "  --copies N (--real-copies N) automatic boards taken in turn from the demo (real) boards\n"
                 "  that accept a posting.\n");
    return 2;
}
}  // namespace

// Picks a board set from the options, then rewrites the boards list in the folder with one row per
// board, addressed under the given site.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return usage();
    // The folder is made absolute and given a trailing slash, so file names can be appended to it
    // directly.
    const QString folder = QDir(args[1]).absolutePath() + u'/';
    QString site = args[2];
    if (!site.endsWith(u'/')) site += u'/';
    std::vector<DemoBoard> boards = DemoBoards();
    // Each option needs an exact argument count: --faults and --real take four arguments, the copy
    // options five, and three arguments mean the demo boards; anything else prints usage.
    if (args.size() == 4 && args[3] == QLatin1StringView("--faults")) {
        boards = FaultBoards();
    } else if (args.size() == 4 && args[3] == QLatin1StringView("--real")) {
        boards = RealWorldBoards();
    } else if (args.size() == 5 && (args[3] == QLatin1StringView("--copies") || args[3] == QLatin1StringView("--real-copies"))) {
        bool ok = false;
        const int copies = args[4].toInt(&ok);
        // The count must parse as an integer of 1 or more.
        if (!ok || copies < 1) return usage();
        boards = args[3] == QLatin1StringView("--copies") ? DemoBoardCopies(copies) : RealWorldBoardCopies(copies);
    } else if (args.size() != 3) {
        return usage();
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "adcaster-demo-list: cannot create %s\n", qPrintable(folder));
        return 2;
    }

    BoardsList lists;
    lists.dataFolder = folder;
    for (const char* name : {"adcaster.dbf", "adcaster.dbt", "adcaster.ntx"}) QFile::remove(folder + QLatin1StringView(name));
    // The table passwords come from the program's default settings.
    const Settings settings;  // the program's own table passwords
    lists.setPasswords(settings.table1Password, settings.table2Password);
    lists.state.SortField = -1;
    lists.OpenBoth();
    DbfTable& t = lists.Table1;
    // A table that did not open stops the run with exit code 2 before any row is written.
    if (!t.Active()) {
        std::fprintf(stderr, "adcaster-demo-list: cannot write the boards list in %s\n", qPrintable(folder));
        return 2;
    }
    // Sets a string field found by its table name on the current row.
    const auto set = [&t](const char* field, const QString& value) { t.SetAsString(t.FieldByName(QLatin1StringView(field)), value); };
    int id = 0;
    for (const DemoBoard& b : boards) {
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), ++id);
        set("PRIOR", QStringLiteral("5"));
        set("TYPE", QString::fromStdString(b.type));
        set("TITLE", QString::fromStdString(b.title));
        // Fault boards are addressed under fault/ and the rest under board/.
        QString address = site + (b.fault ? QStringLiteral("fault/") : QStringLiteral("board/")) + QString::fromStdString(b.slug);
        if (b.slug.empty()) address.clear();
        if (b.slug == "long") address = (site + QStringLiteral("board/city?pad=")).leftJustified(80, u'x');
        set("WWWADD", address);
        // Each pair's first string names the table field and its second string is written as the
        // value, so these rows carry exactly the fields their board lists.
        for (const auto& [field, value] : b.fields) set(field.c_str(), QString::fromStdString(value));
        t.Post();
    }
    // id equals the number of rows written.
    std::printf("%d demo boards written to %s for the site %s\n", id, qPrintable(folder), qPrintable(site));
    return 0;
}

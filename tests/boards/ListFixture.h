/*
 * Gives a test its own boards list and report in a temporary folder, both opened in record-number
 * order. Helpers append boards or report rows and read records back as text by record number,
 * deleted ones included.
 */
#pragma once
// A boards list and a report in a folder of the test's own, with a few helpers to fill them.
#include "boards/BoardsList.h"

#include <QTemporaryDir>

// One board to append; marked defaults to false and title to empty.
struct Board {
    int id;
    QString address;
    bool marked = false;
    QString title = {};
};

class ListFixture {
public:
    // Passwords are set before OpenBoth opens the two tables.
    ListFixture() {
        lists.dataFolder = dir.path() + u'/';
        lists.setPasswords(QStringLiteral("Qw7rTz2mPx9vLb4"), QStringLiteral("Vn3sYe8cWq1uRa6"));
        lists.state.SortField = -1;  // record-number order unless a test sorts
        lists.OpenBoth();
    }
    void add(const Board& b) {
        DbfTable& t = lists.Table1;
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), b.id);
        t.SetAsString(t.FieldByName(QStringLiteral("WWWADD")), b.address);
        t.SetAsBoolean(t.FieldByName(QStringLiteral("MARK")), b.marked);
        t.SetAsString(t.FieldByName(QStringLiteral("TITLE")), b.title);
        t.Post();
    }
    void addReport(int id, const QString& name) {
        DbfTable& t = lists.Table2;
        t.Append();
        t.SetAsInteger(t.FieldByName(QStringLiteral("ID")), id);
        t.SetAsString(t.FieldByName(QStringLiteral("NAME")), name);
        t.Post();
    }
    QString at(int recNo, const char* field) const {
        const DbfTable& t = lists.Table1;
        return t.DisplayTextAt(recNo, t.FieldByName(QLatin1StringView(field)));
    }
    // Every record as "ID address title [deleted]", in record-number order.
    QStringList rows() const {
        QStringList out;
        const DbfTable& t = lists.Table1;
        for (int r = 1; r <= t.RecordCount(); ++r)
            out << QStringLiteral("%1 %2 %3%4").arg(at(r, "ID"), at(r, "WWWADD"), at(r, "TITLE"),
                                                    t.IsDeletedAt(r) ? QStringLiteral(" deleted") : QString());
        return out;
    }
    // Each report record as "ID NAME", by record number.
    QStringList reportRows() const {
        QStringList out;
        const DbfTable& t = lists.Table2;
        for (int r = 1; r <= t.RecordCount(); ++r)
            out << t.DisplayTextAt(r, t.FieldByName(QStringLiteral("ID"))) + u' ' + t.DisplayTextAt(r, t.FieldByName(QStringLiteral("NAME")));
        return out;
    }

    // Declared before lists, so the folder outlives the tables kept in it.
    QTemporaryDir dir;
    BoardsList lists;
};

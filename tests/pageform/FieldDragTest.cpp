#include "FakePage.h"
#include "boards/BoardsList.h"
#include "pageform/FieldDrag.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FieldDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        lists.dataFolder = dir.path() + u'/';
        lists.OpenBoth();
        QList<FieldRow> rows;
        for (const char* name : {"subject", "body", "price", " spaced name "}) rows << FieldRow{QLatin1StringView(name), "text", "INPUT", {}, {}};
        model.setRows(rows);
        rowDrag.setData(QLatin1StringView(FieldListModel::RowFormat), "subject");
        textDrag.setText(QStringLiteral("subject"));
    }
    void select(int row) {
        selection.select(model.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList names() const {
        QStringList out;
        for (const FieldRow& r : model.rows()) out << r.Name;
        return out;
    }
    QString stored(const char* field) { return lists.Table1.AsString(lists.Table1.FieldByName(QLatin1StringView(field))); }

    QTemporaryDir dir;
    BoardsList lists;
    FieldListModel model;
    QItemSelectionModel selection{&model};
    FieldDrag drag{model, selection, lists.Table1};
    QMimeData rowDrag, textDrag;
};

}  // namespace

TEST_F(FieldDragTest, OnlyTheFieldListsRowsAreAccepted) {
    EXPECT_TRUE(drag.accepts(&rowDrag));
    EXPECT_FALSE(drag.accepts(&textDrag));
    EXPECT_FALSE(drag.accepts(nullptr));
    // The list's own drag data carries the format, and the name as text for other programs.
    std::unique_ptr<QMimeData> own(model.mimeData({model.index(2, 0)}));
    EXPECT_TRUE(drag.accepts(own.get()));
    EXPECT_EQ(own->text(), QStringLiteral("price"));
}

TEST_F(FieldDragTest, ADropOnABoardFieldStoresTheSelectedName) {
    // An empty list: the drop starts a board holding only that name.
    select(0);
    drag.dropOn(QStringLiteral("FTITLE"));
    ASSERT_EQ(lists.Table1.RecordCount(), 1);
    EXPECT_EQ(stored("FTITLE").trimmed(), QStringLiteral("subject"));
    EXPECT_EQ(stored("WWWADD").trimmed(), QString());

    // Stored as listed, blanks and all; a name longer than the field keeps its first 40 characters.
    select(3);
    drag.dropOn(QStringLiteral("BTSUBMIT"));
    EXPECT_EQ(stored("BTSUBMIT"), QStringLiteral(" spaced name ").leftJustified(40, u' '));
    QList<FieldRow> rows = model.rows();
    rows[1].Name = QString(50, u'x') + QStringLiteral("tail");
    model.setRows(rows);
    select(1);
    drag.dropOn(QStringLiteral("FBODY"));
    EXPECT_EQ(stored("FBODY"), QString(40, u'x'));
    EXPECT_EQ(lists.Table1.RecordCount(), 1);

    // Without a selected row nothing happens.
    selection.clearSelection();
    drag.dropOn(QStringLiteral("FZENA"));
    EXPECT_EQ(stored("FZENA").trimmed(), QString());
}

TEST_F(FieldDragTest, RowsMoveWithinTheList) {
    struct Case {
        int dragged, target;  // target -1: below the last row
        QStringList expected;
        const QMimeData* data;
    };
    const QStringList start = names();
    const Case cases[] = {
        {2, 0, {"price", "subject", "body", " spaced name "}, &rowDrag},   // third row onto the first: to the top
        {0, -1, {"body", "price", " spaced name ", "subject"}, &rowDrag},  // below the last row: to the end
        {1, 1, start, &rowDrag},                                           // onto itself: unchanged
        {1, 2, start, &rowDrag},                                           // before the row after it: unchanged
        {2, 0, start, &textDrag},                                          // not a row of the list: nothing
    };
    for (const Case& c : cases) {
        QList<FieldRow> rows;
        for (const QString& n : start) rows << FieldRow{n, "text", "INPUT", {}, {}};
        model.setRows(rows);
        select(c.dragged);
        drag.dropOnList(c.data, c.target);
        EXPECT_EQ(names(), c.expected) << c.dragged << " onto " << c.target;
        EXPECT_TRUE(selection.selectedRows().isEmpty() || c.expected == start);  // the moved row is a new row
    }
}

TEST_F(FieldDragTest, ADropOnThePageWritesTheNameIntoTextBoxesOfAReadyPage) {
    struct Case {
        PointElement element;
        bool written;
    };
    const Case cases[] = {
        {{3, "INPUT", "text"}, true},
        {{4, "INPUT", "password"}, true},  // a page that has finished loading takes drops too
        {{4, "TEXTAREA", "textarea"}, true},
        {{1, "INPUT", "text"}, false},
        {{0, "", ""}, false},
        {{4, "INPUT", "checkbox"}, false},
        {{4, "SELECT", "select-one"}, false},
        {{4, "DIV", ""}, false},
    };
    select(0);
    for (const Case& c : cases) {
        FakePage page;
        page.element = c.element;
        drag.dropOnPage(page, QPointF(10, 20));
        ASSERT_EQ(page.pointWrites.size(), c.written ? 1 : 0) << c.element.tagName.toStdString() << c.element.readyState;
        if (c.written) EXPECT_EQ(page.pointWrites[0], (QPair<QPointF, QString>{QPointF(10, 20), QStringLiteral("subject")}));
    }
    FakePage page;
    selection.clearSelection();
    drag.dropOnPage(page, QPointF(1, 1));
    EXPECT_TRUE(page.pointWrites.isEmpty());
}

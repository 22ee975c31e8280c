/*
 * Checks FieldListModel: five columns taken from each FieldRow plus a sixth for proposed board
 * fields, settable captions, and proposals that follow moved rows and are cleared by setRows. It
 * also checks moveRows, where the destination is the row index before which rows land in the old
 * numbering, and a generation counter that grows with each replacement and each real move.
 */
#include "pageform/FieldListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Every row differs only in its name, so moves can be followed by name.
FieldRow row(const char* name) { return {QString::fromUtf8(name), "text", "INPUT", "v", "<b>"}; }

// Reads the display data of column 0, so it checks what a view shows rather than the stored rows.
QStringList names(const FieldListModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, 0).data().toString();
    return out;
}

}  // namespace

// Column 5's default caption is set by the model. A caption for column 6, past the last column, is
// refused.
TEST(FieldListModel, ShowsTheRowsInFiveColumnsAndTheProposalsInASixth) {
    FieldListModel m;
    EXPECT_EQ(m.rowCount(), 0);
    m.setRows({FieldRow{"title", "text", "INPUT", "T", ""}, FieldRow{"cat", "select-one", "SELECT", "1", "<option>"}});
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 6);
    const QStringList second = {"cat", "select-one", "SELECT", "1", "<option>"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m.index(1, c).data().toString(), second[c]) << c;
    EXPECT_EQ(m.headerData(4, Qt::Horizontal).toString(), QStringLiteral("innerHTML"));
    EXPECT_TRUE(m.setHeaderData(0, Qt::Horizontal, QStringLiteral("Имя")));  // a language file's caption
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Имя"));
    EXPECT_EQ(m.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Поле доски"));
    EXPECT_FALSE(m.setHeaderData(6, Qt::Horizontal, QStringLiteral("x")));
    EXPECT_EQ(m.index(0, 5).data().toString(), QString());  // nothing proposed yet
}

TEST(FieldListModel, ProposalsMoveWithTheirRowsAndGoWithThem) {
    FieldListModel m;
    m.setRows({row("a"), row("b"), row("c")});
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // One proposal per row, where an empty string means none. The whole change arrives as one
    // dataChanged signal.
    m.setProposals({"FTITLE уверенно", "", "FZENA вероятно"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(m.hasProposals());
    // Destination 3 puts "a" before the old row 3, which is after "c". Its proposal moves along
    // with it.
    ASSERT_TRUE(m.moveRows({}, 0, 1, {}, 3));  // a to the end
    EXPECT_EQ(names(m), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(m.index(1, 5).data().toString(), QStringLiteral("FZENA вероятно"));
    EXPECT_EQ(m.index(2, 5).data().toString(), QStringLiteral("FTITLE уверенно"));
    m.setRows({row("a")});  // another page
    EXPECT_FALSE(m.hasProposals());
    EXPECT_EQ(m.index(0, 5).data().toString(), QString());
}

TEST(FieldListModel, AMovedRowMovesInTheRowsTheFillWalks) {
    const struct {
        int from, count, to;
        bool moves;
        QStringList after;
    } cases[] = {
        {0, 1, 3, true, {"b", "c", "a", "d"}},   // down: before the row that was at 3
        {3, 1, 0, true, {"d", "a", "b", "c"}},   // up to the top
        {1, 2, 4, true, {"a", "d", "b", "c"}},   // two rows to the end
        {1, 1, 1, false, {"a", "b", "c", "d"}},  // onto itself
        {1, 1, 2, false, {"a", "b", "c", "d"}},  // just below itself: no move
        {3, 2, 0, false, {"a", "b", "c", "d"}},  // past the end
        {0, 1, 5, false, {"a", "b", "c", "d"}},
    };
    // Case {1,1,2} targets the slot just below row 1, so nothing moves. Cases that reach past the
    // end fail and change nothing.
    for (const auto& c : cases) {
        FieldListModel m;
        m.setRows({row("a"), row("b"), row("c"), row("d")});
        const int generation = m.generation();
        QSignalSpy moved(&m, &QAbstractItemModel::rowsMoved);
        EXPECT_EQ(m.moveRows({}, c.from, c.count, {}, c.to), c.moves) << c.from << "->" << c.to;
        EXPECT_EQ(names(m), c.after) << c.from << "->" << c.to;
        QStringList rows;
        for (const FieldRow& r : m.rows()) rows << r.Name;
        EXPECT_EQ(rows, c.after);
        EXPECT_EQ(moved.count(), c.moves ? 1 : 0);
        // The generation changes exactly when the move happens.
        EXPECT_EQ(m.generation() != generation, c.moves);
    }
}

// Setting identical rows still counts as a new page, with a new generation and a reset.
TEST(FieldListModel, EveryReplacementIsANewGeneration) {
    FieldListModel m;
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    const int before = m.generation();
    m.setRows({row("a")});
    m.setRows({row("a")});  // the same rows again: still a new page
    EXPECT_EQ(m.generation(), before + 2);
    EXPECT_EQ(reset.count(), 2);
}

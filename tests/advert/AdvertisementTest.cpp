/*
 * Checks the Advertisement model and the order in which fields are filled on a board. The model
 * holds 39 values, signals only real changes, ignores out-of-range indexes and pads short lists
 * with empty values. The fill order names each board-mapped field once, apart from the two checked
 * exclusions.
 */
#include "advert/Advertisement.h"

#include <QSignalSpy>
#include <QSet>
#include <gtest/gtest.h>

TEST(Advertisement, ValuesByFieldAndControlName) {
    Advertisement ad;
    ASSERT_EQ(ad.values().size(), 39);
    QSignalSpy changed(&ad, &Advertisement::valueChanged);
    ad.setValue(AdFieldIndex(QStringLiteral("EditTitle")), QStringLiteral("Продам"));
    ad.setValue(AdFieldIndex(QStringLiteral("EditTitle")), QStringLiteral("Продам"));  // the same text: no news
    ad.setValue(39, QStringLiteral("beyond"));
    ad.setValue(-1, QStringLiteral("before"));
    // Only the first call counts: the repeat sets the same text, and indexes 39 and -1 lie outside
    // the 39 fields.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ad.value(QStringLiteral("EditTitle")), QStringLiteral("Продам"));
    EXPECT_EQ(ad.value(QStringLiteral("NoSuchControl")), QString());

    QSignalSpy replaced(&ad, &Advertisement::valuesReplaced);
    ad.setValues({QStringLiteral("a"), QStringLiteral("b")});  // a short list empties the rest
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(ad.values().size(), 39);
    EXPECT_EQ(ad.value(1), QStringLiteral("b"));
    EXPECT_EQ(ad.value(38), QString());
}

TEST(AdFields, TheFillOrderTakesEveryMappedFieldButTheDayOnce) {
    const auto fields = AdFields();
    const auto order = AdFillOrder();
    // 37 entries are exactly the 39 fields less EditDay and MemoNote, since both are checked
    // absent and no index repeats.
    ASSERT_EQ(order.size(), 37u);
    QSet<int> seen;
    for (const int i : order) {
        // Tests the first character, so each entry must have a non-empty board field name.
        EXPECT_TRUE(*fields[i].boardField) << fields[i].control;
        EXPECT_FALSE(seen.contains(i));
        seen.insert(i);
    }
    EXPECT_FALSE(seen.contains(AdFieldIndex(QStringLiteral("EditDay"))));
    EXPECT_FALSE(seen.contains(AdFieldIndex(QStringLiteral("MemoNote"))));
    EXPECT_STREQ(fields[order.front()].boardField, "FTITLE");
    EXPECT_STREQ(fields[order[6]].boardField, "FZENA");
    EXPECT_STREQ(fields[order[7]].boardField, "FNAME");
    EXPECT_STREQ(fields[order[35]].boardOwn, "LOGIN");
    EXPECT_STREQ(fields[order[36]].boardOwn, "PWD");
}

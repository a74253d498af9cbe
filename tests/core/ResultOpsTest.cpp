/*
 * Checks the row operations of the result list on lists built by makeList. RestripeGroups
 * alternates a band flag from shown group to shown group. RecountList and deleteCheckEnable refill
 * a TInfo and fire its OnChange callback, and MarkCounterText renders those figures.
 * PruneSingleFileGroups drops groups left with one row and restripes, and RowHeightsFor maps a
 * text height and a view mode to row heights. Bands and marks are read back as strings of one
 * character per row.
 */
#include "results/ResultOps.h"

#include "ResultRowsFixture.h"

#include <gtest/gtest.h>

TEST(ResultOps, RestripeAlternatesOverShownGroupsOnly)
{
    // Shown groups 1, 3, 4 and 6 take bands 1, 0, 1, 0 in turn. Hidden groups 2 and 5 take no
    // turn, which is why group 3 gets 0 rather than 1.
    TResultList list = makeList({{1},
                                 {1},
                                 {2, {}, 1, 0, false, false},
                                 {2, {}, 1, 0, false, false},
                                 {3},
                                 {4},
                                 {4},
                                 {5, {}, 1, 0, false, false},
                                 {6}});
    // Hidden rows keep whatever band they had.
    list[2].colorBand = true;
    list[3].colorBand = false;
    list[7].colorBand = true;
    RestripeGroups(list);
    EXPECT_EQ(bands(list), "111001110");

    // An empty list must neither fail nor grow.
    TResultList empty;
    RestripeGroups(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(ResultOps, RestripeStartsAGroupAtTheFirstShownRowWhateverItsNumber)
{
    // Even with numbers as low as -1 and 0, the first shown row opens a band set to 1, and the
    // change of number at the third row opens the next band at 0.
    TResultList list = makeList({{-1}, {-1}, {0}, {0}});
    RestripeGroups(list);
    EXPECT_EQ(bands(list), "1100");
}

TEST(ResultOps, RecountListCountsShownRowsOnly)
{
    // Shown rows are 0, 1, 4, 5 and 6. They are five files in groups 1 and 3, and their sizes add
    // to 2000 + 5 GiB + 7. Marked among them are rows 0, 4 and 6, and row 6 counts as a marked
    // file although its size is 0.
    TResultList list = makeList({
        {1, {}, 1000, 0, true},
        {1, {}, 1000},
        {2, {}, 5LL << 30, 0, true, false}, // hidden: counts nowhere
        {2, {}, 5LL << 30, 0, false, false},
        {3, {}, 5LL << 30, 0, true},
        {3, {}, 7},
        {3, {}, 0, 0, true},
    });
    TInfo info;
    info.SrcTotalGroup = 3;
    info.SrcResTotalSpace = 123456789012LL;
    info.SrcResTotalFile = 7;
    info.DeletedFile = 4;
    int notified = 0;
    qint32 listedWhenNotified = -1;
    // The callback records listedFiles at the moment it fires, so the check below shows that the
    // notification comes after the counts are filled in.
    info.OnChange = [&](TInfo &i) {
        ++notified;
        listedWhenNotified = i.listedFiles;
    };
    // Stale figures from an earlier count must not survive.
    info.markedFiles = 99;
    info.groupsShown = 99;

    RecountList(list, info);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(listedWhenNotified, 5);
    EXPECT_EQ(info.groupsShown, 2);
    EXPECT_EQ(info.listedFiles, 5);
    EXPECT_EQ(info.listedSize, 2000 + (5LL << 30) + 7);
    EXPECT_EQ(info.markedFiles, 3);
    EXPECT_EQ(info.markedSize, 1000 + (5LL << 30));
    // totalSize equals SrcResTotalSpace, a figure no sum of these rows gives, so the totals come
    // from the search figures. DeletedFile is left untouched.
    EXPECT_EQ(info.totalGroups, 3);
    EXPECT_EQ(info.totalSize, 123456789012LL);
    EXPECT_EQ(info.totalFiles, 7);
    EXPECT_EQ(info.DeletedFile, 4);

    // Recounting an empty list still notifies once and zeroes the shown and marked figures.
    TResultList empty;
    RecountList(empty, info);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(info.groupsShown, 0);
    EXPECT_EQ(info.listedFiles, 0);
    EXPECT_EQ(info.markedSize, 0);
}

TEST(ResultOps, MarkCounterText)
{
    // Two shown marks of 1536 bytes give 3072 bytes, shown as 3 KB, and six shown rows give 9216
    // bytes, shown as 9 KB. The hidden group 4 adds nothing, and the group figure is 3, the shown
    // groups, not the 4 in the list.
    TResultList list = makeList({{1, {}, 1536, 0, true},
                                 {1, {}, 1536},
                                 {2, {}, 1536},
                                 {2, {}, 1536, 0, true},
                                 {3, {}, 1536},
                                 {3, {}, 1536},
                                 {4, {}, 1536, 0, true, false},
                                 {4, {}, 1536, 0, false, false}});
    TInfo info;
    QString shown;
    // The text is captured inside OnChange, so it reflects the figures at the moment of
    // notification.
    info.OnChange = [&](TInfo &i) { shown = MarkCounterText(i); };
    RecountList(list, info);
    EXPECT_EQ(shown, "2 [3 KB] marked  |  6 [9 KB] 3 groups");
}

TEST(ResultOps, MarkCounterFollowsAMarkOnASingleGroup)
{
    // The three sizes add to 3048 bytes, shown as 3 KB. With nothing marked, the marked size reads
    // 0 Byte.
    TResultList list = makeList({{1, {}, 1024}, {1, {}, 1024}, {1, {}, 1000}});
    TInfo info;
    // deleteCheckEnable fills info itself, so the counter text is right without a separate
    // RecountList call. It returns false while no shown row is marked.
    EXPECT_FALSE(deleteCheckEnable(list, info));
    EXPECT_EQ(MarkCounterText(info), "0 [0 Byte] marked  |  3 [3 KB] 1 groups");
    list[1].checked = true;
    EXPECT_TRUE(deleteCheckEnable(list, info));
    EXPECT_EQ(MarkCounterText(info), "1 [1 KB] marked  |  3 [3 KB] 1 groups");
}

TEST(ResultOps, ActionEnabling)
{
    TResultList list = makeList({{1, {}, 10, 0, true, false}, {1, {}, 10, 0, false, false}});
    TInfo info;
    // A mark on a hidden row enables no file operation, but the list is not empty.
    EXPECT_FALSE(deleteCheckEnable(list, info));
    EXPECT_TRUE(checkEnable(list));
    // Once both rows show, the marked row counts and enables the operation.
    list[0].shown = list[1].shown = true;
    EXPECT_TRUE(deleteCheckEnable(list, info));
    EXPECT_EQ(info.markedFiles, 1);
    // An emptied list disables both.
    list.clear();
    EXPECT_FALSE(deleteCheckEnable(list, info));
    EXPECT_FALSE(checkEnable(list));
}

TEST(ResultOps, PruneSingleFileGroups)
{
    struct Case
    {
        std::vector<qint32> groups;
        std::vector<qint32> kept;
    };
    // Each case lists the group number of every row and the numbers that must remain. In the long
    // case 10 rows minus 7 kept gives 3 removed, the single rows of groups 2, 4 and 6.
    const Case cases[] = {
        {{}, {}},
        {{7}, {}},
        {{1, 1}, {1, 1}},
        {{1, 2, 2}, {2, 2}},
        {{1, 1, 2}, {1, 1}},
        {{1, 1, 2, 3, 3, 4, 5, 5, 5, 6}, {1, 1, 3, 3, 5, 5, 5}},
        {{1, 2, 3}, {}},
    };
    for (const Case &c : cases) {
        TResultList list;
        for (const qint32 g : c.groups) {
            TNodeDataResult row;
            row.groupId = g;
            // The row index in the path makes every path unique, so the order check below can
            // match rows by path.
            row.path = QStringLiteral("/d/%1-%2").arg(g).arg(list.size());
            list.push_back(row);
        }
        const TResultList before = list;
        EXPECT_EQ(PruneSingleFileGroups(list, true), qsizetype(c.groups.size() - c.kept.size()));
        std::vector<qint32> kept;
        for (const TNodeDataResult &row : list)
            kept.push_back(row.groupId);
        EXPECT_EQ(kept, c.kept);
        // The rows that stay keep their order and their data.
        std::size_t j = 0;
        // Walks the original rows and advances j on each match with the next kept row. j reaches
        // the kept count only if the kept rows appear in their original order.
        for (const TNodeDataResult &row : before) {
            if (j < list.size() && row.path == list[j].path)
                ++j;
        }
        EXPECT_EQ(j, list.size());
    }
}

TEST(ResultOps, PruneRemovesHiddenSinglesAndRestripesEitherWay)
{
    // Group 2 is a hidden single row, groups 1 and 5 are shown singles, and groups 3 and 4 hold
    // two rows each.
    TResultList list =
        makeList({{1, {}, 1, 0, true}, {2, {}, 1, 0, false, false}, {3}, {3, {}, 1, 0, true}, {4}, {4}, {5}});
    TResultList unchanged = list;
    // Without pruning nothing is removed, yet the bands are still recomputed: shown groups 1, 3, 4
    // and 5 get 1, 0, 1, 0, and the hidden row stays at 0.
    EXPECT_EQ(PruneSingleFileGroups(unchanged, false), 0);
    EXPECT_EQ(unchanged.size(), list.size());
    EXPECT_EQ(bands(unchanged), "1000110");

    // Pruning removes groups 1, 2 and 5, hidden or not, and the survivors restart the bands at 1
    // with group 3.
    EXPECT_EQ(PruneSingleFileGroups(list, true), 3);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].groupId, 3);
    EXPECT_EQ(list[2].groupId, 4);
    // A group that keeps two rows stays whatever its marks.
    EXPECT_EQ(marks(list), "0100");
    EXPECT_EQ(bands(list), "1100");
}

TEST(ResultOps, RowHeightsFollowTheFontAndTheViewMode)
{
    struct Case
    {
        int textHeight;
        int header, text, icon, thumbnail;
    };
    // Mode 0 is the text view, 1 the icon view and 2 the thumbnail view, as the fields compared
    // below show. Text rows expect 20 for heights 13 and 15, and the text height plus 2 from 16
    // on. Icon rows never drop below 22 and thumbnail rows never below 75, and at 80 the text
    // height decides in every mode.
    const Case cases[] = {
        {13, 20, 20, 22, 75}, {15, 20, 20, 22, 75}, {16, 18, 18, 22, 75},
        {24, 26, 26, 26, 75}, {80, 82, 82, 82, 82},
    };
    for (const Case &c : cases) {
        // The header height is the same in modes 0 and 2.
        EXPECT_EQ(RowHeightsFor(c.textHeight, 0).header, c.header) << c.textHeight;
        EXPECT_EQ(RowHeightsFor(c.textHeight, 2).header, c.header) << c.textHeight;
        EXPECT_EQ(RowHeightsFor(c.textHeight, 0).row, c.text) << c.textHeight;
        EXPECT_EQ(RowHeightsFor(c.textHeight, 1).row, c.icon) << c.textHeight;
        EXPECT_EQ(RowHeightsFor(c.textHeight, 2).row, c.thumbnail) << c.textHeight;
    }
}

/*
 * Checks SortResultList, which reorders rows inside each group by a column while the groups keep
 * their order, except under GroupId, where whole groups move. Also checks CompareResultRows, the
 * per-column comparison the sort rests on, and TResultSortState, which turns header clicks into a
 * column and an order. Randomised cases compare the result with std::stable_sort driven by the
 * same comparison, so ties must keep their current order in both directions.
 */
#include "results/ResultSort.h"

#include "ResultRowsFixture.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// Paths serve as row identities in the comparisons below.
QStringList pathsOf(const TResultList &list)
{
    QStringList out;
    for (const TNodeDataResult &row : list)
        out << row.path;
    return out;
}

// Used to check that a sort leaves the sequence of group numbers, and so the extent of every
// group, unchanged.
std::vector<qint32> groupsOf(const TResultList &list)
{
    std::vector<qint32> out;
    for (const TNodeDataResult &row : list)
        out.push_back(row.groupId);
    return out;
}

} // namespace

TEST(ResultSort, SizeReordersInsideGroupsByFullSixtyFourBitValue)
{
    // 4 GiB + 1 has the low 32 bits of 1 and must still sort above 2 bytes.
    TResultList list = makeList({{3, "/a/3a", 2},
                                 {3, "/a/3b", (4LL << 30) + 1},
                                 {3, "/a/3c", 5LL << 30},
                                 {1, "/a/1a", 10},
                                 {1, "/a/1b", 30},
                                 {1, "/a/1c", 20}});
    // Group 3 stays ahead of group 1 although its sizes are larger, because a size sort never
    // moves a group.
    SortResultList(list, TResultColumn::Size, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/a/3c", "/a/3b", "/a/3a", "/a/1b", "/a/1c", "/a/1a"}));
    SortResultList(list, TResultColumn::Size, Qt::AscendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/a/3a", "/a/3b", "/a/3c", "/a/1a", "/a/1c", "/a/1b"}));
}

TEST(ResultSort, GroupIdMovesWholeGroupsAndKeepsTheirInsideOrder)
{
    TResultList list = makeList(
        {{1, "/g1/b"}, {1, "/g1/a"}, {2, "/g2/z"}, {2, "/g2/y"}, {2, "/g2/x"}, {3, "/g3/c"}, {3, "/g3/d"}});
    // Descending order moves group 3 to the front, but rows inside each group keep their order,
    // /g1/b before /g1/a.
    SortResultList(list, TResultColumn::GroupId, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/g3/c", "/g3/d", "/g2/z", "/g2/y", "/g2/x", "/g1/b", "/g1/a"}));
    SortResultList(list, TResultColumn::GroupId, Qt::AscendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/g1/b", "/g1/a", "/g2/z", "/g2/y", "/g2/x", "/g3/c", "/g3/d"}));
}

TEST(ResultSort, NameAndFolderIgnoreCaseAndKeepEqualRowsInOrder)
{
    TResultList list = makeList({{5, "/q/B/readme.TXT"},
                                 {5, "/p/README.txt"},
                                 {5, "/r/a/alpha"},
                                 {5, "/s/Readme.txt"},
                                 {9, "/z/zeta"},
                                 {9, "/y/Zeta"}});
    // readme.TXT, README.txt and Readme.txt compare equal without case, so after alpha they keep
    // their order /q, /p, /s. zeta and Zeta likewise stay as they were.
    SortResultList(list, TResultColumn::Name, Qt::AscendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/r/a/alpha", "/q/B/readme.TXT", "/p/README.txt", "/s/Readme.txt",
                                          "/z/zeta", "/y/Zeta"}));
    // Descending order puts the readme rows first but does not reverse them among themselves: ties
    // are kept, not flipped.
    SortResultList(list, TResultColumn::Name, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/q/B/readme.TXT", "/p/README.txt", "/s/Readme.txt", "/r/a/alpha",
                                          "/z/zeta", "/y/Zeta"}));

    // The folder is the path up to its last slash: /p/, /q/B/, /r/a/ and /s/, and in group 9 /y/
    // before /z/.
    SortResultList(list, TResultColumn::Folder, Qt::AscendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/p/README.txt", "/q/B/readme.TXT", "/r/a/alpha", "/s/Readme.txt",
                                          "/y/Zeta", "/z/zeta"}));
    SortResultList(list, TResultColumn::Folder, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/s/Readme.txt", "/r/a/alpha", "/q/B/readme.TXT", "/p/README.txt",
                                          "/z/zeta", "/y/Zeta"}));
}

TEST(ResultSort, DateOrdersLikeTheTimesAcrossTheTopBit)
{
    // dosTime puts the year minus 1980 in bit 25 and up. For 2050 that is 70, which sets bit 31,
    // so a signed comparison of the packed values would put 2050 first. The 11 and 12 o'clock rows
    // on the same day check the time bits.
    TResultList list = makeList({{1, "/d/2050", 1, dosTime(2050, 1, 1)},
                                 {1, "/d/1985", 1, dosTime(1985, 5, 5)},
                                 {1, "/d/2020", 1, dosTime(2020, 2, 2, 12)},
                                 {1, "/d/2020am", 1, dosTime(2020, 2, 2, 11)}});
    SortResultList(list, TResultColumn::DateModified, Qt::AscendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/d/1985", "/d/2020am", "/d/2020", "/d/2050"}));
}

TEST(ResultSort, HiddenRowsAreSortedToo)
{
    // Group 2's rows are both hidden. They are reordered by size like any others and keep their
    // shown flag.
    TResultList list =
        makeList({{1, "/a", 1}, {1, "/b", 2}, {2, "/c", 1, 0, false, false}, {2, "/d", 2, 0, false, false}});
    SortResultList(list, TResultColumn::Size, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/b", "/a", "/d", "/c"}));
    EXPECT_FALSE(list[2].shown);
}

TEST(ResultSort, CompareRowsByColumn)
{
    // Rows 0, 1 and 3 share group 1 and row 2 is in group 2. Row 3 has size -1, an unknown size.
    const TResultList r =
        makeList({{1, "/x/b", 10, 5}, {1, "/y/A", 20, 3}, {2, "/a/a", 1, 1}, {1, "/z/c", -1, 9}});
    struct Case
    {
        std::size_t a, b;
        TResultColumn column;
        int sign;
    };
    // Expected signs for rows 0 and 1: name b after A without case, folder /x/ before /y/, size 10
    // below 20, date 5 after 3, and equal group numbers.
    const Case cases[] = {
        {0, 1, TResultColumn::Name, 1},
        {0, 1, TResultColumn::Folder, -1},
        {0, 1, TResultColumn::Size, -1},
        {0, 1, TResultColumn::DateModified, 1},
        {0, 1, TResultColumn::GroupId, 0},
        // Rows of different groups are equal except by group.
        {0, 2, TResultColumn::Name, 0},
        {0, 2, TResultColumn::Size, 0},
        {2, 0, TResultColumn::GroupId, 1},
        // Unknown size: equal by name, folder and date, smallest by size.
        {0, 3, TResultColumn::Name, 0},
        {3, 0, TResultColumn::Folder, 0},
        {0, 3, TResultColumn::DateModified, 0},
        {3, 0, TResultColumn::Size, -1},
    };
    for (const Case &c : cases) {
        const int got = CompareResultRows(r[c.a], r[c.b], c.column);
        // Only the sign of the result is compared, folded to -1, 0 or 1, so any magnitude is
        // allowed.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " " << c.b << " column " << int(c.column);
    }
}

TEST(ResultSort, LargeGroupsMatchAStableReferenceSort)
{
    // A fixed seed gives the same data on every run.
    QRandomGenerator rng(1234);
    for (const TResultColumn column :
         {TResultColumn::Name, TResultColumn::Folder, TResultColumn::Size, TResultColumn::DateModified}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // Each column and order gets a fresh list. The generator keeps running, so each pass
            // sees other data.
            TResultList list;
            for (qint32 g = 1; g <= 6; ++g) {
                // Groups hold 37 to 222 rows.
                const int rows = g * 37;
                for (int i = 0; i < rows; ++i) {
                    TNodeDataResult row;
                    row.groupId = g;
                    // Few distinct keys, so that stability is exercised; the sequence number tells
                    // equal rows apart.
                    const char c = char('a' + rng.bounded(5));
                    // The letter and its case are chosen at random, so case-insensitive comparison
                    // is exercised.
                    const QString name = rng.bounded(2) ? QString(QChar(c)) : QString(QChar(c)).toUpper();
                    row.path = QStringLiteral("/%1%2/%3.%4")
                                   .arg(name)
                                   .arg(rng.bounded(3))
                                   .arg(name)
                                   .arg(list.size());
                    // Sizes are 0, 2^31, 2^32 and 3 × 2^31, straddling the 32-bit boundaries.
                    row.size = qint64(rng.bounded(4)) << 31;
                    // Years run from 1990 to 2069, so some dates have bit 31 set, as in the date
                    // test above.
                    row.time = dosTime(1990 + int(rng.bounded(80)), 1, 1);
                    list.push_back(row);
                }
            }
            TResultList expected = list;
            const int sign = order == Qt::AscendingOrder ? 1 : -1;
            // The reference orders first by group number, which matches the generation order 1 to
            // 6, then by the signed comparison. stable_sort keeps ties in their generated order,
            // which SortResultList must reproduce.
            std::stable_sort(expected.begin(), expected.end(), [&](const auto &a, const auto &b) {
                if (a.groupId != b.groupId)
                    return a.groupId < b.groupId;
                return sign * CompareResultRows(a, b, column) < 0;
            });
            SortResultList(list, column, order);
            EXPECT_EQ(pathsOf(list), pathsOf(expected)) << int(column) << " " << int(order);
        }
    }
}

TEST(ResultSort, GroupIdOnShuffledGroupsMatchesAStableReferenceSort)
{
    QRandomGenerator rng(99);
    // 300 runs carry the numbers 0 to 149, each twice, and the shuffle scatters the two runs of a
    // number apart.
    std::vector<qint32> ids(300);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = qint32(i / 2); // pairs of runs share a number, as after a merge of two lists
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    TResultList list;
    for (const qint32 id : ids) {
        // Each run holds 1 to 5 rows, and the path index records each row's original position.
        const int rows = 1 + int(rng.bounded(5));
        for (int k = 0; k < rows; ++k) {
            TNodeDataResult row;
            row.groupId = id;
            row.path = QStringLiteral("/r/%1").arg(list.size());
            list.push_back(row);
        }
    }
    // The list is not rebuilt between orders, so each sort starts from the previous result and the
    // reference is taken from that state. The two runs sharing a number must end up adjacent, in
    // their earlier relative order.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder, Qt::AscendingOrder}) {
        TResultList expected = list;
        std::stable_sort(expected.begin(), expected.end(), [order](const auto &a, const auto &b) {
            return order == Qt::AscendingOrder ? a.groupId < b.groupId : b.groupId < a.groupId;
        });
        SortResultList(list, TResultColumn::GroupId, order);
        EXPECT_EQ(pathsOf(list), pathsOf(expected)) << int(order);
    }
}

TEST(ResultSort, UnknownSizesNeverBreakAGroupApart)
{
    TResultList list;
    for (int i = 0; i < 200; ++i) {
        TNodeDataResult row;
        // There are four groups of 50 rows, and every third row has size -1. The multiplier shares
        // no factor with 200, so the path numbers are 0 to 199 in scrambled order.
        row.groupId = 1 + i / 50;
        row.path = QStringLiteral("/f/%1").arg((i * 7919) % 200);
        row.size = i % 3 == 0 ? -1 : i;
        list.push_back(row);
    }
    const std::vector<qint32> groups = groupsOf(list);
    QStringList before = pathsOf(list);
    SortResultList(list, TResultColumn::Name, Qt::AscendingOrder);
    // The group sequence must be unchanged, so no unknown size split a group. The sorted path
    // lists must match, so no row was lost or duplicated.
    EXPECT_EQ(groupsOf(list), groups);
    QStringList after = pathsOf(list);
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
}

TEST(ResultSort, HeaderClicks)
{
    // A new state has no column.
    TResultSortState state;
    EXPECT_FALSE(state.column.has_value());
    // A first click on a column sorts it ascending, a second click flips it to descending, and a
    // click on another column starts that one ascending.
    state.click(TResultColumn::Size);
    EXPECT_EQ(state.column, TResultColumn::Size);
    EXPECT_EQ(state.order, Qt::AscendingOrder);
    state.click(TResultColumn::Size);
    EXPECT_EQ(state.order, Qt::DescendingOrder);
    state.click(TResultColumn::Name);
    EXPECT_EQ(state.column, TResultColumn::Name);
    EXPECT_EQ(state.order, Qt::AscendingOrder);
    state.click(TResultColumn::Name);
    // reset clears the column and returns the order to ascending, even from a descending state.
    state.reset();
    EXPECT_FALSE(state.column.has_value());
    EXPECT_EQ(state.order, Qt::AscendingOrder);
}

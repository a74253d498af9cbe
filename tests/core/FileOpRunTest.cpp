/*
 * Tests the FileOpRun helpers a delete run is built on. percentOf gives progress; the walking
 * helpers find the next shown row, count marked shown rows, measure the rest of a group and drop
 * rows. hasKeptCopy checks for an unmarked copy, and TGroupGuard asks the group question and keeps
 * its answer across groups.
 */
#include "fileops/FileOpRun.h"

#include "FileOpsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace FileOpRun;

TEST(FileOpRun, PercentRoundsToNearest)
{
    struct Case
    {
        qint64 done, total;
        int percent;
    };
    // 1/8 is 12.5 and gives 13, so halves round up; a zero total gives 0; 3e9 over 6e9 gives 50
    // without overflow.
    for (const Case &c : {Case{1, 3, 33}, Case{2, 3, 67}, Case{3, 3, 100}, Case{1, 8, 13}, Case{0, 5, 0},
                          Case{1, 0, 0}, Case{3000000000LL, 6000000000LL, 50}})
        EXPECT_EQ(percentOf(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(FileOpRun, WalkHelpers)
{
    // Rows 0-1 form a hidden marked group 1, rows 2-4 group 2 with row 3 unmarked, row 5 a hidden
    // group 3 and row 6 a marked group 4; a last RowSpec argument of false hides the row.
    TResultList list =
        makeList({RowSpec(1, {}, 1, 0, true, false), RowSpec(1, {}, 1, 0, true, false),
                  RowSpec(2, {}, 1, 0, true), RowSpec(2, {}, 1, 0, false), RowSpec(2, {}, 1, 0, true),
                  RowSpec(3, {}, 1, 0, false, false), RowSpec(4, {}, 1, 0, true)});
    // nextShown returns the first shown row from the index on, or the list size when none is left.
    EXPECT_EQ(nextShown(list, 0), 2u);
    EXPECT_EQ(nextShown(list, 5), 6u);
    EXPECT_EQ(nextShown(list, 7), 7u);
    // Rows 2, 4 and 6 are the marked shown ones.
    EXPECT_EQ(countMarkedShown(list), 3);

    const GroupRest all = restOfGroup(list, 2, false);
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(all.next, 6u); // the hidden group is stepped over
    // With true only marked rows count, here 2 and 4; from row 3 the rest of the group is rows 3
    // and 4.
    EXPECT_EQ(restOfGroup(list, 2, true).count, 2);
    EXPECT_EQ(restOfGroup(list, 3, false).count, 2);

    // A nonzero entry drops that row, and the remaining rows keep their order.
    std::vector<char> gone = {0, 1, 0, 0, 1, 0, 1};
    const TResultList before = list;
    dropRows(list, gone);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].path, before[0].path);
    EXPECT_EQ(list[1].path, before[2].path);
    EXPECT_EQ(list[2].path, before[3].path);
    EXPECT_EQ(list[3].path, before[5].path);
}

TEST(FileOpRun, KeptCopyCountsOnlyUnmarkedShownRowsStillOnDisk)
{
    struct Case
    {
        const char *name;
        bool keepMarked;
        bool keepShown;
        bool keepGone;
        bool keepOnDisk;
        bool kept;
    };
    const Case cases[] = {
        {"unmarked shown on disk", false, true, false, true, true},
        {"marked", true, true, false, true, false},
        {"hidden", false, false, false, true, false},
        {"already gone in this run", false, true, true, true, false},
        {"not on disk", false, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness h;
        h.add(1, "other-group", "zz", false);
        h.add(2, "doomed", "data", true);
        const QString keep = h.add(2, "keep", "data", c.keepMarked, c.keepShown);
        h.add(3, "next-group", "data", false);
        if (!c.keepOnDisk)
            QFile::remove(keep);
        // gone flags rows already removed in this run; index 2 is the keep row.
        std::vector<char> gone(h.list.size(), 0);
        gone[2] = c.keepGone;
        // Row 1 is the doomed row; only its own group is searched, so next-group's same content
        // never counts.
        EXPECT_EQ(hasKeptCopy(h.list, gone, 1), c.kept);
    }
}

TEST(FileOpRun, GroupGuardStoredAnswer)
{
    FileOpsHarness h;
    const QString q = "every file?";
    h.add(1, "a", "x", true);
    h.add(1, "b", "x", true);
    TGroupGuard guard(h.ctx, q);
    h.asker.answers = {TAnswer::No, TAnswer::YesToAll};

    // No for group 1 skips it, and Yes to All for group 2 is kept for the rest of the run.
    guard.enterGroup(1);
    EXPECT_EQ(guard.fullyMarked(0), TGroupGuard::Verdict::Skip);
    guard.enterGroup(2);
    EXPECT_EQ(guard.fullyMarked(0), TGroupGuard::Verdict::Go);
    // Go holds for the rest of the group, and Yes to All for every later group: no more questions.
    std::vector<char> gone(h.list.size(), 0);
    EXPECT_EQ(guard.beforeRemoving(1, gone), TGroupGuard::Verdict::Go);
    guard.enterGroup(3);
    EXPECT_EQ(guard.beforeRemoving(1, gone), TGroupGuard::Verdict::Go);
    // Only two questions were asked, one per scripted answer.
    EXPECT_EQ(h.asker.messages(), QStringList({q, q}));
}

} // namespace

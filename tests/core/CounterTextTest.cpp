/*
 * Checks the label texts CounterLabelTexts builds from a session TInfo and an optional lifetime
 * TKCounter. Each label is a count followed by a size in brackets, and the total label adds a
 * group count. The tests cover a counter fed through TInfo, a null counter that must read as zero,
 * and lifetime values past 32 bits that must print exactly.
 */
#include "fileops/CounterText.h"

#include "fileops/Counter.h"
#include "foundation/Helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(CounterText, LabelsOfSessionAndLifetime)
{
    TInfo info;
    TKCounter counter;
    // Linking the counter lets AddDeleted and AddMoved raise the lifetime totals too, which is why
    // the session and lifetime labels match below.
    info.lifetimeCounter = &counter;
    for (int i = 0; i < 3; ++i)
        info.AddDeleted(1, 512);
    info.AddMoved(2, 1048576);
    info.totalFiles = 12;
    info.totalSize = 1025;
    info.totalGroups = 5;

    const TCounterTexts t = CounterLabelTexts(info, &counter);
    // Three deletions of 512 bytes make 1536 bytes, shown as 2 KB.
    EXPECT_EQ(t.deletedInfLbl, "3 [2 KB]");
    EXPECT_EQ(t.deletedInfAllLbl, "3 [2 KB]");
    EXPECT_EQ(t.movedInfLbl, "2 [" + SizeToText(1048576) + "]");
    EXPECT_EQ(t.movedInfAllLbl, t.movedInfLbl);
    // 1025 bytes also reads 2 KB, so a size just over a whole KB is shown at the next one.
    EXPECT_EQ(t.totalInfLbl, "12 [2 KB] in 5 groups");
}

TEST(CounterText, NoCounterReadsZero)
{
    TInfo info;
    const TCounterTexts t = CounterLabelTexts(info, nullptr);
    EXPECT_EQ(t.deletedInfAllLbl, "0 [0 Byte]");
    EXPECT_EQ(t.movedInfAllLbl, "0 [0 Byte]");
    EXPECT_EQ(t.deletedInfLbl, "0 [0 Byte]");
    EXPECT_EQ(t.totalInfLbl, "0 [0 Byte] in 0 groups");
}

TEST(CounterText, LifetimeValuesBeyond32BitsAreExact)
{
    TInfo info;
    TKCounter counter;
    // 4294967297 is 2^32 + 1 and 8589934592 is 2^33, so cut to 32 bits they would print 1 and 0.
    counter.AllSessionDeleted = 4294967297LL;
    counter.AllSessionDeletedFz = 5LL * 1024 * 1024 * 1024 * 1024;
    counter.AllSessionMoved = 8589934592LL;
    counter.AllSessionMovedFz = 4294967296LL;
    info.DeletedSpace = 6LL * 1024 * 1024 * 1024;
    const TCounterTexts t = CounterLabelTexts(info, &counter);
    EXPECT_EQ(t.deletedInfAllLbl, "4294967297 [" + SizeToText(5LL * 1024 * 1024 * 1024 * 1024) + "]");
    EXPECT_EQ(t.movedInfAllLbl, "8589934592 [" + SizeToText(4294967296LL) + "]");
    // The session label takes DeletedFile and DeletedSpace separately, so a zero count can sit
    // next to a nonzero size.
    EXPECT_EQ(t.deletedInfLbl, "0 [" + SizeToText(6LL * 1024 * 1024 * 1024) + "]");
    // The size text itself must not have been cut to 32 bits either.
    EXPECT_NE(SizeToText(4294967296LL), SizeToText(0));
}

} // namespace

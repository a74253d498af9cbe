/*
 * Checks TKCounter, which keeps four 64-bit session totals for deleted and moved files in an
 * INI-style file under a General section. Loading keeps a held value when its key does not parse
 * as a number and reads a missing key as 0; saving keeps the file's other keys in place and adds
 * the missing ones, and a failed write raises TKError.
 */
#include "fileops/Counter.h"
#include "foundation/Error.h"

#include "TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

// Loading from a file that does not exist leaves all four totals at 0 and does not create the
// file.
TEST(Counter, MissingFileGivesZeros)
{
    TestDir dir;
    TKCounter c;
    c.LoadFromFile(dir.file("mirrorcull.cnt"));
    EXPECT_EQ(c.AllSessionDeleted, 0);
    EXPECT_EQ(c.AllSessionMoved, 0);
    EXPECT_EQ(c.AllSessionDeletedFz, 0);
    EXPECT_EQ(c.AllSessionMovedFz, 0);
    EXPECT_FALSE(QFile::exists(dir.file("mirrorcull.cnt")));
}

TEST(Counter, NonNumberIsIgnoredKeyByKey)
{
    TestDir dir;
    const QString path = dir.write("mirrorcull.cnt", "[General]\nAllSessionDeleted=3\nAllSessionMoved=lots\n"
                                                     "AllSessionDeletedFz=1536\nAllSessionMovedFz=$10\n");
    TKCounter fresh;
    fresh.LoadFromFile(path);
    EXPECT_EQ(fresh.AllSessionDeleted, 3);
    EXPECT_EQ(fresh.AllSessionMoved, 0);
    EXPECT_EQ(fresh.AllSessionDeletedFz, 1536);
    // A leading $ is read as hexadecimal, so $10 gives 16.
    EXPECT_EQ(fresh.AllSessionMovedFz, 16);

    // A counter that cannot be read keeps what it held; a missing key reads as 0.
    const QString partial = dir.write("partial.cnt", "[General]\nAllSessionMoved=12x\n");
    TKCounter held;
    held.AllSessionMoved = 5;
    held.AllSessionDeleted = 9;
    // "12x" does not parse, so AllSessionMoved keeps its 5; AllSessionDeleted has no key in the
    // file and becomes 0.
    held.LoadFromFile(partial);
    EXPECT_EQ(held.AllSessionMoved, 5);
    EXPECT_EQ(held.AllSessionDeleted, 0);
}

TEST(Counter, LargeValuesRoundTripExactly)
{
    TestDir dir;
    const QString path = dir.write("mirrorcull.cnt", "[General]\nAllSessionMoved=1\nnote=kept\n");
    TKCounter c;
    // 2^32 + 1, too large for 32 bits.
    c.AllSessionDeleted = Q_INT64_C(4294967297);
    c.AllSessionMoved = 2;
    c.AllSessionDeletedFz = Q_INT64_C(9007199254740993); // not representable as a double
    c.AllSessionMovedFz = std::numeric_limits<qint64>::max();
    c.SaveToFile(path);

    // Existing keys are updated in place and the unrelated note key survives, while the missing
    // keys are added after it.
    EXPECT_EQ(TestDir::read(path).toStdString(), "[General]\nAllSessionMoved=2\nnote=kept\n"
                                                 "AllSessionDeleted=4294967297\n"
                                                 "AllSessionDeletedFz=9007199254740993\n"
                                                 "AllSessionMovedFz=9223372036854775807\n");
    TKCounter back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.AllSessionDeleted, c.AllSessionDeleted);
    EXPECT_EQ(back.AllSessionMoved, c.AllSessionMoved);
    EXPECT_EQ(back.AllSessionDeletedFz, c.AllSessionDeletedFz);
    EXPECT_EQ(back.AllSessionMovedFz, c.AllSessionMovedFz);
}

TEST(Counter, NewFileHoldsTheFourKeysInOrder)
{
    TestDir dir;
    const QString path = dir.file("mirrorcull.cnt");
    TKCounter c;
    c.AllSessionDeleted = 1;
    c.AllSessionDeletedFz = 512;
    c.SaveToFile(path);
    // A new file gets all four keys in a fixed order, with zeros written for the unset ones.
    EXPECT_EQ(TestDir::read(path).toStdString(), "[General]\nAllSessionDeleted=1\nAllSessionMoved=0\n"
                                                 "AllSessionDeletedFz=512\nAllSessionMovedFz=0\n");
}

TEST(Counter, UnwritableFileRaisesWritingError)
{
    TestDir dir;
    const QString blocker = dir.write("plain", "data");
    const TKCounter c;
    try {
        // The parent path is a plain file, so the counter file cannot be created there.
        c.SaveToFile(blocker + "/mirrorcull.cnt");
        FAIL() << "no error raised";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Error in writing data");
    }
}

/*
 * Tests TContentCheck, which compares candidate files byte by byte. Pairs below
 * minFileSizeToMultithreading are read whole in chunks. Larger pairs go through a pool in rounds
 * of CthreadCount blocks of 50000 bytes, and progress is reported to the harness observer. Tests
 * either call CompareFiles on one pair, fill candidate groups by hand with addCandidates and call
 * run, or drive a whole search through SearchHarness. The global cancelFlag is cleared before each
 * check, because one test sets it to abort a run.
 */
#include "engine/ContentCheck.h"
#include "SearchHarness.h"
#include "TestEnv.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The output depends only on n and the seed. Whole 32-bit words are filled first, then the last n
// mod 4 bytes one at a time. For n = 10, two words fill bytes 0 to 7, and bytes 8 and 9 come from
// single bounded calls.
QByteArray randomBytes(qint64 n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray b(qsizetype(n), Qt::Uninitialized);
    auto *words = reinterpret_cast<quint32 *>(b.data());
    rng.fillRange(words, qsizetype(n / 4));
    for (qint64 i = n / 4 * 4; i < n; ++i)
        b[qsizetype(i)] = char(rng.bounded(256));
    return b;
}

// Takes the array by value and toggles the lowest bit of one byte, giving a copy that differs from
// the input only at pos.
QByteArray flipped(QByteArray b, qint64 pos)
{
    b[qsizetype(pos)] = char(b[qsizetype(pos)] ^ 0x01);
    return b;
}

// Appends a candidate group of the given files, as phase 3 would.
void addCandidates(SearchHarness &h, const QStringList &files)
{
    TCandidateGroup g;
    // Groups are named 1, 2, 3 and so on, in the order they are added.
    g.node.path = QString::number(h.lists.candidateTree.size() + 1);
    for (const QString &f : files)
        g.files.push_back({f, QFileInfo(f).size(), Platform::statPath(f).dosTime, 0});
    h.lists.candidateTree.push_back(std::move(g));
}

// The result groups as "name,name | name,name": names sorted inside a group, groups in result order.
std::string groupNames(const SearchHarness &h)
{
    QStringList groups;
    for (const QStringList &g : h.groups()) {
        QStringList names;
        for (const QString &p : g)
            names << QFileInfo(p).fileName();
        names.sort();
        groups << names.join(',');
    }
    return groups.join(" | ").toStdString();
}

// Runs the scan and the grouping phases only, leaving the candidate groups for a check.
void buildCandidates(SearchHarness &h)
{
    // Cleared because the flag is global and the abort test sets it during its run.
    cancelFlag.store(false);
    TThreadExecutor executor(h.ctx);
    executor.Execute();
    // Fails the test unless the executor stopped with a content check posted, which leaves the
    // candidate groups in place.
    ASSERT_TRUE(executor.contentCheckPosted());
}

// One onPair report, kept so that a test can check which report started a new pair.
struct PairCall
{
    int percent;
    bool newPair;
};

} // namespace

// 10,000,000 bytes at 100 blocks of 50000 per round make two rounds of 5,000,000 bytes. The rounds
// report 0 and 50 before reading, and 100 is reported when the pair is done.
TEST(ContentCheck, TenMillionBytePairGoesThroughThePoolInTwoRounds)
{
    TestDir dir;
    const QByteArray content = randomBytes(10000000, 11);
    const QString a = dir.write("a.bin", content);
    const QString b = dir.write("b.bin", content);
    SearchHarness h;
    std::mutex mutex;
    QList<PairCall> calls;
    h.observer.onPair = [&](int percent, const QString &f1, const QString &f2, bool newPair, qint64 size) {
        EXPECT_EQ(f1, a);
        EXPECT_EQ(f2, b);
        EXPECT_EQ(size, 10000000);
        std::lock_guard lock(mutex);
        calls.append({percent, newPair});
    };
    cancelFlag.store(false);
    TContentCheck check(h.ctx, h.results);
    EXPECT_TRUE(check.CompareFiles(a, b));
    // The new pair at 0, then one report per round of 100 blocks of 50000 bytes, then done.
    EXPECT_EQ(h.observer.pairPercents(), QList<int>({0, 0, 50, 100}));
    ASSERT_EQ(calls.size(), 4);
    EXPECT_TRUE(calls[0].newPair);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(calls[i].newPair);
}

// 6,000,000 bytes take two rounds, and the second starts after 5,000,000 bytes: 5/6 rounded gives
// 83 percent. A difference in the first byte ends the check after round one, so that case never
// reports 83.
TEST(ContentCheck, SixMegabytePairsThroughThePool)
{
    TestDir dir;
    const qint64 size = 6000000;
    const QByteArray content = randomBytes(size, 12);
    const QString a = dir.write("a.bin", content);
    struct Case
    {
        const char *label;
        qint64 flip; // -1: identical
        bool equal;
        QList<int> percents;
    };
    const QList<Case> cases = {
        {"last byte differs", size - 1, false, {0, 0, 83, 100}},
        {"first byte differs: one round only", 0, false, {0, 0, 100}},
        {"identical", -1, true, {0, 0, 83, 100}},
    };
    for (const Case &c : cases) {
        // b.bin is rewritten for each case, while a.bin stays the same.
        const QString b = dir.write("b.bin", c.flip < 0 ? content : flipped(content, c.flip));
        SearchHarness h;
        cancelFlag.store(false);
        TContentCheck check(h.ctx, h.results);
        EXPECT_EQ(check.CompareFiles(a, b), c.equal) << c.label;
        EXPECT_EQ(h.observer.pairPercents(), c.percents) << c.label;
    }
}

// Below the threshold the files are read in chunks; a difference anywhere, on a chunk's edge
// included, makes the pair unequal.
TEST(ContentCheck, SmallPairsAreComparedWhole)
{
    TestDir dir;
    const qint64 size = 200000;
    const QByteArray content = randomBytes(size, 13);
    const QString a = dir.write("a.bin", content);
    struct Case
    {
        qint64 flip;
        bool equal;
    };
    // The flips sit on either side of the 65536 and 131072 offsets, plus the first and last byte.
    const QList<Case> cases = {{0, false},      {65535, false},    {65536, false}, {131071, false},
                               {131072, false}, {size - 1, false}, {-1, true}};
    for (const Case &c : cases) {
        const QString b = dir.write("b.bin", c.flip < 0 ? content : flipped(content, c.flip));
        SearchHarness h;
        cancelFlag.store(false);
        TContentCheck check(h.ctx, h.results);
        EXPECT_EQ(check.CompareFiles(a, b), c.equal) << "flip at " << c.flip;
        const QList<int> percents = h.observer.pairPercents();
        // An equal small pair reports only the 0 of a new pair, while an unequal one also reports
        // 100.
        EXPECT_EQ(percents, c.equal ? QList<int>({0}) : QList<int>({0, 100})) << "flip at " << c.flip;
    }
    // A file one byte shorter is unequal whichever side it is on.
    const QString shorter = dir.write("short.bin", content.left(size - 1));
    SearchHarness h;
    TContentCheck check(h.ctx, h.results);
    EXPECT_FALSE(check.CompareFiles(a, shorter));
    EXPECT_FALSE(check.CompareFiles(shorter, a));
}

TEST(ContentCheck, PathsThatAreNoReadableRegularFileAreUnequal)
{
    TestDir dir;
    const QString a = dir.write("a.bin", "same bytes");
    dir.write("copy.bin", "same bytes");
    dir.mkdir("folder");
    // The link points at an identical copy, yet it still counts as unequal.
    ASSERT_EQ(::symlink(PathCodec::encode(dir.file("copy.bin")).constData(),
                        PathCodec::encode(dir.file("link.bin")).constData()),
              0);
    // A named pipe is not a regular file either.
    ASSERT_EQ(::mkfifo(PathCodec::encode(dir.file("pipe")).constData(), 0600), 0);
    SearchHarness h;
    cancelFlag.store(false);
    TContentCheck check(h.ctx, h.results);
    // Shows that the comparison can succeed at all, so the false results below come from the other
    // path.
    ASSERT_TRUE(check.CompareFiles(a, dir.file("copy.bin")));
    for (const char *other : {"missing.bin", "folder", "link.bin", "pipe"}) {
        EXPECT_FALSE(check.CompareFiles(a, dir.file(other))) << other;
        EXPECT_FALSE(check.CompareFiles(dir.file(other), a)) << other;
    }
}

TEST(ContentCheck, TwoEmptyFilesAreEqual)
{
    TestDir dir;
    const QString a = dir.write("one.txt", "");
    const QString b = dir.write("two.txt", "");
    dir.write("full.txt", "x");
    {
        SearchHarness h;
        cancelFlag.store(false);
        TContentCheck check(h.ctx, h.results);
        EXPECT_TRUE(check.CompareFiles(a, b));
        // Unlike an equal non-empty small pair, the empty pair reports 100 as well.
        EXPECT_EQ(h.observer.pairPercents(), QList<int>({0, 100}));
    }
    SearchHarness h({dir.path()});
    // Empty files are grouped only when zero-size files are not skipped. full.txt has a different
    // size and stays out.
    h.criteria.isSkipZeroFile = false;
    ASSERT_TRUE(h.run());
    EXPECT_EQ(groupNames(h), "one.txt,two.txt");
}

// All four share a size above the threshold, so they form one candidate group; only the byte
// comparison can tell the odd one out.
TEST(ContentCheck, FourFilesOf8MegabytesThreeIdentical)
{
    TestDir dir;
    // 8,388,608 bytes is above the default multithreading threshold of 5242880, so the pool path
    // is used.
    const qint64 size = 8 * 1024 * 1024;
    const QByteArray content = randomBytes(size, 14);
    dir.write("p/one.bin", content);
    dir.write("q/two.bin", content);
    dir.write("r/three.bin", content);
    dir.write("s/odd.bin", flipped(content, size / 2));
    SearchHarness h({dir.path()});
    ASSERT_TRUE(h.run());
    ASSERT_EQ(h.lists.candidateTree.size(), 1u);
    EXPECT_EQ(h.lists.candidateTree.front().files.size(), 4u);
    EXPECT_EQ(groupNames(h), "one.bin,three.bin,two.bin");
    // Every row belongs to group 1, with the full size and an image index of -1.
    for (const TNodeDataResult &r : h.results) {
        EXPECT_EQ(r.groupId, 1);
        EXPECT_EQ(r.size, size);
        EXPECT_EQ(r.imageIndex, -1);
    }
}

TEST(ContentCheck, NameAndDateCriteriaNarrowEqualContent)
{
    TestDir dir;
    const QDateTime t1(QDate(2021, 3, 4), QTime(10, 0));
    const QDateTime t2(QDate(2022, 5, 6), QTime(11, 0));
    const QByteArray content = "identical content for all";
    dir.write("x/a.jpg", content, t1);
    dir.write("y/b.jpg", content, t1);
    dir.write("z/A.JPG", content, t2);
    dir.write("w/a.png", content, t1);
    // Bit flags that select which criteria must match in addition to content.
    enum Flag { Name = 1, Ext = 2, Date = 4 };
    struct Case
    {
        const char *label;
        int flags;
        std::string groups;
    };
    // A.JPG matches a.jpg by name and type despite the different case, but differs in date. a.png
    // differs only in type, and b.jpg only in name. With all three criteria no two files match, so
    // no group is left.
    const QList<Case> cases = {
        {"content only", 0, "A.JPG,a.jpg,a.png,b.jpg"}, {"name", Name, "A.JPG,a.jpg,a.png"},
        {"name and type", Name | Ext, "A.JPG,a.jpg"},   {"date", Date, "a.jpg,a.png,b.jpg"},
        {"name and date", Name | Date, "a.jpg,a.png"},  {"name, type and date", Name | Ext | Date, ""},
    };
    for (const Case &c : cases) {
        SearchHarness h({dir.path()});
        h.criteria.isCompareFilename = c.flags & Name;
        h.criteria.isCompareFileExt = c.flags & Ext;
        h.criteria.isCompareFileDate = c.flags & Date;
        ASSERT_TRUE(h.run()) << c.label;
        EXPECT_EQ(groupNames(h), c.groups) << c.label;
    }
}

TEST(ContentCheck, OneCandidateGroupCanYieldSeveralResultGroups)
{
    TestDir dir;
    const QByteArray x = randomBytes(3000, 15), y = randomBytes(3000, 16);
    const QString x1 = dir.write("x1", x), y1 = dir.write("y1", y), x2 = dir.write("x2", x),
                  y2 = dir.write("y2", y);
    // z matches no other file, so it yields no row.
    const QString z = dir.write("z", randomBytes(3000, 17));
    SearchHarness h;
    addCandidates(h, {x1, y1, z, x2, y2});
    cancelFlag.store(false);
    TContentCheck check(h.ctx, h.results);
    ASSERT_TRUE(check.run());
    QStringList got;
    for (const TNodeDataResult &r : h.results)
        got << QString("%1:%2").arg(r.groupId).arg(QFileInfo(r.path).fileName());
    // Rows come grouped by result group, the x files before the y files, with z left out.
    EXPECT_EQ(got, QStringList({"1:x1", "1:x2", "2:y1", "2:y2"}));
}

// Groups are proven side by side, but rows and numbers follow the candidate order: a slow large
// group first does not let the quick ones behind it overtake it.
TEST(ContentCheck, RowsFollowCandidateOrder)
{
    TestDir dir;
    const QByteArray big = randomBytes(400000, 18);
    const QStringList large = {dir.write("L1", big), dir.write("L2", big)};
    const QStringList small1 = {dir.write("s1a", "first"), dir.write("s1b", "first")};
    const QStringList small2 = {dir.write("s2a", "second!"), dir.write("s2b", "second!")};
    SearchHarness h;
    // A threshold of 1000 bytes sends the 400000-byte group to the pool at one 50000-byte block
    // per round, while the small groups stay below it.
    h.ctx.options.minFileSizeToMultithreading = 1000;
    h.ctx.options.CthreadCount = 1;
    addCandidates(h, large);
    addCandidates(h, small1);
    addCandidates(h, small2);
    cancelFlag.store(false);
    TContentCheck check(h.ctx, h.results);
    ASSERT_TRUE(check.run());
    QStringList got;
    for (const TNodeDataResult &r : h.results)
        got << QString("%1:%2").arg(r.groupId).arg(QFileInfo(r.path).fileName());
    EXPECT_EQ(got, QStringList({"1:L1", "1:L2", "2:s1a", "2:s1b", "3:s2a", "3:s2b"}));
    // Overall progress after each of the three groups: 1/3, 2/3 and 3/3, rounded to 33, 67 and
    // 100.
    EXPECT_EQ(h.observer.overallPercents(), QList<int>({33, 67, 100}));
    const QStringList messages = h.observer.messages();
    // The run ends with these two messages, in this order.
    EXPECT_EQ(messages.mid(messages.size() - 2), QStringList({"beforeFinish", "finish"}));
}

// "Skip" ends only the current large pair, with the assumed answer; the pairs after it are compared
// as usual, however the flag was left.
TEST(ContentCheck, SkipCountsALargePairAsTheAssumedResult)
{
    TestDir dir;
    const QByteArray content = randomBytes(200000, 19);
    const QByteArray other = randomBytes(200000, 20);
    struct Case
    {
        const char *label;
        bool identical;
        bool assumeSame;
        std::string groups;
    };
    // An identical pair skipped as "not same" loses its group, while a different pair skipped as
    // "same" gains one.
    const QList<Case> cases = {
        {"identical pair skipped as not same", true, false, "later1,later2 | small1,small2"},
        {"different pair skipped as same", false, true, "skipped1,skipped2 | later1,later2 | small1,small2"},
    };
    for (const Case &c : cases) {
        const QString s1 = dir.write("skipped1", content);
        const QString s2 = dir.write("skipped2", c.identical ? content : flipped(content, 100000));
        const QStringList later = {dir.write("later1", other), dir.write("later2", other)};
        const QStringList small = {dir.write("small1", "tiny"), dir.write("small2", "tiny")};
        SearchHarness h;
        h.ctx.options.minFileSizeToMultithreading = 1000;
        h.ctx.options.CthreadCount = 1; // 50000 bytes a round, four rounds a pair
        h.ctx.options.minFileSizeToSkip = 1000;
        h.ctx.readerThreads = 1;
        addCandidates(h, {s1, s2});
        addCandidates(h, later);
        addCandidates(h, small);
        TContentCheck *checkPtr = nullptr;
        QList<int> skippedPairPercents;
        // Only reports for the skipped pair are recorded. Skip is called on that pair's first
        // round report, which has percent 0 and newPair false, with the case's assumed answer.
        h.observer.onPair = [&](int percent, const QString &f1, const QString &, bool newPair, qint64) {
            if (f1 != s1)
                return;
            skippedPairPercents << percent;
            if (!newPair && percent == 0)
                checkPtr->Skip(c.assumeSame);
        };
        cancelFlag.store(false);
        TContentCheck check(h.ctx, h.results);
        checkPtr = &check;
        ASSERT_TRUE(check.run()) << c.label;
        // The flag is seen before the second round; a skipped pair never reports 100.
        EXPECT_EQ(skippedPairPercents, QList<int>({0, 0})) << c.label;
        EXPECT_EQ(groupNames(h), c.groups) << c.label;
    }
}

// "Abort" in the middle of a large pair stops after the current round; groups proven before it keep
// their rows.
TEST(ContentCheck, AbortDuringAPoolRoundStopsTheCheck)
{
    TestDir dir;
    const QStringList first = {dir.write("first1", "proven before"), dir.write("first2", "proven before")};
    const QByteArray big = randomBytes(200000, 21);
    const QString big1 = dir.write("big1", big);
    const QString big2 = dir.write("big2", big);
    const QStringList last = {dir.write("last1", "never reached"), dir.write("last2", "never reached")};
    SearchHarness h;
    h.ctx.options.minFileSizeToMultithreading = 1000;
    h.ctx.options.CthreadCount = 1;
    h.ctx.readerThreads = 1;
    addCandidates(h, first);
    addCandidates(h, {big1, big2});
    addCandidates(h, last);
    std::mutex mutex;
    QStringList seen;
    h.observer.onPair = [&](int percent, const QString &f1, const QString &, bool newPair, qint64) {
        {
            std::lock_guard lock(mutex);
            seen << QString("%1:%2").arg(QFileInfo(f1).fileName()).arg(percent);
        }
        // Cancels at the first round report of the large pair, before any of its progress is
        // counted.
        if (f1 == big1 && !newPair && percent == 0)
            cancelFlag.store(true);
    };
    cancelFlag.store(false);
    TContentCheck check(h.ctx, h.results);
    const bool completed = check.run();
    // Reset at once, so the global flag does not reach later tests.
    cancelFlag.store(false);
    EXPECT_FALSE(completed);
    // The small first pair reports only its new-pair 0. The large pair reports 0 twice and nothing
    // after the cancel, and the last group is never reached.
    EXPECT_EQ(seen, QStringList({"first1:0", "big1:0", "big1:0"}));
    EXPECT_EQ(groupNames(h), "first1,first2");
    // A cancelled check does not send the finish message.
    EXPECT_FALSE(h.observer.messages().contains("finish"));
}

TEST(ContentCheck, FileGoneBeforeTheCheckMakesItsPairUnequal)
{
    struct Case
    {
        const char *label;
        int copies;
        bool replaceByFolder;
        int expectedRows;
    };
    // Removing one of three copies leaves the other two as a group of 2 rows. With two copies,
    // nothing is left to pair. A folder in the file's place counts like a missing file.
    const QList<Case> cases = {
        {"three copies, one removed", 3, false, 2},
        {"two copies, one removed", 2, false, 0},
        {"three copies, one turned into a folder", 3, true, 2},
    };
    for (const Case &c : cases) {
        TestDir dir;
        const QByteArray content = randomBytes(9000, 22);
        QStringList files;
        for (int i = 0; i < c.copies; ++i)
            files << dir.write(QString("d%1/copy.bin").arg(i), content);
        SearchHarness h({dir.path()});
        buildCandidates(h);
        ASSERT_EQ(h.lists.candidateTree.size(), 1u) << c.label;
        // The second file of the only candidate group is removed after grouping, so the check
        // meets a path that was valid when the scan ran.
        const QString gone = h.lists.candidateTree.front().files[1].path;
        ASSERT_TRUE(QFile::remove(gone)) << c.label;
        if (c.replaceByFolder) {
            ASSERT_TRUE(QDir().mkdir(gone)) << c.label;
        }
        TContentCheck check(h.ctx, h.results);
        ASSERT_TRUE(check.run()) << c.label;
        EXPECT_EQ(int(h.results.size()), c.expectedRows) << c.label;
        for (const TNodeDataResult &r : h.results)
            EXPECT_NE(r.path, gone) << c.label;
    }
}

TEST(ContentCheck, SlotCountBelowOneCountsAsOne)
{
    TestDir dir;
    const QByteArray content = randomBytes(120000, 23);
    const QString a = dir.write("a.bin", content);
    // Slot counts of 0 and -3 both behave like one slot. 120000 bytes in blocks of 50000 give
    // rounds starting at 0, 50000 and 100000 bytes, that is 0, 42 and 83 percent after rounding.
    for (int slots : {0, -3}) {
        for (bool identical : {true, false}) {
            const QString b = dir.write("b.bin", identical ? content : flipped(content, 119999));
            SearchHarness h;
            h.ctx.options.minFileSizeToMultithreading = 1000;
            h.ctx.options.CthreadCount = slots;
            cancelFlag.store(false);
            TContentCheck check(h.ctx, h.results);
            EXPECT_EQ(check.CompareFiles(a, b), identical) << slots;
            // One block of 50000 bytes a round: three rounds.
            EXPECT_EQ(h.observer.pairPercents(), QList<int>({0, 0, 42, 83, 100})) << slots;
        }
    }
}

/*
 * Tests run the duplicate search through SearchHarness over small trees written with TestDir, then
 * check the exact strings the observer records on the main thread, the duplicate groups, and the
 * results. A callback on each message can set cancelFlag, which lets a test abort the run at a
 * chosen message and check what follows. The last test builds a seeded random tree and compares
 * the engine's groups with a simple reference that hashes every file, so that any mismatch in
 * grouping, ordering or numbering fails.
 */
#include "SearchHarness.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two files share their bytes and one differs, so a completed search should report exactly one
// group of two paths.
void makePairTree(TestDir &dir)
{
    dir.write("a/one.txt", "same content");
    dir.write("b/two.txt", "same content");
    dir.write("c/other.txt", "other content");
}

} // namespace

TEST(ThreadExecutor, CompletedContentSearchPostsCheckAndNoEnd)
{
    TestDir dir;
    makePairTree(dir);
    SearchHarness h({dir.path()});
    ASSERT_TRUE(h.run());
    // The comparison is exact, so any added, dropped or reordered message fails. This list for the
    // default criteria has no "1031", unlike the attribute run below.
    const QStringList expected = {"1030",
                                  "1032:1:(1/4) Sorting",
                                  "1033",
                                  "1032:0:(2/4) Collecting Data",
                                  "1033",
                                  "1032:0:(3/4) Sorting",
                                  "1034",
                                  "1035",
                                  "1033",
                                  "1036",
                                  "1026",
                                  "beforeFinish",
                                  "finish"};
    EXPECT_EQ(h.observer.mainMessages(), expected);
    ASSERT_EQ(h.groups().size(), 1);
    EXPECT_EQ(h.groups().first().size(), 2);
}

TEST(ThreadExecutor, CompletedAttributeSearchEndsWith1038Then1031)
{
    TestDir dir;
    makePairTree(dir);
    SearchHarness h({dir.path()});
    // Turning off content comparison and turning on size comparison takes a single-stage path,
    // "(1/1) Comparing", whose messages end with "1038" then "1031".
    h.criteria.isCompareFileContent = false;
    h.criteria.isCompareFileSize = true;
    ASSERT_TRUE(h.run());
    const QStringList expected = {"1030", "1032:1:(1/1) Comparing", "1037", "1033", "1038", "1031"};
    EXPECT_EQ(h.observer.mainMessages(), expected);
    EXPECT_EQ(h.groups().size(), 1);
}

// Pressing "Abort" at a given message: the run must still send its closing messages and end with one
// 1031, and nothing after the abort point may run.
TEST(ThreadExecutor, AbortAtEachStageEndsWithOneEndMessage)
{
    // abortAt is the message that sets the flag, content picks the criteria, expectedTail is what
    // the run must end with, and mustNotAppear is the next stage's message, which the abort must
    // prevent.
    struct Case
    {
        const char *abortAt;
        bool content;
        QStringList expectedTail;
        const char *mustNotAppear;
    };
    const QList<Case> cases = {
        {"1030", true, {"1030", "1031"}, "1032:1:(1/4) Sorting"},
        {"1032:1:(1/4) Sorting", true, {"1032:1:(1/4) Sorting", "1033", "1031"}, "1032:0:(2/4) Collecting Data"},
        {"1032:0:(2/4) Collecting Data", true, {"1032:0:(2/4) Collecting Data", "1033", "1031"}, "1034"},
        {"1035", true, {"1035", "1033", "1036", "1031"}, "1026"},
        {"1037", false, {"1037", "1033", "1038", "1031"}, "1026"},
    };
    for (const Case &c : cases) {
        TestDir dir;
        makePairTree(dir);
        SearchHarness h({dir.path()});
        h.criteria.isCompareFileContent = c.content;
        // The callback runs for each recorded message, so the flag is set exactly when abortAt is
        // posted.
        h.observer.onMessage = [&](const QString &m) {
            if (m == QLatin1String(c.abortAt))
                cancelFlag.store(true);
        };
        EXPECT_FALSE(h.run()) << c.abortAt;
        const QStringList got = h.observer.mainMessages();
        ASSERT_GE(got.size(), c.expectedTail.size()) << c.abortAt;
        // Only the tail is compared. For example, an abort at "1035" must end with "1035", "1033",
        // "1036", "1031".
        EXPECT_EQ(got.mid(got.size() - c.expectedTail.size()), c.expectedTail) << c.abortAt;
        EXPECT_EQ(got.count("1031"), 1) << c.abortAt;
        EXPECT_FALSE(got.contains(QLatin1String(c.mustNotAppear))) << c.abortAt;
        // The attribute comparison checks the flag after each pair, so one pair may already be in.
        if (c.content)
            EXPECT_TRUE(h.results.empty()) << c.abortAt;
        else
            EXPECT_LE(h.results.size(), 2u) << c.abortAt;
    }
}

// The whole engine against a naive reference written here: read every regular file, group by
// content, drop groups of one.
TEST(ThreadExecutor, ContentSearchMatchesNaiveReference)
{
    TestDir dir;
    // The fixed seed makes the random tree the same on every run, so a failure can be reproduced.
    QRandomGenerator rng(20261216);
    auto randomBytes = [&](int n) {
        QByteArray b(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            b[i] = char(rng.bounded(256));
        return b;
    };
    // Duplicates of many sizes, near-copies differing at the start, middle and end, same-size
    // families sharing long heads and tails, files above the block threshold.
    for (int g = 0; g < 25; ++g) {
        const int size = 1 + int(rng.bounded(30000));
        const QByteArray content = randomBytes(size);
        const int copies = 1 + int(rng.bounded(4));
        for (int c = 0; c < copies; ++c)
            dir.write(QString("d%1/sub%2/g%3_%4.bin").arg(c % 3).arg(g % 4).arg(g).arg(c), content);
        for (int pos : {0, size / 2, size - 1}) {
            QByteArray near = content;
            // XOR with a nonzero byte always changes the byte, so each near-copy has the
            // original's size but different content.
            near[pos] = char(near[pos] ^ 0x5A);
            dir.write(QString("near/g%1_%2.bin").arg(g).arg(pos), near);
        }
    }
    const QByteArray head = randomBytes(9000), tail = randomBytes(9000);
    for (int v = 0; v < 6; ++v) {
        // Each body is 9000 + 1000 + 9000 = 19000 bytes. v % 3 gives only three fillers, so f0/f3,
        // f1/f4 and f2/f5 form three pairs among six same-size files.
        const QByteArray body = head + QByteArray(1000, char('a' + v % 3)) + tail;
        dir.write(QString("family/f%1.dat").arg(v), body);
    }
    // 70000 bytes is above the 20000 threshold set below, and x3 differs only in its last byte, so
    // the block path must read to the end.
    const QByteArray big = randomBytes(70000);
    dir.write("big/x1", big);
    dir.write("big/x2", big);
    QByteArray bigNear = big;
    bigNear[69999] = char(bigNear[69999] ^ 1);
    dir.write("big/x3", bigNear);
    dir.write("empty1", "");
    dir.write("empty2", "");
    // The reference skips paths containing "/.", so this copy of big must not appear in any
    // expected group.
    dir.write(".hidden/dup.bin", big);
    // The symlink is left out of the reference by NoSymLinks. The hard link shares x2's inode, so
    // both collapse into one key.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file("big/x1")).constData(),
                        QFile::encodeName(dir.file("big/link")).constData()),
              0);
    ASSERT_EQ(::link(QFile::encodeName(dir.file("big/x2")).constData(),
                     QFile::encodeName(dir.file("big/hardlink")).constData()),
              0);

    SearchHarness h({dir.path()});
    h.ctx.options.minFileSizeToMultithreading = 20000; // larger files go through the block pool
    h.ctx.options.CthreadCount = 3;
    ASSERT_TRUE(h.run());

    // Reference: all visible regular files, one path per inode (the first in the engine's order
    // cannot be known here, so compare groups by inode sets).
    QMap<QByteArray, QSet<QString>> byContent;
    QSet<QPair<quint64, quint64>> seen;
    QDirIterator it(dir.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Empty files are skipped, so the two empty files must not form a group.
        if (p.contains("/.") || QFileInfo(p).size() == 0)
            continue;
        struct stat st;
        ::stat(QFile::encodeName(p).constData(), &st);
        const QString key = QString("%1:%2").arg(st.st_dev).arg(st.st_ino);
        byContent[QCryptographicHash::hash(TestDir::read(p), QCryptographicHash::Sha256)].insert(key);
    }
    QSet<QString> expected;
    for (const QSet<QString> &inodes : byContent) {
        if (inodes.size() < 2)
            continue;
        // Sorting and joining the inode keys gives a string that does not depend on path order, so
        // the sets can be compared.
        QStringList sorted(inodes.begin(), inodes.end());
        sorted.sort();
        expected.insert(sorted.join('|'));
    }
    QSet<QString> got;
    qint64 lastSize = -1;
    qint32 lastId = 0;
    for (const QStringList &group : h.groups()) {
        QStringList inodes;
        for (const QString &p : group) {
            struct stat st;
            ::stat(QFile::encodeName(p).constData(), &st);
            inodes << QString("%1:%2").arg(st.st_dev).arg(st.st_ino);
        }
        // A repeated inode within a group would mean a hard link or symlink was reported as a
        // second file.
        EXPECT_EQ(QSet<QString>(inodes.begin(), inodes.end()).size(), inodes.size()) << "one file twice";
        inodes.sort();
        got.insert(inodes.join('|'));
        const qint64 size = QFileInfo(group.first()).size();
        // Groups must come in nondecreasing order of file size.
        EXPECT_GE(size, lastSize) << "groups come in size order";
        lastSize = size;
    }
    for (const TNodeDataResult &r : h.results) {
        // lastId starts at 0, so the first groupId must be 0 or 1, and each later one must repeat
        // or step by one.
        EXPECT_TRUE(r.groupId == lastId || r.groupId == lastId + 1) << "group numbers run from 1 without gaps";
        lastId = r.groupId;
    }
    EXPECT_EQ(got, expected);
    // This checks that the tree produced many groups, so the equality above is not trivially met
    // by a near-empty set.
    EXPECT_GT(expected.size(), 20);
}

/*
 * Drives the duplicate-grouping engine through its comparators, its CRC routine and its phases, on
 * hand-built entries and on real files in temporary folders. Phases run in the order
 * phaseSortBySize, phaseCollectCrc, phaseBuildCandidates on a SearchHarness: the sort moves
 * repeated sizes from the scan list into the candidate list, the CRC phase drops candidates it can
 * tell apart, and the build empties the candidate list into numbered candidate groups. scanInto
 * fills the harness scan list from disk first, so its entries carry real paths, sizes and times. A
 * bitwise CRC, independent of the code under test, provides the expected values.
 */
#include "engine/Grouping.h"
#include "SearchHarness.h"
#include "TestEnv.h"
#include "engine/FileScan.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// 1 << 30 bytes; tests multiply it to reach sizes that no longer fit in 32 bits.
constexpr qint64 GiB = qint64(1) << 30;

// Bit by bit, independent of the table-driven code under test.
quint32 referenceCrc(const QByteArray &bytes)
{
    // Starts from all ones and inverts at the end, the same convention the Crc32Update calls below
    // use explicitly.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for odd values, one bit per round.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Builds a bare entry with no folder; time and index default to 0, and index stands for discovery
// order in the ordering tests.
dataTp entry(const QString &name, qint64 size, quint32 time = 0, quint32 index = 0)
{
    dataTp e;
    e.name = name;
    e.size = size;
    e.time = time;
    e.index = index;
    return e;
}

// Comparators only promise a sign, so results are reduced to -1, 0 or 1 before being compared with
// the expected order.
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Fills the harness's scan list from a real folder, as the executor's scan stage does.
void scanInto(SearchHarness &h, const QString &folder)
{
    TzFileScanW scanner(h.criteria, h.info);
    scanner.Paths << folder;
    scanner.resultList = &h.lists.scanList;
    scanner.folderList = &h.lists.folders;
    // ASSERT_TRUE in this void helper aborts only the helper, so callers go on with an empty scan
    // list if the start fails.
    ASSERT_TRUE(scanner.Start());
    // Waiting here means the scan and folder lists are complete before the caller runs any phase
    // on them.
    scanner.Wait();
}

QStringList paths(const std::deque<dataTp> &list)
{
    QStringList out;
    for (const dataTp &e : list)
        out << e.path();
    return out;
}

QStringList paths(const TCandidateGroup &group)
{
    QStringList out;
    for (const TNodeDataCandidate &f : group.files)
        out << f.path;
    return out;
}

bool makeSparse(const QString &path, qint64 size)
{
    // The path goes through PathCodec::encode so the native bytes are used for the open call.
    const int fd = ::open(PathCodec::encode(path).constData(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0)
        return false;
    // ftruncate extends the file without writing data, so on file systems with sparse files no
    // blocks are used for the 3 GiB; false lets the caller skip the test.
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return ok;
}

QByteArray randomBytes(int n, quint32 seed)
{
    // A fixed seed makes the bytes identical on every run, so two calls with the same seed give
    // equal file contents.
    QRandomGenerator rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(rng.bounded(256));
    return b;
}

} // namespace

TEST(Grouping, CompareByCriteriaAndSameByCriteria)
{
    // Bit values are combined with | in the cases and tested with & to set each criterion flag.
    enum Flag { Content = 1, Size = 2, Name = 4, Ext = 8, Date = 16 };
    struct Case
    {
        const char *label;
        int flags;
        dataTp a, b;
        int order;
        bool same;
    };
    // Each case gives the expected sign for a against b; the loop also checks b against a with the
    // sign negated, and SameByCriteria both ways. Sizes such as 3 GiB against 1 GiB differ by 2^31
    // and 1 against 1 + 2^32 differ only above bit 31, and date 0x90000000 is above the signed
    // 32-bit range, so these cases expect the true order of the full values.
    const QList<Case> cases = {
        {"size", Size, entry("a", 1), entry("a", 2), -1, false},
        {"size 2 GiB apart", Size, entry("a", 3 * GiB), entry("a", 1 * GiB), 1, false},
        {"size differing above 32 bits", Size, entry("a", 1), entry("a", 1 + (qint64(1) << 32)), -1, false},
        {"size equal, names differ", Size, entry("x", 5 * GiB), entry("y", 5 * GiB), 0, true},
        {"content orders by size", Content | Size, entry("a", 20), entry("b", 10), 1, false},
        {"name ignores case", Name, entry("Photo.JPG", 1), entry("photo.jpg", 2), 0, true},
        {"name ignores type", Name, entry("photo.jpg", 1), entry("photo.png", 1), 0, true},
        {"name: a.txt and A.doc", Name, entry("a.txt", 1), entry("A.doc", 9), 0, true},
        {"name differs", Name, entry("b.txt", 1), entry("a.txt", 1), 1, false},
        {"name drops only the last type", Name, entry("archive.tar.gz", 1), entry("archive.tar.bz2", 1), 0,
         true},
        {"name and type", Name | Ext, entry("photo.jpg", 1), entry("photo.png", 1), -1, false},
        {"name and type ignore case", Name | Ext, entry("Photo.JPG", 1), entry("photo.jpg", 1), 0, true},
        {"date above 2^31", Date, entry("a", 1, 0x10000000u), entry("a", 1, 0x90000000u), -1, false},
        {"date equal", Date, entry("a", 1, 0x51A40000u), entry("b", 2, 0x51A40000u), 0, true},
        {"size before name", Size | Name, entry("b", 10), entry("a", 20), -1, false},
        {"name after equal size", Size | Name, entry("b", 10), entry("a", 10), 1, false},
        {"date after equal name", Name | Date, entry("a", 1, 7), entry("A", 1, 5), 1, false},
        {"nothing chosen", 0, entry("a", 1, 1), entry("b", 2, 2), 0, true},
    };
    for (const Case &c : cases) {
        TSearchCriteria crit;
        // Each masked value converts to true when its bit is present, so an unset flag leaves that
        // criterion off.
        crit.isCompareFileContent = c.flags & Content;
        crit.isCompareFileSize = c.flags & Size;
        crit.isCompareFilename = c.flags & Name;
        crit.isCompareFileExt = c.flags & Ext;
        crit.isCompareFileDate = c.flags & Date;
        EXPECT_EQ(sign(CompareByCriteria(crit, c.a, c.b)), c.order) << c.label;
        EXPECT_EQ(sign(CompareByCriteria(crit, c.b, c.a)), -c.order) << c.label;
        EXPECT_EQ(SameByCriteria(crit, c.a, c.b), c.same) << c.label;
        EXPECT_EQ(SameByCriteria(crit, c.b, c.a), c.same) << c.label;
    }
}

TEST(Grouping, SizeIndexAndCrcOrders)
{
    // Builds an entry with a set CRC and index; the name is the same for all so only size, CRC and
    // index can decide.
    auto withCrc = [](qint64 size, quint32 crc, quint32 index) {
        dataTp e = entry("f", size, 0, index);
        e.crc = crc;
        return e;
    };
    struct Case
    {
        const char *label;
        int (*fn)(const dataTp &, const dataTp &);
        dataTp a, b;
        int order;
    };
    const QList<Case> cases = {
        {"size", CompareBySize, withCrc(4 * GiB, 0, 0), withCrc(1, 0, 1), 1},
        {"size ignores index", CompareBySize, withCrc(7, 0, 9), withCrc(7, 0, 1), 0},
        {"index", CompareByIndex, withCrc(9, 0, 1), withCrc(1, 0, 2), -1},
        {"size first", CompareBySizeCrcIndex, withCrc(1, 0xF0000000u, 5), withCrc(2, 0, 0), -1},
        {"crc unsigned", CompareBySizeCrcIndex, withCrc(2, 0xF0000000u, 0), withCrc(2, 0x10000000u, 1), 1},
        {"index last", CompareBySizeCrcIndex, withCrc(2, 0xFFFFFFFFu, 3), withCrc(2, 0xFFFFFFFFu, 4), -1},
        {"all equal", CompareBySizeCrcIndex, withCrc(2, 1, 3), withCrc(2, 1, 3), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sign(c.fn(c.a, c.b)), c.order) << c.label;
        EXPECT_EQ(sign(c.fn(c.b, c.a)), -c.order) << c.label;
    }
}

TEST(Grouping, Crc32UpdateIsTheUsualCrc32)
{
    const QList<QPair<QByteArray, quint32>> known = {
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},
        {"", 0u},
    };
    // Each call starts from 0xFFFFFFFF and the result is inverted, matching referenceCrc; the
    // empty input must leave the state untouched so the inverted result is 0.
    for (const auto &k : known)
        EXPECT_EQ(Crc32Update(k.first.constData(), size_t(k.first.size()), 0xFFFFFFFFu) ^ 0xFFFFFFFFu,
                  k.second)
            << k.first.constData();
    // Chunk by chunk gives the same as all at once and as the bitwise reference.
    const QByteArray data = randomBytes(100003, 7);
    quint32 state = 0xFFFFFFFFu;
    // 4099 does not divide 100003: 24 full chunks cover 98376 bytes and qMin cuts the last chunk
    // to 1627, so an uneven tail is also fed.
    for (qsizetype off = 0; off < data.size(); off += 4099)
        state = Crc32Update(data.constData() + off, size_t(qMin<qsizetype>(4099, data.size() - off)), state);
    EXPECT_EQ(state ^ 0xFFFFFFFFu, referenceCrc(data));
    EXPECT_EQ(Crc32Update(data.constData(), size_t(data.size()), 0xFFFFFFFFu) ^ 0xFFFFFFFFu,
              referenceCrc(data));
}

TEST(Grouping, SortBySizeKeepsRepeatedSizesInDiscoveryOrder)
{
    SearchHarness h;
    const qint64 sizes[] = {10, 20, 10, 30, 20, 40, 10};
    // List position and discovery order differ, as after any earlier sort.
    for (int i : {6, 3, 0, 5, 1, 4, 2})
        h.lists.scanList.push_back(entry(QString("f%1").arg(i), sizes[i], 0, quint32(i)));
    // Sizes 30 (f3) and 40 (f5) occur once and are dropped; the others leave in index order f0,
    // f1, f2, f4, f6, mixing sizes 10 and 20, although they were pushed as 6, 3, 0, 5, 1, 4, 2.
    phaseSortBySize(h.ctx);
    EXPECT_TRUE(h.lists.scanList.empty());
    QStringList got;
    for (const dataTp &e : h.lists.candidateList)
        got << e.name;
    EXPECT_EQ(got, QStringList({"f0", "f1", "f2", "f4", "f6"}));
}

TEST(Grouping, PhasesPostProgressAtTheirSteps)
{
    struct Case
    {
        const char *label;
        void (*phase)(TSearchContext &);
        bool content;
        int entries;
        QStringList posts;
    };
    // Every entry has a distinct size i + 1. 120 entries give posts at 50 and 100, not at 120; 61
    // entries give posts at 30 and 60.
    const QList<Case> cases = {
        {"size sort every 50", phaseSortBySize, true, 120, {"1025:50/120", "1025:100/120"}},
        {"attributes every 30 pairs", phaseCompareAttributes, false, 61, {"1025:30/61", "1025:60/61"}},
    };
    for (const Case &c : cases) {
        SearchHarness h;
        h.criteria.isCompareFileContent = c.content;
        for (int i = 0; i < c.entries; ++i)
            h.lists.scanList.push_back(entry(QString("f%1").arg(i), i + 1, 0, quint32(i)));
        c.phase(h.ctx);
        EXPECT_EQ(h.observer.messages(), c.posts) << c.label;
    }
}

// The third, different file leaves the candidates as soon as its sampled bytes are known; the
// two equal ones carry the CRC of their content and become one candidate group.
TEST(Grouping, ThreeFilesOf4096BytesTwoEqual)
{
    TestDir dir;
    const QByteArray same = randomBytes(4096, 1);
    QByteArray other = same;
    // Flipping one bit in the middle keeps the size equal, so only content can separate the third
    // file.
    other[2000] = char(other[2000] ^ 0x40);
    dir.write("x/one.bin", same);
    dir.write("y/two.bin", same);
    dir.write("z/three.bin", other);
    SearchHarness h;
    scanInto(h, dir.path());
    const QStringList discovered = paths(h.lists.scanList);
    ASSERT_EQ(discovered.size(), 3);

    phaseSortBySize(h.ctx);
    // Three files of equal size all survive the size sort and keep discovery order.
    EXPECT_EQ(paths(h.lists.candidateList), discovered);

    phaseCollectCrc(h.ctx);
    QStringList equalOnes = discovered;
    equalOnes.removeAll(dir.file("z/three.bin"));
    EXPECT_EQ(paths(h.lists.candidateList), equalOnes);
    for (const dataTp &e : h.lists.candidateList)
        EXPECT_EQ(e.crc, referenceCrc(same));

    phaseBuildCandidates(h.ctx);
    EXPECT_TRUE(h.lists.candidateList.empty());
    ASSERT_EQ(h.lists.candidateTree.size(), 1u);
    const TCandidateGroup &g = h.lists.candidateTree.front();
    EXPECT_EQ(g.node.path, "1");
    // The group node carries the group number as its path and -1 as its size; the files carry the
    // real values.
    EXPECT_EQ(g.node.size, -1);
    EXPECT_EQ(paths(g), equalOnes);
    for (const TNodeDataCandidate &f : g.files) {
        EXPECT_EQ(f.size, 4096);
        EXPECT_EQ(f.time, Platform::statPath(f.path).dosTime);
    }
}

// Equal first and last bytes do not make a candidate: the whole-file CRC still tells them apart.
TEST(Grouping, SameSamplesButDifferentMiddleAreNoCandidates)
{
    TestDir dir;
    const QByteArray content = randomBytes(20000, 2);
    QByteArray middle = content;
    middle[10000] = char(middle[10000] ^ 1);
    dir.write("a/copy1", content);
    dir.write("b/copy2", content);
    dir.write("c/near", middle);
    SearchHarness h;
    scanInto(h, dir.path());
    phaseSortBySize(h.ctx);
    phaseCollectCrc(h.ctx);
    // All three survive the CRC phase, since their sampled bytes agree; each then holds the CRC of
    // its whole content.
    ASSERT_EQ(h.lists.candidateList.size(), 3u);
    for (const dataTp &e : h.lists.candidateList)
        EXPECT_EQ(e.crc, referenceCrc(e.name == "near" ? middle : content)) << e.path().toStdString();
    phaseBuildCandidates(h.ctx);
    ASSERT_EQ(h.lists.candidateTree.size(), 1u);
    QStringList got = paths(h.lists.candidateTree.front());
    got.sort();
    EXPECT_EQ(got, QStringList({dir.file("a/copy1"), dir.file("b/copy2")}));
}

TEST(Grouping, CrcOnlyUpToTheMultithreadingThreshold)
{
    TestDir dir;
    const QByteArray atLimit = randomBytes(8192, 3);
    const QByteArray overLimit = randomBytes(8193, 4);
    dir.write("p/at1", atLimit);
    dir.write("q/at2", atLimit);
    dir.write("p/over1", overLimit);
    dir.write("q/over2", overLimit);
    SearchHarness h;
    // Files of exactly the threshold still get a CRC here; the 8193-byte files keep the initial
    // 0xFFFFFFFF, which marks no CRC taken.
    h.ctx.options.minFileSizeToMultithreading = 8192;
    scanInto(h, dir.path());
    phaseSortBySize(h.ctx);
    phaseCollectCrc(h.ctx);
    ASSERT_EQ(h.lists.candidateList.size(), 4u);
    for (const dataTp &e : h.lists.candidateList) {
        if (e.size == 8192)
            EXPECT_EQ(e.crc, referenceCrc(atLimit)) << e.path().toStdString();
        else
            EXPECT_EQ(e.crc, 0xFFFFFFFFu) << e.path().toStdString();
    }
    phaseBuildCandidates(h.ctx);
    // Both pairs still form groups, numbered 1 and 2 in size order.
    ASSERT_EQ(h.lists.candidateTree.size(), 2u);
    EXPECT_EQ(h.lists.candidateTree[0].node.path, "1");
    EXPECT_EQ(h.lists.candidateTree[0].files.front().size, 8192);
    EXPECT_EQ(h.lists.candidateTree[1].node.path, "2");
    EXPECT_EQ(h.lists.candidateTree[1].files.front().size, 8193);
}

TEST(Grouping, TwoSparseFilesOf3GiBFormAGroupWithoutACrc)
{
    TestDir dir;
    // Either file failing to become sparse skips the test rather than failing it.
    if (!makeSparse(dir.file("big1.img"), 3 * GiB) || !makeSparse(dir.file("big2.img"), 3 * GiB))
        GTEST_SKIP() << "the temp file system takes no 3 GiB sparse file";
    SearchHarness h;
    scanInto(h, dir.path());
    phaseSortBySize(h.ctx);
    phaseCollectCrc(h.ctx);
    ASSERT_EQ(h.lists.candidateList.size(), 2u);
    for (const dataTp &e : h.lists.candidateList) {
        EXPECT_EQ(e.size, 3 * GiB);
        // At 3 GiB no CRC is taken in this phase, so both keep 0xFFFFFFFF and are grouped by size
        // alone.
        EXPECT_EQ(e.crc, 0xFFFFFFFFu);
    }
    phaseBuildCandidates(h.ctx);
    ASSERT_EQ(h.lists.candidateTree.size(), 1u);
    EXPECT_EQ(h.lists.candidateTree.front().files.size(), 2u);
}

TEST(Grouping, CandidateThatVanishedBeforeItsCrcLeavesTheList)
{
    TestDir dir;
    const QByteArray content = randomBytes(6000, 5);
    for (const char *name : {"a", "b", "c"})
        dir.write(name, content);
    SearchHarness h;
    scanInto(h, dir.path());
    phaseSortBySize(h.ctx);
    // Removing b after the size sort and before the CRC phase tests an entry whose file is gone
    // when read.
    ASSERT_TRUE(QFile::remove(dir.file("b")));
    phaseCollectCrc(h.ctx);
    QStringList got = paths(h.lists.candidateList);
    // Sorting makes the check independent of the order the scan found the files in.
    got.sort();
    EXPECT_EQ(got, QStringList({dir.file("a"), dir.file("c")}));
}

TEST(Grouping, AttributeSearchByNameWithAndWithoutType)
{
    TestDir dir;
    dir.write("a.txt", "1");
    dir.write("A.doc", "22");
    dir.write("c.txt", "333");
    for (bool withType : {false, true}) {
        // This harness is given the folder so run performs the scan and every phase itself.
        SearchHarness h({dir.path()});
        h.criteria.isCompareFileContent = false;
        h.criteria.isCompareFileSize = false;
        h.criteria.isCompareFilename = true;
        h.criteria.isCompareFileExt = withType;
        ASSERT_TRUE(h.run());
        if (withType) {
            // With the type compared, a.txt and A.doc differ and c.txt has no partner, so nothing
            // is reported.
            EXPECT_TRUE(h.results.empty());
            continue;
        }
        ASSERT_EQ(h.results.size(), 2u);
        QStringList got;
        for (const TNodeDataResult &r : h.results) {
            got << r.path;
            EXPECT_EQ(r.groupId, 1);
            // Attribute results form group 1, carry -1 as image index and start unchecked, with
            // size and time read from the file.
            EXPECT_EQ(r.imageIndex, -1);
            EXPECT_FALSE(r.checked);
            EXPECT_EQ(r.size, QFileInfo(r.path).size());
            EXPECT_EQ(r.time, Platform::statPath(r.path).dosTime);
        }
        got.sort();
        EXPECT_EQ(got, QStringList({dir.file("A.doc"), dir.file("a.txt")}));
    }
}

// Sizes several GiB apart sort by value; equal sizes form one group each, numbered in size order,
// with discovery order inside a group.
TEST(Grouping, AttributeSearchBySizeAcrossGibibytes)
{
    SearchHarness h;
    h.criteria.isCompareFileContent = false;
    h.criteria.isCompareFileSize = true;
    // The list is set directly, with no scan. fourPlus is 2^32 + 1, whose low 32 bits equal 1, so
    // cutting sizes to 32 bits would wrongly join it to the one-byte group; fourPlus and low32 are
    // unique and must be dropped.
    h.lists.scanList = {
        entry("threeB", 3 * GiB, 0, 3),
        entry("oneB", 1, 0, 4),
        entry("fourPlus", 4 * GiB + 1, 0, 2),
        entry("threeA", 3 * GiB, 0, 0),
        entry("oneA", 1, 0, 1),
        entry("low32", 1 + (qint64(1) << 32) + GiB, 0, 5),
    };
    phaseCompareAttributes(h.ctx);
    QStringList got;
    for (const TNodeDataResult &r : h.results)
        got << QString("%1:%2").arg(r.groupId).arg(r.path);
    // Inside each group the lower index comes first: oneA (1) before oneB (4), threeA (0) before
    // threeB (3).
    EXPECT_EQ(got, QStringList({"1:oneA", "1:oneB", "2:threeA", "2:threeB"}));
}

TEST(Grouping, SingleOrNoFileGivesNothing)
{
    for (bool content : {true, false}) {
        for (int files : {0, 1}) {
            TestDir dir;
            if (files)
                dir.write("only.bin", "lonely");
            SearchHarness h({dir.path()});
            h.criteria.isCompareFileContent = content;
            ASSERT_TRUE(h.run());
            EXPECT_TRUE(h.results.empty()) << "content=" << content << " files=" << files;
            EXPECT_TRUE(h.lists.candidateTree.empty()) << "content=" << content << " files=" << files;
            // SrcTotalFile still counts the single scanned file even though no result comes of it.
            EXPECT_EQ(h.info.SrcTotalFile.load(), files);
        }
    }
}

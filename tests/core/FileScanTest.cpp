/*
 * Runs the file scanner against real files in temporary folders and checks what it finds and
 * counts. The Scan helper builds one scanner per run and points it at its own result and folder
 * lists. It then calls Start and Wait before the test reads the entries and the totals in the info
 * record. Most tests vary one criterion at a time: type masks, hidden and read-only flags, size
 * and date limits, exclusions, links, special files, raw-byte names and abort. The abort test sets
 * the global cancelFlag, so it clears the flag before and after its run.
 */
#include "engine/FileScan.h"
#include "TestEnv.h"
#include "foundation/DateTime.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte form of a path for the POSIX calls below. Going through PathCodec rather than Qt's encoding
// keeps non-UTF-8 names byte-exact, which the raw-name test depends on.
QByteArray native(const QString &path)
{
    return PathCodec::encode(path);
}

// One scan with everything the scanner needs; criteria and the search entry can be changed before
// run().
struct Scan
{
    TSearchCriteria criteria;
    TInfo info;
    TNodeDataSearch entry;
    std::vector<TNodeDataSearch> exclusions;
    // Filled through the pointer handed to the scanner in run(). It lives in Scan so the entries
    // can still be read after the scanner is destroyed.
    std::deque<dataTp> list;
    std::deque<QString> folders;
    // Passed on as the scanner's UpdateInterval. Tests set it to 0 to get a progress report at
    // every folder.
    int interval = 500;
    // Optional callback forwarded to the scanner. It gets a count and the folder being read; on
    // the final report the folder is empty, as the abort test shows.
    TzFileScanW::TOnUpdateProgress onProgress;

    // Builds a fresh scanner on every call, using the criteria, info and entry as they stand at
    // that moment. ASSERT_TRUE inside this void helper returns only from run(), so a failed Start
    // leaves the calling test running against an empty list.
    void run(const QStringList &paths)
    {
        TzFileScanW scanner(criteria, info);
        scanner.Paths = paths;
        scanner.firstEntry = entry;
        scanner.exclusions = exclusions;
        scanner.resultList = &list;
        scanner.folderList = &folders;
        scanner.UpdateInterval = interval;
        scanner.OnUpdateProgress = onProgress;
        ASSERT_TRUE(scanner.Start());
        // Wait blocks until the walk ends. busy() must then be false, otherwise list and folders
        // could still change while the test reads them.
        scanner.Wait();
        EXPECT_FALSE(scanner.busy());
    }
    void run(const QString &path) { run(QStringList{path}); }

    // Paths found, relative to root, sorted.
    QStringList found(const QString &root) const
    {
        QStringList out;
        for (const dataTp &e : list) {
            const QString p = e.path();
            out << (p.startsWith(root + "/") ? p.mid(root.size() + 1) : p);
        }
        out.sort();
        return out;
    }
};

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// ASSERT_EQ in a helper ends only this helper, not the test that called it.
void makeSymlink(const QString &target, const QString &link)
{
    ASSERT_EQ(::symlink(native(target).constData(), native(link).constData()), 0);
}

} // namespace

// TypeKey upper-cases the text after the last dot of the final path component and gives "*.." when
// that component has no dot. A leading dot counts, so ".bashrc" gives "*.BASHRC", and a trailing
// dot gives "*.". Dots in folder parts, as in "dir.d/file", are ignored.
TEST(FileScan, TypeKeyOfNames)
{
    const QList<QPair<QString, QString>> cases = {
        {"photo.jpg", "*.JPG"},     {"Photo.JpG", "*.JPG"},  {"README", "*.."},
        {"archive.tar.gz", "*.GZ"}, {".bashrc", "*.BASHRC"}, {"name.", "*."},
        {"dir.d/file", "*.."},      {"c:x.y/z", "*.."},      {"a/b/c.txt", "*.TXT"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TzFileScanW::TypeKey(c.first), c.second) << c.first.toStdString();
}

// Masks are split at ';', trimmed and compared with the type key without regard to case, so "*.."
// selects names without an extension. "x.jpeg" never matches "*.JPG" because its key is "*.JPEG".
// allTypes overrides the masks, while an empty mask list with allTypes false finds nothing.
TEST(FileScan, TypeMasksFilterCaseInsensitivelyAndNoExtensionIsDoubleDot)
{
    TestDir dir;
    for (const char *name : {"photo.jpg", "Scan.PNG", "README", "notes.txt", "x.jpeg", "sub/deep.Jpg"})
        dir.write(name, "x");
    struct Case
    {
        QString masks;
        bool allTypes;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"*.JPG;*.PNG;", false, {"Scan.PNG", "photo.jpg", "sub/deep.Jpg"}},
        {" *.jpg ; *.png;", false, {"Scan.PNG", "photo.jpg", "sub/deep.Jpg"}},
        {"*..;", false, {"README"}},
        // The list ends at its first empty item.
        {"*.TXT;;*.JPG;", false, {"notes.txt"}},
        {"*.JPG;", true, {"README", "Scan.PNG", "notes.txt", "photo.jpg", "sub/deep.Jpg", "x.jpeg"}},
        {"", true, {"README", "Scan.PNG", "notes.txt", "photo.jpg", "sub/deep.Jpg", "x.jpeg"}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        Scan s;
        s.entry.masks = c.masks;
        s.entry.allTypes = c.allTypes;
        s.run(dir.path());
        EXPECT_EQ(s.found(dir.path()), c.expected) << c.masks.toStdString() << " all=" << c.allTypes;
    }
}

TEST(FileScan, HiddenFilesAndFoldersOnlyWithSearchHidden)
{
    TestDir dir;
    dir.write("seen.txt", "x");
    dir.write(".hidden.txt", "x");
    dir.write(".secret/inside.txt", "x");
    dir.write("open/.dot", "x");
    dir.write("open/plain", "x");
    for (bool hidden : {false, true}) {
        Scan s;
        s.criteria.isSearchHidden = hidden;
        s.run(dir.path());
        const QStringList expected =
            hidden ? QStringList{".hidden.txt", ".secret/inside.txt", "open/.dot", "open/plain", "seen.txt"}
                   : QStringList{"open/plain", "seen.txt"};
        EXPECT_EQ(s.found(dir.path()), expected) << "hidden=" << hidden;
    }
}

TEST(FileScan, ReadOnlyFilesOnlyWithSearchReadOnly)
{
    TestDir dir;
    dir.write("rw.txt", "x");
    const QString ro = dir.write("ro.txt", "x");
    // Mode 0444 removes write permission for the owner too, so the file counts as read-only for
    // the isSearchReadOnly filter.
    ASSERT_EQ(::chmod(native(ro).constData(), 0444), 0);
    for (bool readOnly : {false, true}) {
        Scan s;
        s.criteria.isSearchReadOnly = readOnly;
        s.run(dir.path());
        EXPECT_EQ(s.found(dir.path()),
                  readOnly ? QStringList({"ro.txt", "rw.txt"}) : QStringList({"rw.txt"}));
    }
}

TEST(FileScan, WithoutSubfoldersOnlyTheRootIsRead)
{
    TestDir dir;
    dir.write("top.txt", "x");
    dir.write("sub/below.txt", "x");
    Scan s;
    s.entry.withSubfolders = false;
    s.run(dir.path());
    EXPECT_EQ(s.found(dir.path()), QStringList({"top.txt"}));
}

// Both limits include their bound, and 0 means no limit on that side. Min 1024 keeps f1024, max
// 2048 keeps f2048, and 1025..2047 leaves no file at all.
TEST(FileScan, SizeLimitsAreInclusive)
{
    TestDir dir;
    for (int n : {1023, 1024, 2048, 2049})
        dir.write(QString("f%1").arg(n), QByteArray(n, 'a'));
    struct Case
    {
        qint64 min, max;
        QStringList expected;
    };
    const QList<Case> cases = {
        {1024, 0, {"f1024", "f2048", "f2049"}},
        {0, 2048, {"f1023", "f1024", "f2048"}},
        {1024, 2048, {"f1024", "f2048"}},
        {1025, 2047, {}},
        {0, 0, {"f1023", "f1024", "f2048", "f2049"}},
    };
    for (const Case &c : cases) {
        Scan s;
        s.criteria.minFileSize = c.min;
        s.criteria.maxFileSize = c.max;
        s.run(dir.path());
        EXPECT_EQ(s.found(dir.path()), c.expected) << c.min << ".." << c.max;
    }
}

// The file's date is taken at midnight; the limits are compared with whatever time of day they carry.
TEST(FileScan, DateLimitsCompareTheFileDayWithTheStoredLimit)
{
    TestDir dir;
    dir.write("d10", "x", QDateTime(QDate(2020, 1, 10), QTime(23, 30)));
    dir.write("d11", "x", QDateTime(QDate(2020, 1, 11), QTime(18, 0)));
    dir.write("d12", "x", QDateTime(QDate(2020, 1, 12), QTime(0, 30)));
    const double day11 = DateTimeFromQt(QDateTime(QDate(2020, 1, 11), QTime(0, 0)));
    struct Case
    {
        double min, max;
        QStringList expected;
    };
    // Both -1 and 0 act as "no limit" in these cases. With max day11, d11 written at 18:00 is kept
    // because only its day at midnight is compared. d12, written at 00:30, falls out.
    const QList<Case> cases = {
        {day11, -1, {"d11", "d12"}},
        {-1, day11, {"d10", "d11"}},
        {day11, day11, {"d11"}},
        // Noon on the 11th: the 11th at midnight lies before it, so even a file from 18:00 is out.
        {day11 + 0.5, -1, {"d12"}},
        {-1, day11 + 0.5, {"d10", "d11"}},
        {0, 0, {"d10", "d11", "d12"}},
    };
    for (const Case &c : cases) {
        Scan s;
        s.criteria.minFileDate = c.min;
        s.criteria.maxFileDate = c.max;
        s.run(dir.path());
        EXPECT_EQ(s.found(dir.path()), c.expected) << c.min << ".." << c.max;
    }
}

// An exclusion matches whole path components and is case-sensitive, so "Program Filesx" and
// "Program Files (x86)" stay in the results. A trailing separator on the excluded folder changes
// nothing. Masks and withSubfolders narrow what is excluded, just as they narrow a search.
TEST(FileScan, ExclusionListLeavesOutFilesButNotLookalikeSiblings)
{
    TestDir dir;
    const QStringList all = {"Program Files (x86)/d.txt", "Program Files/a.txt",  "Program Files/c.jpg",
                             "Program Files/sub/b.txt",   "Program Filesx/e.txt", "f.txt"};
    for (const QString &f : all)
        dir.write(f, "x");
    const QString pf = dir.file("Program Files");
    struct Case
    {
        const char *label;
        QString folder;
        bool withSubfolders;
        bool allTypes;
        QString masks;
        QStringList excluded;
    };
    const QList<Case> cases = {
        {"folder and below",
         pf,
         true,
         true,
         "",
         {"Program Files/a.txt", "Program Files/c.jpg", "Program Files/sub/b.txt"}},
        {"trailing separator",
         pf + "/",
         true,
         true,
         "",
         {"Program Files/a.txt", "Program Files/c.jpg", "Program Files/sub/b.txt"}},
        {"folder only", pf, false, true, "", {"Program Files/a.txt", "Program Files/c.jpg"}},
        {"by type", pf, true, false, "*.txt;", {"Program Files/a.txt", "Program Files/sub/b.txt"}},
        {"case matters", dir.file("program files"), true, true, "", {}},
    };
    for (const Case &c : cases) {
        Scan s;
        TNodeDataSearch e;
        e.folder = c.folder;
        e.withSubfolders = c.withSubfolders;
        e.allTypes = c.allTypes;
        e.masks = c.masks;
        s.exclusions.push_back(e);
        // Report at every folder, so the walk through the excluded folders shows.
        s.interval = 0;
        QStringList reported;
        s.onProgress = [&](qint64, const QString &folder) { reported << folder; };
        s.run(dir.path());
        QStringList expected = all;
        for (const QString &x : c.excluded)
            expected.removeAll(x);
        EXPECT_EQ(s.found(dir.path()), sorted(expected)) << c.label;
        // The excluded folder is still walked: the progress report names Program Files/sub/, with
        // its trailing separator, in every case, including those where its files are left out.
        EXPECT_TRUE(reported.contains(dir.file("Program Files/sub/"))) << c.label;
    }
}

// isSkipZeroFile drops empty files from both the list and SrcTotalFile. SrcTotalSpace is 5 either
// way, since an empty file adds no bytes.
TEST(FileScan, ZeroSizeFilesSkippedAndUncountedOnlyWhenAsked)
{
    TestDir dir;
    dir.write("empty", "");
    dir.write("full", "12345");
    for (bool skip : {true, false}) {
        Scan s;
        s.criteria.isSkipZeroFile = skip;
        s.run(dir.path());
        EXPECT_EQ(s.found(dir.path()), skip ? QStringList({"full"}) : QStringList({"empty", "full"}));
        EXPECT_EQ(s.info.SrcTotalFile.load(), skip ? 1 : 2);
        EXPECT_EQ(s.info.SrcTotalSpace.load(), 5);
    }
}

// Links to a folder, to a file and to nothing are all dropped. real/inner.txt is therefore found
// once through "real" and not again through "folderlink".
TEST(FileScan, SymlinksAreNeverFollowed)
{
    TestDir dir;
    dir.write("real/inner.txt", "x");
    dir.write("file.txt", "x");
    makeSymlink(dir.file("real"), dir.file("folderlink"));
    makeSymlink(dir.file("file.txt"), dir.file("filelink.txt"));
    makeSymlink(dir.file("nowhere"), dir.file("dangling"));
    Scan s;
    s.criteria.isSearchSystem = true; // even then a link is not a file to read
    s.run(dir.path());
    EXPECT_EQ(s.found(dir.path()), QStringList({"file.txt", "real/inner.txt"}));
}

// Two names of one inode give a single entry. The != acts as an exclusive or: exactly one of the
// two names must appear. The totals count the shared file once, giving 2 files and 6 + 5 bytes.
TEST(FileScan, HardLinkedFileTakenOnceOnItsFirstPath)
{
    TestDir dir;
    dir.write("a/one.bin", "shared");
    dir.mkdir("b");
    ASSERT_EQ(::link(native(dir.file("a/one.bin")).constData(), native(dir.file("b/two.bin")).constData()),
              0);
    dir.write("c/other.bin", "other");
    Scan s;
    s.run(dir.path());
    const QStringList found = s.found(dir.path());
    ASSERT_EQ(found.size(), 2) << found.join(", ").toStdString();
    EXPECT_TRUE(found.contains("c/other.bin"));
    EXPECT_TRUE(found.contains("a/one.bin") != found.contains("b/two.bin"));
    EXPECT_EQ(s.info.SrcTotalFile.load(), 2);
    EXPECT_EQ(s.info.SrcTotalSpace.load(), 6 + 5);
}

// A root given twice, or nested inside another root, is read once, so sub/low.txt appears only one
// time.
TEST(FileScan, FolderGivenTwiceOrInsideAnotherRootIsReadOnce)
{
    TestDir dir;
    dir.write("top.txt", "x");
    dir.write("sub/low.txt", "x");
    Scan s;
    s.run({dir.path(), dir.file("sub"), dir.path()});
    EXPECT_EQ(s.found(dir.path()), QStringList({"sub/low.txt", "top.txt"}));
}

// isSearchSystem is set so the pipe is not merely filtered out by its attribute. A pipe opened for
// reading blocks until a writer appears, so the run returning at all is part of what this test
// checks.
TEST(FileScan, FifoIsIgnoredWithoutBlocking)
{
    TestDir dir;
    dir.write("plain.txt", "x");
    ASSERT_EQ(::mkfifo(native(dir.file("pipe")).constData(), 0600), 0);
    Scan s;
    s.criteria.isSearchSystem = true;
    s.run(dir.path());
    EXPECT_EQ(s.found(dir.path()), QStringList({"plain.txt"}));
}

TEST(FileScan, NonUtf8NameRoundTripsThroughPathCodec)
{
    TestDir dir;
    // The name holds bytes that are not valid UTF-8, so it can only be created through open() on
    // the byte path.
    const QByteArray bytes = native(dir.path()) + "/caf\xe9-\xff.txt";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    Scan s;
    s.entry.allTypes = false;
    s.entry.masks = "*.TXT;";
    s.run(dir.path());
    ASSERT_EQ(s.list.size(), 1u);
    const dataTp &e = s.list.front();
    // The decoded name carries escaped bytes, and encoding the full path gives back exactly the
    // bytes on disk. That is what lets the stat below find the file.
    EXPECT_TRUE(PathCodec::hasEscapedBytes(e.name));
    EXPECT_EQ(PathCodec::encode(e.path()), bytes);
    EXPECT_EQ(e.size, 3);
    struct stat st;
    ASSERT_EQ(::stat(PathCodec::encode(e.path()).constData(), &st), 0);
    EXPECT_EQ(qint64(st.st_size), 3);
    // The temp folder's own clean-up cannot name such a file.
    ::unlink(bytes.constData());
}

// 5 << 30 is 5368709120, which does not fit in 32 bits; a size cut to 32 bits would read
// 1073741824. ftruncate makes a sparse file that takes almost no disk space, and a file system
// that refuses it skips the test.
TEST(FileScan, SparseFileAboveFourGiBKeepsItsFullSize)
{
    TestDir dir;
    const qint64 big = qint64(5) << 30;
    const int fd = ::open(native(dir.file("sparse.img")).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const int rc = ::ftruncate(fd, off_t(big));
    ::close(fd);
    if (rc != 0)
        GTEST_SKIP() << "the temp file system takes no 5 GiB sparse file";
    dir.write("small.txt", "1234");
    Scan s;
    s.run(dir.path());
    ASSERT_EQ(s.list.size(), 2u);
    qint64 sparseSize = -1;
    for (const dataTp &e : s.list)
        if (e.name == "sparse.img")
            sparseSize = e.size;
    EXPECT_EQ(sparseSize, big);
    EXPECT_EQ(s.info.SrcTotalSpace.load(), big + 4);
}

// Whether or not the root ends in '/', every entry's path has exactly one separator before the
// name, and every entry's folder string ends in '/'.
TEST(FileScan, RootWithOrWithoutTrailingSeparatorGivesOneSeparator)
{
    TestDir dir;
    dir.write("a.txt", "x");
    dir.write("sub/b.txt", "x");
    for (const QString &root : {dir.path(), dir.path() + "/"}) {
        Scan s;
        s.run(root);
        QStringList paths;
        for (const dataTp &e : s.list) {
            paths << e.path();
            ASSERT_NE(e.folder, nullptr);
            EXPECT_TRUE(e.folder->endsWith('/'));
        }
        paths.sort();
        EXPECT_EQ(paths, QStringList({dir.path() + "/a.txt", dir.path() + "/sub/b.txt"}))
            << root.toStdString();
    }
}

// With mode 0 the folder cannot be listed; the scan skips it and goes on to zz. The mode is
// restored right after the run so the temporary folder can be removed.
TEST(FileScan, UnreadableFolderIsSkipped)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    TestDir dir;
    dir.write("ok.txt", "x");
    dir.write("locked/inside.txt", "x");
    dir.write("zz/after.txt", "x");
    const QByteArray locked = native(dir.file("locked"));
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    Scan s;
    s.run(dir.path());
    ::chmod(locked.constData(), 0755);
    EXPECT_EQ(s.found(dir.path()), QStringList({"ok.txt", "zz/after.txt"}));
}

// Entries carry their place in discovery order: depth first, the roots one after another in the
// order given.
TEST(FileScan, IndexIsDiscoveryOrderAndCountersMatch)
{
    TestDir one, two;
    qint64 bytes = 0;
    for (const char *name : {"a1", "b/b1", "b/b2", "b/c/c1", "d1", "e/e1"}) {
        // Each file holds 3 bytes per character of its name; b/c/c1, for example, holds 18. The
        // byte total therefore depends on which files were counted, not just on how many.
        one.write(name, QByteArray(int(std::strlen(name)) * 3, 'x'));
        bytes += qint64(std::strlen(name)) * 3;
    }
    for (const char *name : {"t1", "t2/t3"}) {
        two.write(name, "yy");
        bytes += 2;
    }
    Scan s;
    s.run({one.path(), two.path()});
    ASSERT_EQ(s.list.size(), 8u);
    EXPECT_EQ(s.info.SrcTotalFile.load(), 8);
    EXPECT_EQ(s.info.SrcTotalSpace.load(), bytes);
    for (std::size_t i = 0; i < s.list.size(); ++i)
        EXPECT_EQ(s.list[i].index, quint32(i));
    // All of the first root before any of the second.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(s.list[i].path().startsWith(one.path() + "/"));
    for (std::size_t i = 6; i < 8; ++i)
        EXPECT_TRUE(s.list[i].path().startsWith(two.path() + "/"));
    // b/c lies inside b: its file is met while b is being read, before anything after b.
    QStringList names;
    for (const dataTp &e : s.list)
        names << e.path().mid(e.path().startsWith(one.path()) ? one.path().size() + 1
                                                              : two.path().size() + 1);
    const auto pos = [&](const char *n) { return names.indexOf(QString::fromLatin1(n)); };
    const int lo = std::min({pos("b/b1"), pos("b/b2"), pos("b/c/c1")});
    const int hi = std::max({pos("b/b1"), pos("b/b2"), pos("b/c/c1")});
    // hi - lo is 2 only when the three files under b take consecutive positions. Their order among
    // themselves is not checked.
    EXPECT_EQ(hi - lo, 2) << names.join(", ").toStdString();
}

// Abort stops the walk within one entry; what was found counts, and the last report still comes.
TEST(FileScan, AbortStopsTheWalkAndKeepsWhatWasFound)
{
    TestDir dir;
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 3; ++i)
            dir.write(QString("f%1/x%2").arg(f).arg(i), "x");
    Scan s;
    s.interval = 0;
    int reports = 0;
    QString lastFolder = "none";
    qint64 lastCount = -1;
    s.onProgress = [&](qint64 count, const QString &folder) {
        if (++reports == 4)
            cancelFlag.store(true);
        lastFolder = folder;
        lastCount = count;
    };
    cancelFlag.store(false);
    s.run(dir.path());
    cancelFlag.store(false);
    // Reports: the root, three folders (the third one aborts before its files), then the last.
    EXPECT_EQ(s.list.size(), 6u);
    EXPECT_EQ(s.info.SrcTotalFile.load(), 6);
    EXPECT_EQ(lastFolder, QString());
    EXPECT_EQ(lastCount, 6);
}

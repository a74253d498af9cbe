/*
 * Tests the FindFirst64 / FindNext64 / FindClose64 listing over a fixture folder. The folder holds
 * plain and upper-case files, a hidden file and a hidden folder, a name without extension, a
 * folder, a symbolic link to it and a pipe. A search fills a TSearchRec64 whose FindHandle stays
 * set while more names may follow. Attribute bits passed to FindFirst64 choose which kinds of
 * entry come back, and masks match without regard to case. MatchesFileMask is also checked on its
 * own.
 */
#include "foundation/FindFile.h"

#include "TestEnv.h"
#include "foundation/DateTime.h"
#include "platform/PathCodec.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Platform;

// All names a search returns, with their attributes, after which the handle must be released.
QMap<QString, quint32> listAll(const QString &pattern, quint32 attr)
{
    QMap<QString, quint32> found;
    TSearchRec64 rec;
    // A result of 0 means rec holds one more entry, and any other value ends the loop; only
    // FindNoMoreFiles counts as a clean end. FindClose64 is still called after the handle has
    // already been released.
    int r = FindFirst64(pattern, attr, rec);
    while (r == 0) {
        EXPECT_TRUE(rec.FindHandle);
        found.insert(rec.Name, rec.Attr);
        r = FindNext64(rec);
    }
    EXPECT_EQ(r, FindNoMoreFiles);
    EXPECT_FALSE(rec.FindHandle);
    FindClose64(rec);
    return found;
}

QSet<QString> namesOf(const QMap<QString, quint32> &found)
{
    const QList<QString> keys = found.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

class FindFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.write(QStringLiteral("plain.txt"), "plain");
        m_dir.write(QStringLiteral("Upper.TXT"), "upper");
        m_dir.write(QStringLiteral(".hidden"), "hidden");
        m_dir.write(QStringLiteral("noext"), "noext");
        m_dir.mkdir(QStringLiteral("folder"));
        m_dir.mkdir(QStringLiteral(".hiddenfolder"));
        ASSERT_EQ(::symlink("folder", native(QStringLiteral("link"))), 0);
        ASSERT_EQ(::mkfifo(native(QStringLiteral("pipe")), 0600), 0);
    }
    QByteArray nativeBytes(const QString &rel) const { return QFile::encodeName(m_dir.file(rel)); }
    // Returns a pointer into m_keep, so it is valid only until the next call. Each caller uses it
    // at once, in a single system call.
    const char *native(const QString &rel)
    {
        m_keep = nativeBytes(rel);
        return m_keep.constData();
    }
    QString pattern(const char *mask) const { return m_dir.path() + "/" + QString::fromLatin1(mask); }

    TestDir m_dir;
    QByteArray m_keep;
};

} // namespace

TEST_F(FindFileTest, AllAttributesReturnEveryEntry)
{
    const QSet<QString> everything = {"plain.txt", "Upper.TXT",     ".hidden", "noext",
                                      "folder",    ".hiddenfolder", "link",    "pipe"};
    // Passing faAnyFile gives the same set as these four bits, as the third check shows.
    const quint32 all = faHidden | faSysFile | faVolumeID | faDirectory;
    EXPECT_EQ(namesOf(listAll(pattern("*"), all)), everything);
    EXPECT_EQ(namesOf(listAll(pattern("*.*"), all)), everything);
    EXPECT_EQ(namesOf(listAll(pattern("*.*"), faAnyFile)), everything);

    const QMap<QString, quint32> found = listAll(pattern("*"), all);
    EXPECT_EQ(found.value("plain.txt"), quint32(faArchive));
    EXPECT_EQ(found.value(".hidden"), quint32(faHidden | faArchive));
    EXPECT_EQ(found.value("folder"), quint32(faDirectory));
    EXPECT_EQ(found.value(".hiddenfolder"), quint32(faHidden | faDirectory));
    // The link to a folder is reported with the link bit and without the directory bit.
    EXPECT_EQ(found.value("link") & (faSymLink | faDirectory), quint32(faSymLink));
    EXPECT_TRUE(found.value("pipe") & faSysFile);
}

// FindFirst64 stores in ExcludeAttr the bits among hidden, system, volume-id and directory that
// the caller did not ask for, and entries with any of those bits are skipped. The link and the
// pipe count as system entries. A hidden folder needs both the hidden and the directory bits.
TEST_F(FindFileTest, ExcludedAttributesSkipEntries)
{
    const struct
    {
        quint32 attr;
        quint32 exclude;
        QSet<QString> names;
    } cases[] = {
        {0, faHidden | faSysFile | faVolumeID | faDirectory, {"plain.txt", "Upper.TXT", "noext"}},
        {faDirectory, faHidden | faSysFile | faVolumeID, {"plain.txt", "Upper.TXT", "noext", "folder"}},
        {faHidden, faSysFile | faVolumeID | faDirectory, {"plain.txt", "Upper.TXT", "noext", ".hidden"}},
        {faSysFile, faHidden | faVolumeID | faDirectory, {"plain.txt", "Upper.TXT", "noext", "link", "pipe"}},
        {faHidden | faDirectory,
         faSysFile | faVolumeID,
         {"plain.txt", "Upper.TXT", "noext", ".hidden", "folder", ".hiddenfolder"}},
    };
    for (const auto &c : cases) {
        TSearchRec64 rec;
        ASSERT_EQ(FindFirst64(pattern("*"), c.attr, rec), 0);
        EXPECT_EQ(rec.ExcludeAttr, c.exclude) << c.attr;
        FindClose64(rec);
        EXPECT_EQ(namesOf(listAll(pattern("*"), c.attr)), c.names) << c.attr;
    }
}

// "?" stands for exactly one character, and a mask ending in ".*" also matches a name that has no
// dot.
TEST_F(FindFileTest, MasksMatchWithoutRegardToCase)
{
    const quint32 all = faHidden | faSysFile | faDirectory;
    EXPECT_EQ(namesOf(listAll(pattern("*.txt"), all)), (QSet<QString>{"plain.txt", "Upper.TXT"}));
    EXPECT_EQ(namesOf(listAll(pattern("UPPER.txt"), all)), QSet<QString>{"Upper.TXT"});
    EXPECT_EQ(namesOf(listAll(pattern("?????"), all)), QSet<QString>{"noext"});
    EXPECT_EQ(namesOf(listAll(pattern("noext.*"), all)), QSet<QString>{"noext"});
    EXPECT_EQ(namesOf(listAll(pattern("*old*"), all)), (QSet<QString>{"folder", ".hiddenfolder"}));
}

// An empty mask matches nothing, while "*" matches even the empty name. Case folding applies to
// non-ASCII letters too.
TEST(FindFileMask, MatchesLikeTheDescribedSystem)
{
    const struct
    {
        const char *name;
        const char *mask;
        bool match;
    } cases[] = {
        {"a.kdb", "*.kdb", true},
        {"A.KDB", "*.kdb", true},
        {"a.kdbx", "*.kdb", false},
        {"a.kdb.bak", "*.kdb", false},
        {".kdb", "*.kdb", true},
        {"noext", "*.*", true},
        {"noext", "*", true},
        {"noext", "noext.*", true},
        {"noext2", "noext.*", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"aXbXc", "a*b*c", true},
        {"aXbXd", "a*b*c", false},
        {"report-2024.txt", "report-*.TXT", true},
        {"\xc3\x89t\xc3\xa9.txt", "\xc3\xa9t\xc3\x89.*", true},
        {"", "*", true},
        {"x", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match)
            << c.name << " ~ " << c.mask;
}

// For a plain file Attr is just faArchive. Time holds a packed DOS date-time that DosDateTimeToQt
// turns back into the written time. 22 seconds is even, which fits the two-second step of DOS
// times. FindData carries the raw size, mtime and file type.
TEST_F(FindFileTest, RecordCarriesSizeTimeAndRawData)
{
    const QDateTime when(QDate(2021, 7, 14), QTime(13, 45, 22));
    const QString file = m_dir.write(QStringLiteral("dated.bin"), QByteArray(4321, 'd'), when);
    TSearchRec64 rec;
    ASSERT_EQ(FindFirst64(pattern("dated.bin"), 0, rec), 0);
    EXPECT_EQ(rec.Name, QStringLiteral("dated.bin"));
    EXPECT_EQ(rec.Size, 4321);
    EXPECT_EQ(rec.Attr, quint32(faArchive));
    EXPECT_EQ(DosDateTimeToQt(quint32(rec.Time)), when);
    EXPECT_EQ(rec.FindData.size, 4321);
    EXPECT_EQ(rec.FindData.mtime, when.toSecsSinceEpoch());
    EXPECT_TRUE(rec.FindData.isRegular);
    EXPECT_EQ(FindNext64(rec), FindNoMoreFiles);
    EXPECT_FALSE(rec.FindHandle);
}

TEST_F(FindFileTest, SparseFileBeyond4GiBReportsItsFullSize)
{
    // 6 GiB + 12345 bytes would wrap if any step stored the size in 32 bits. ftruncate makes the
    // file sparse, so it takes little real space.
    const qint64 size = (qint64(6) << 30) + 12345;
    const int fd = ::open(native(QStringLiteral("sparse.img")), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    ::close(fd);
    TSearchRec64 rec;
    ASSERT_EQ(FindFirst64(pattern("sparse.img"), 0, rec), 0);
    EXPECT_EQ(rec.Size, size);
    FindClose64(rec);
}

TEST_F(FindFileTest, RawByteNamesComeBackThroughThePathCodec)
{
    const QByteArray raw = "caf\xe9-\xff.txt";
    // Declared before cleanup, so it is destroyed after it; the unlink deleter reads this buffer.
    const QByteArray native = QFile::encodeName(m_dir.path()) + "/" + raw;
    // Qt cannot remove a name that is not valid UTF-8, so the test does.
    const std::unique_ptr<const char, int (*)(const char *)> cleanup(native.constData(), ::unlink);
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    TSearchRec64 rec;
    ASSERT_EQ(FindFirst64(pattern("caf*"), 0, rec), 0);
    // A wildcard search returns the raw name as a decoded string whose encoding gives back the
    // original bytes.
    EXPECT_EQ(PathCodec::encode(rec.Name), raw);
    FindClose64(rec);
    // The decoded name works as a mask that finds the same entry again.
    ASSERT_EQ(FindFirst64(m_dir.path() + "/" + PathCodec::decode(raw), 0, rec), 0);
    EXPECT_EQ(PathCodec::encode(rec.Name), raw);
    FindClose64(rec);
}

TEST_F(FindFileTest, FailuresReturnTheSystemErrorAndCloseTheSearch)
{
    TSearchRec64 rec;
    // No match gives FindNoMoreFiles, and other failures give the system error code, such as
    // ENOENT for a missing folder or ENOTDIR for a file used as a folder. In every case the handle
    // is already released, FindNext64 then fails, and FindClose64 may be called twice.
    EXPECT_EQ(FindFirst64(pattern("nothing-*"), faAnyFile, rec), FindNoMoreFiles);
    EXPECT_FALSE(rec.FindHandle);
    EXPECT_EQ(FindFirst64(m_dir.file(QStringLiteral("missing/*")), faAnyFile, rec), ENOENT);
    EXPECT_FALSE(rec.FindHandle);
    // A folder reached through a symbolic link is never listed.
    const int viaLink = FindFirst64(m_dir.file(QStringLiteral("link/*")), faAnyFile, rec);
    EXPECT_NE(viaLink, 0);
    EXPECT_FALSE(rec.FindHandle);
    EXPECT_EQ(FindFirst64(m_dir.file(QStringLiteral("plain.txt/*")), faAnyFile, rec), ENOTDIR);
    EXPECT_NE(FindNext64(rec), 0);
    FindClose64(rec);
    FindClose64(rec);
}

TEST_F(FindFileTest, CloseEndsAnOpenSearch)
{
    TSearchRec64 rec;
    ASSERT_EQ(FindFirst64(pattern("*"), faAnyFile, rec), 0);
    EXPECT_TRUE(rec.FindHandle);
    // FindClose64 clears the handle, so FindNext64 fails afterwards. The same record can then
    // start a new search.
    FindClose64(rec);
    EXPECT_FALSE(rec.FindHandle);
    EXPECT_NE(FindNext64(rec), 0);
    // A new search on the same record starts afresh.
    ASSERT_EQ(FindFirst64(pattern("noext"), 0, rec), 0);
    EXPECT_EQ(rec.Name, QStringLiteral("noext"));
    FindClose64(rec);
}

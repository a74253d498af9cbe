/*
 * Checks the single-file helpers in FileOps against real files in a temporary folder. They cover
 * which paths can be written exactly, whether a path exists and as what, and whether a file is a
 * separate copy of another. They also cover removing, copying, moving and renaming, with and
 * without replacing. Links, hard links, pipes and folders without permission are made with POSIX
 * calls so each refusal case is reached. The local exists() uses lstat, so a link counts as
 * present even when its target is gone.
 */
#include "fileops/FileSystemOps.h"

#include "ResultRowsFixture.h"
#include "TestEnv.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(PathCodec::encode(path).constData(), &st) == 0;
}

// Paths that cannot name one exact entry are unfaithful: a lone surrogate, an embedded NUL and the
// empty string. A path decoded from raw non-UTF-8 bytes still counts as faithful.
TEST(FileSystemOps, FaithfulPaths)
{
    struct Case
    {
        QString path;
        bool faithful;
    };
    const Case cases[] = {
        {"/tmp/a.txt", true},
        {QStringLiteral("/tmp/caf\u00E9"), true},
        {PathCodec::decode(QByteArray("/tmp/caf\xE9")), true},
        {QString("/tmp/x") + QChar(0xD800), false}, // would be written as U+FFFD
        {QString("/tmp/a") + QChar(0) + "b", false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileOps::isFaithfulPath(c.path), c.faithful) << c.path.toStdString();
}

// presenceOf looks at the entry itself, not at a link's target, and answers Unknown when it cannot
// tell, as for unfaithful or relative paths. A file standing where a folder is expected gives
// Absent, not Unknown.
TEST(FileSystemOps, Presence)
{
    TestDir dir;
    const QString file = dir.write("f", "x");
    dir.mkdir("d");
    QFile::link(dir.file("missing"), dir.file("dangling"));
    struct Case
    {
        QString path;
        TPresence expected;
    };
    const Case cases[] = {
        {file, TPresence::File},
        {dir.file("d"), TPresence::Folder},
        {dir.file("dangling"), TPresence::File}, // a link is an entry of its own
        {dir.file("missing"), TPresence::Absent},
        {dir.file("f/below"), TPresence::Absent}, // a file where a folder was
        {dir.file("x") + QChar(0xD800), TPresence::Unknown},
        {"f", TPresence::Unknown}, // relative: never resolved against the working folder
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, FileOps::presenceOf(c.path)) << c.path.toStdString();
}

// A parent folder without search permission makes the answer Unknown rather than Absent. The mode
// is restored before the check so the temporary folder can be removed.
TEST(FileSystemOps, PresenceBehindFolderWithoutPermissionIsUnknown)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    TestDir dir;
    const QString file = dir.write("locked/f", "x");
    ::chmod(PathCodec::encode(dir.file("locked")).constData(), 0);
    const TPresence p = FileOps::presenceOf(file);
    ::chmod(PathCodec::encode(dir.file("locked")).constData(), 0755);
    EXPECT_EQ(p, TPresence::Unknown);
}

// A copy is intact only if it is a separate entry of the given size. A symbolic link to the
// original, a second hard name of it, or the original itself all fail, as does a size mismatch or
// a missing path.
TEST(FileSystemOps, IntactCopy)
{
    TestDir dir;
    const QString doomed = dir.write("doomed", "1234");
    const QString copy = dir.write("copy", "1234");
    QFile::link(doomed, dir.file("link"));
    ::link(PathCodec::encode(doomed).constData(), PathCodec::encode(dir.file("hard")).constData());
    struct Case
    {
        const char *name;
        QString path;
        qint64 size;
        bool intact;
    };
    const Case cases[] = {
        {"copy of that size", copy, 4, true},
        {"size differs", copy, 5, false},
        {"missing", dir.file("none"), 4, false},
        {"link to the file", dir.file("link"), 4, false},
        {"second name of the file", dir.file("hard"), 4, false},
        {"the file itself", doomed, 4, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileOps::isIntactCopy(c.path, c.size, doomed), c.intact) << c.name;
}

// removeFile treats a path that is not there as already removed and returns true. On a folder it
// fails and leaves the folder in place.
TEST(FileSystemOps, RemoveFileNeverRemovesAFolder)
{
    TestDir dir;
    const QString file = dir.write("f", "x");
    const QString folder = dir.mkdir("d");
    EXPECT_TRUE(FileOps::removeFile(file));
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(FileOps::removeFile(folder));
    EXPECT_TRUE(exists(folder));
    EXPECT_TRUE(FileOps::removeFile(dir.file("never-there")));
}

TEST(FileSystemOps, CopyKeepsBytesModeAndTime)
{
    TestDir dir;
    QByteArray content;
    // The content changes byte by byte and is just over 3 MiB long, so a cut-short or shifted copy
    // shows up in the comparison.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        content.append(char(i * 31));
    const QString src = dir.write("src", content, QDateTime(QDate(2019, 2, 3), QTime(4, 5, 6)));
    ::chmod(PathCodec::encode(src).constData(), 0604);
    const QString dst = dir.file("dst");
    ASSERT_TRUE(FileOps::copyFile(src, dst, false));
    EXPECT_EQ(TestDir::read(dst), content);
    struct stat s, d;
    ::stat(PathCodec::encode(src).constData(), &s);
    ::stat(PathCodec::encode(dst).constData(), &d);
    EXPECT_EQ(d.st_mode & 07777, 0604u);
    EXPECT_EQ(d.st_mtim.tv_sec, s.st_mtim.tv_sec);
    // Without replace an existing destination stays as it is.
    const QString other = dir.write("other", "keep me");
    EXPECT_FALSE(FileOps::copyFile(src, other, false));
    EXPECT_EQ(TestDir::read(other), "keep me");
    EXPECT_TRUE(FileOps::copyFile(src, other, true));
    EXPECT_EQ(TestDir::read(other), content);
    // Three files remain (src, dst and other), so copying leaves no extra file behind in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Copying a symbolic link or a pipe fails and creates no output file.
TEST(FileSystemOps, CopyRefusesLinksAndSpecialFiles)
{
    TestDir dir;
    const QString target = dir.write("target", "t");
    QFile::link(target, dir.file("link"));
    ::mkfifo(PathCodec::encode(dir.file("fifo")).constData(), 0644);
    EXPECT_FALSE(FileOps::copyFile(dir.file("link"), dir.file("out1"), false));
    EXPECT_FALSE(FileOps::copyFile(dir.file("fifo"), dir.file("out2"), false));
    EXPECT_FALSE(exists(dir.file("out1")));
    EXPECT_FALSE(exists(dir.file("out2")));
}

// Without replace, moving onto an existing name fails and both files stay as they were. With
// replace, the target is overwritten and the source is gone.
TEST(FileSystemOps, MoveRenamesWithoutReplacing)
{
    TestDir dir;
    const QString a = dir.write("a", "A");
    const QString b = dir.write("b", "B");
    EXPECT_FALSE(FileOps::moveFile(a, b, false));
    EXPECT_EQ(TestDir::read(b), "B");
    EXPECT_TRUE(exists(a));
    EXPECT_TRUE(FileOps::moveFile(a, b, true));
    EXPECT_EQ(TestDir::read(b), "A");
    EXPECT_FALSE(exists(a));
    EXPECT_TRUE(FileOps::moveFile(b, dir.file("c"), false));
    EXPECT_EQ(TestDir::read(dir.file("c")), "A");
}

TEST(FileSystemOps, MoveOfTwoNamesOfOneFileIsRefused)
{
    TestDir dir;
    const QString a = dir.write("a", "A");
    ::link(PathCodec::encode(a).constData(), PathCodec::encode(dir.file("b")).constData());
    // rename() between two names of one inode does nothing and reports success.
    EXPECT_FALSE(FileOps::moveFile(a, dir.file("b"), true));
    EXPECT_TRUE(exists(a));
}

// realRename takes encoded byte paths. With the no-replace flag, an existing target gives EEXIST
// and is left unchanged; without it the call returns 0 and the target holds the source's content.
TEST(FileSystemOps, RealRenameHonoursNoReplace)
{
    TestDir dir;
    const QByteArray a = PathCodec::encode(dir.write("a", "A"));
    const QByteArray b = PathCodec::encode(dir.write("b", "B"));
    EXPECT_EQ(TFileSystemHooks::realRename(a, b, true), EEXIST);
    EXPECT_EQ(TestDir::read(dir.file("b")), "B");
    EXPECT_EQ(TFileSystemHooks::realRename(a, b, false), 0);
    EXPECT_EQ(TestDir::read(dir.file("b")), "A");
}

// sameFolder ignores a trailing separator and "." parts, follows a link to a folder, and compares
// names with case. For folders that do not exist it still compares the text, so "gone/" equals
// "gone" but not "Gone".
TEST(FileSystemOps, SameFolder)
{
    TestDir dir;
    dir.mkdir("x");
    dir.mkdir("X");
    QFile::link(dir.file("x"), dir.file("alias"));
    EXPECT_TRUE(FileOps::sameFolder(dir.file("x"), dir.file("x/")));
    EXPECT_TRUE(FileOps::sameFolder(dir.file("x"), dir.file("alias")));
    EXPECT_TRUE(FileOps::sameFolder(dir.file("x"), dir.file("x/./")));
    EXPECT_FALSE(FileOps::sameFolder(dir.file("x"), dir.file("X")));
    EXPECT_TRUE(FileOps::sameFolder(dir.file("gone/"), dir.file("gone")));
    EXPECT_FALSE(FileOps::sameFolder(dir.file("gone"), dir.file("Gone")));
}

} // namespace

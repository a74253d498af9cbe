/*
 * Checks the foundation helpers: size and font text, field and separator lookup in strings, file
 * name and folder comparisons, path shortening, file queries and deletion on real entries, and NUL
 * cutting. Table tests feed each case through the helper, and comparisons are run in both
 * directions with the sign negated. Two guards set up and undo state: LocaleGuard swaps the
 * default QLocale for formatting tests and RawNameGuard removes a file whose name Qt cannot
 * handle. File tests work in TestDir folders, and the trash test relies on TestEnv pointing home
 * at a fake folder.
 */
#include "foundation/Helpers.h"

#include "TestEnv.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt cannot remove names that are not valid UTF-8, so tests that make them remove them.
class RawNameGuard
{
public:
    // Takes the native bytes, not a QString, so the destructor unlinks exactly the name that was
    // created.
    explicit RawNameGuard(QByteArray native) : m_native(std::move(native)) {}
    // Runs even when an ASSERT ends the test early; unlinking a name that was never created only
    // fails.
    ~RawNameGuard() { ::unlink(m_native.constData()); }

private:
    QByteArray m_native;
};

class LocaleGuard
{
public:
    // m_saved is initialised from the current default before the body changes it, so the
    // destructor restores the locale the test found.
    explicit LocaleGuard(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

QSet<QString> entriesOf(const QString &folder)
{
    // Hidden and system entries are listed and . and .. left out, so every file the helpers leave
    // or add is seen.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A set makes comparisons independent of directory order.
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

TEST(Helpers, SizeToTextFollowsTheUnitSteps)
{
    // Grouping and decimal separators come from the default locale, so it is fixed to US English
    // for the expected texts.
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {-5, "-5 Byte"},
        {0, "0 Byte"},
        {1023, "1023 Byte"},
        {1024, "1 KB"},
        {1025, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {1572864, "1.50 MB"},
        {1073741823, "1,024.00 MB"},
        {1073741824, "1 GB"},
        {1610612736, "1.50 GB"},
        {5LL << 30, "5 GB"},
        {1LL << 40, "1,024 GB"},
        {(1LL << 40) + (1LL << 29), "1,024.50 GB"},
    };
    // Below 1024 the count is printed in bytes; 1025 bytes shows as 2 KB, so the KB step rounds
    // up. MB and GB values print whole when exact and with two decimals otherwise, as 1572864
    // giving 1.50 MB.
    for (const auto &c : cases)
        EXPECT_EQ(SizeToText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(Helpers, SizeToTextUsesTheDefaultLocaleSeparators)
{
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    // German uses a decimal comma and a dot for grouping, the reverse of the US cases.
    EXPECT_EQ(SizeToText(1572864), QStringLiteral("1,50 MB"));
    EXPECT_EQ(SizeToText(1073741823), QStringLiteral("1.024,00 MB"));
    // The KB step never carries separators.
    EXPECT_EQ(SizeToText(1048575), QStringLiteral("1024 KB"));
}

TEST(Helpers, GetFieldCountsEmptyFieldsFromEitherEnd)
{
    const struct
    {
        const char *text;
        int n;
        char sep;
        const char *left;
        const char *right;
    } cases[] = {
        {"a;;b", 1, ';', "a", "b"},
        {"a;;b", 2, ';', "", ""},
        {"a;;b", 3, ';', "b", "a"},
        {"a;;b", 4, ';', "", ""},
        {"a;;b", 0, ';', "", ""},
        {"Images 1 2", 1, ' ', "Images", "2"},
        {"Images 1 2", 3, ' ', "2", "Images"},
        {"single", 1, ',', "single", "single"},
        {"single", 2, ',', "", ""},
        {"x,", 1, ',', "x", ""},
        {"x,", 2, ',', "", "x"},
    };
    // Fields count from 1 and empty fields count too: in "a;;b" field 2 is empty and field 3 is b.
    // Field 0 and fields past the end give an empty string. From the right, "x," has an empty
    // first field and x as its second.
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(GetField(text, c.n, QLatin1Char(c.sep)), QString::fromLatin1(c.left)) << c.text << c.n;
        EXPECT_EQ(GetFieldFromRight(text, c.n, QLatin1Char(c.sep)), QString::fromLatin1(c.right))
            << c.text << c.n;
    }
}

TEST(Helpers, PosFromRightCountsOccurrencesFromTheEnd)
{
    const QString text = QStringLiteral("/a/bc/d");
    // Positions count from 1: the slashes in "/a/bc/d" sit at 1, 3 and 6, so 0 can mean no such
    // occurrence.
    EXPECT_EQ(PosFromRight(text, QLatin1Char('/'), 1), 6);
    EXPECT_EQ(PosFromRight(text, QLatin1Char('/'), 2), 3);
    EXPECT_EQ(PosFromRight(text, QLatin1Char('/'), 3), 1);
    EXPECT_EQ(PosFromRight(text, QLatin1Char('/'), 4), 0);
    EXPECT_EQ(PosFromRight(text, QLatin1Char('x'), 1), 0);
    EXPECT_EQ(PosFromRight(QString(), QLatin1Char('/'), 1), 0);
}

TEST(Helpers, FontTextRoundTrips)
{
    TFontRecord font;
    font.name = QStringLiteral("DejaVu Sans");
    font.size = 11;
    font.color = -16777208;
    font.italic = true;
    font.strikeOut = true;
    // The fields are name, size, colour, then bold, italic, underline and strike-out as 0 or 1.
    const QString text = FontToText(font);
    EXPECT_EQ(text, QStringLiteral("DejaVu Sans,11,-16777208,0,1,0,1"));
    TFontRecord back;
    // Setting bold on the target first shows that parsing clears a style the text has off.
    back.bold = true;
    TextToFont(text, back);
    EXPECT_EQ(back, font);
}

TEST(Helpers, TextToFontSkipsFieldsThatDoNotParse)
{
    TFontRecord font;
    font.size = 12;
    font.italic = true;
    // "x" does not parse as a number, so size keeps 12 while the other fields are taken.
    TextToFont(QStringLiteral("Arial,x,255,1,0,0,0"), font);
    EXPECT_EQ(font.name, QStringLiteral("Arial"));
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.color, 255);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_FALSE(font.underline);
    EXPECT_FALSE(font.strikeOut);

    // Missing fields leave size and colour alone, and the style is cleared.
    TextToFont(QStringLiteral("Courier"), font);
    EXPECT_EQ(font.name, QStringLiteral("Courier"));
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.color, 255);
    EXPECT_FALSE(font.bold);

    // Any non-zero integer turns a style on; text does not.
    TextToFont(QStringLiteral("Mono,9,-1,yes,2,-1,0"), font);
    EXPECT_EQ(font.size, 9);
    EXPECT_EQ(font.color, -1);
    EXPECT_FALSE(font.bold);
    EXPECT_TRUE(font.italic);
    EXPECT_TRUE(font.underline);
    EXPECT_FALSE(font.strikeOut);

    const TFontRecord before = font;
    // An empty text changes nothing, unlike "Courier", which clears the style.
    TextToFont(QString(), font);
    EXPECT_EQ(font, before);
}

TEST(Helpers, CompareFileNamesLooksAtNamesOnly)
{
    const struct
    {
        const char *a;
        const char *b;
        bool withExtension;
        int sign;
    } cases[] = {
        {"/x/abc.txt", "/y/z/ABC.TXT", true, 0},
        {"/x/abc.txt", "/y/abc.doc", true, 1},
        {"/x/abc.txt", "/y/abc.doc", false, 0},
        {"/z/a.txt", "/a/b.txt", true, -1},
        {"/a/b.txt", "/a/B", false, 0},
        {"/a/b.txt", "/a/B", true, 1},
        {"/a/pack.tar.gz", "/b/PACK.tar.bz2", false, 0},
        {"/a/.profile", "/b/.bashrc", false, 0},
        {"/a/\xc3\xa9t\xc3\xa9.txt", "/b/\xc3\x89T\xc3\x89.TXT", true, 0},
        {"name", "/folder/name", true, 0},
    };
    // Only the last path part is compared, without case, even for the accented letters. Without
    // the extension only the last type goes, and a name that starts with a dot compares as if it
    // had no name before the extension.
    for (const auto &c : cases) {
        const int r = CompareFileNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.withExtension);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        const int back = CompareFileNames(QString::fromUtf8(c.b), QString::fromUtf8(c.a), c.withExtension);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(Helpers, AddTrailingBackslashAppendsTheSeparatorOnce)
{
    // An empty path stays empty, and a path already ending in a slash, including "/", is returned
    // as is.
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(Helpers, IsNetworkPathForDoubleSeparatorsAndNetworkMounts)
{
    EXPECT_TRUE(IsNetworkPath(QStringLiteral("//server/share/file.txt")));
    EXPECT_FALSE(IsNetworkPath(QString()));
    TestDir dir;
    const QString file = dir.write(QStringLiteral("local.txt"), "x");
    // The temporary folder is asserted to be local first, so a false result below is about the
    // path, not the test machine.
    ASSERT_FALSE(Platform::isNetworkFileSystemType(Platform::fileSystemTypeOf(file)));
    EXPECT_FALSE(IsNetworkPath(file));
    EXPECT_FALSE(IsNetworkPath(QStringLiteral("/proc/self/status")));
}

TEST(Helpers, IsInFolderOnlyStrictlyInsideAndCaseSensitive)
{
    const struct
    {
        const char *path;
        const char *folder;
        int expected;
    } cases[] = {
        {"/A/B", "/A", 1},  {"/A/B/", "/A/", 1},  {"/A/B/C/d.txt", "/A", 1}, {"/A", "/A/", -1},
        {"/A/", "/A", -1},  {"/a/b", "/A", -1},   {"/A/BC", "/A/B", -1},     {"/AB/C", "/A", -1},
        {"/A", "/A/B", -1}, {"/usr/lib", "/", 1},
    };
    // Results are 1 or -1. The folder itself, with or without a slash, is not inside it, case
    // matters, and "/A/BC" is not in "/A/B" because a match must end at a separator.
    for (const auto &c : cases)
        EXPECT_EQ(IsInFolder(QString::fromLatin1(c.path), QString::fromLatin1(c.folder)), c.expected)
            << c.path << " in " << c.folder;
}

TEST(Helpers, ShortenPathKeepsTheLongestTailOfWholeFolders)
{
    const QString sixty = QStringLiteral("/") + QString(53, QLatin1Char('f')) + QStringLiteral("/a.txt");
    ASSERT_EQ(sixty.size(), 60);
    // A path no longer than maxLen is returned whole.
    EXPECT_EQ(ShortenPath(sixty, 60), sixty);

    // "/" + nine folders of ten characters + a nine-character name = 100 characters.
    QString path = QStringLiteral("/");
    for (int i = 0; i < 9; ++i)
        path += QStringLiteral("folder%1xx/").arg(i);
    path += QStringLiteral("name1.txt");
    ASSERT_EQ(path.size(), 100);
    // Name plus five folders is 59 characters; a sixth would make 69.
    EXPECT_EQ(ShortenPath(path, 60),
              QStringLiteral("../folder4xx/folder5xx/folder6xx/folder7xx/folder8xx/name1.txt"));
    // At exactly maxLen the component is no longer taken.
    EXPECT_EQ(ShortenPath(path, 59), QStringLiteral("../folder5xx/folder6xx/folder7xx/folder8xx/name1.txt"));

    const QString longName = QString(70, QLatin1Char('n'));
    // A single name longer than maxLen is still kept whole behind "../".
    EXPECT_EQ(ShortenPath(QStringLiteral("/tmp/") + longName, 60), QStringLiteral("../") + longName);
    // A name with no separator is returned as is, whatever its length.
    EXPECT_EQ(ShortenPath(QStringLiteral("bare-name.txt"), 5), QStringLiteral("bare-name.txt"));
    // The root separator is a component of its own.
    EXPECT_EQ(ShortenPath(QStringLiteral("/ab/cd/e"), 7), QStringLiteral("../cd/e"));
    EXPECT_EQ(ShortenPath(QStringLiteral("/ab/cd/e"), 8), QStringLiteral("/ab/cd/e"));
}

TEST(Helpers, IsExistingFileAndGetFileSize64OnRealEntries)
{
    TestDir dir;
    const QString file = dir.write(QStringLiteral("data.bin"), QByteArray(1234, 'x'));
    const QString empty = dir.write(QStringLiteral("empty"), QByteArray());
    const QString folder = dir.mkdir(QStringLiteral("sub"));
    const QString dangling = dir.file(QStringLiteral("dangling"));
    // The link target does not exist, so the link leads nowhere.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dangling).constData()), 0);
    const QString fifo = dir.file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.file(QStringLiteral("missing"));

    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_TRUE(IsExistingFile(empty));
    EXPECT_FALSE(IsExistingFile(folder));
    EXPECT_TRUE(IsExistingFile(dangling)); // the name is taken even though the link leads nowhere
    EXPECT_FALSE(IsExistingFile(missing));

    EXPECT_EQ(GetFileSize64(file), 1234);
    EXPECT_EQ(GetFileSize64(empty), 0);
    EXPECT_EQ(GetFileSize64(missing), -1);
    EXPECT_EQ(GetFileSize64(folder), -1);
    EXPECT_EQ(GetFileSize64(dangling), -1);
    // A size of -1 covers every case where no regular file is reached: missing, folder, dangling
    // link, pipe and empty path.
    EXPECT_EQ(GetFileSize64(fifo), -1); // must neither block on the pipe nor report a size
    EXPECT_EQ(GetFileSize64(QString()), -1);
}

TEST(Helpers, GetFileSize64ReportsSparseFilesBeyond4GiBAndRawByteNames)
{
    TestDir dir;
    // The name holds a raw byte that does not decode as UTF-8 alone, so the size query must go
    // through the escaped path.
    const QByteArray native = QFile::encodeName(dir.path()) + "/big-\xe9.bin";
    const qint64 size = (qint64(5) << 30) + 3;
    // The guard is made before the file, so it is removed even when a later ASSERT returns early.
    const RawNameGuard cleanup(native);
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // 5 GiB + 3 passes 32 bits, and ftruncate makes it without writing data.
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    ::close(fd);
    const QString path = PathCodec::decode(native);
    ASSERT_TRUE(PathCodec::hasEscapedBytes(path));
    EXPECT_EQ(GetFileSize64(path), size);
    EXPECT_TRUE(IsExistingFile(path));
}

TEST(Helpers, DeleteToRecycleBinMovesTheFileToTheTrash)
{
    TestDir dir;
    const QString file = dir.write(QStringLiteral("doomed-helpers.txt"), "keep me in the trash");
    const QString trash = Platform::homeTrashFolder();
    // The trash must lie under the fake home so the test never touches the user's real trash.
    ASSERT_TRUE(trash.startsWith(TestEnv::fakeHome()));
    const QSet<QString> before = entriesOf(trash + "/files");

    EXPECT_TRUE(DeleteToRecycleBin(file));
    EXPECT_FALSE(QFile::exists(file));
    // The set difference leaves only what this delete added, whatever name the trash chose.
    const QSet<QString> added = entriesOf(trash + "/files") - before;
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(TestDir::read(trash + "/files/" + *added.begin()), QByteArray("keep me in the trash"));

    // A second delete of the now missing file fails and adds nothing to the trash.
    EXPECT_FALSE(DeleteToRecycleBin(file));
    EXPECT_EQ(entriesOf(trash + "/files") - before, added);
}

TEST(Helpers, DeleteFilesByMaskDeletesMatchingFilesOnly)
{
    TestDir dir;
    TestDir other;
    const QString target = other.write(QStringLiteral("target.txt"), "linked");
    dir.write(QStringLiteral("a.kdb"), "1");
    dir.write(QStringLiteral("B.KDB"), "2");
    dir.write(QStringLiteral(".hidden.kdb"), "3");
    dir.write(QStringLiteral("keep.txt"), "4");
    dir.write(QStringLiteral("keep.kdbx"), "5");
    dir.write(QStringLiteral("sub.kdb/inner.kdb"), "6");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.file(QStringLiteral("link.kdb"))).constData()),
              0);
    const QString readOnly = dir.write(QStringLiteral("locked.kdb"), "7");
    // A read-only file is still expected to go, since removal depends on the folder, not the file.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));

    // The mask matches without case and includes hidden names; keep.kdbx does not match, the
    // folder sub.kdb and its content are kept, and the link is removed, not its target.
    DeleteFilesByMask(dir.path(), QStringLiteral("*.kdb"));

    EXPECT_EQ(entriesOf(dir.path()), (QSet<QString>{QStringLiteral("keep.txt"), QStringLiteral("keep.kdbx"),
                                                    QStringLiteral("sub.kdb")}));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("sub.kdb/inner.kdb"))));
    EXPECT_EQ(TestDir::read(target), QByteArray("linked")); // the link went, not what it pointed to

    // A trailing slash on the folder is accepted, and "*.*" takes the rest of the files but not
    // the folder.
    DeleteFilesByMask(dir.path() + "/", QStringLiteral("*.*"));
    EXPECT_EQ(entriesOf(dir.path()), QSet<QString>{QStringLiteral("sub.kdb")});
    // A folder that does not exist must not make the call fail or throw.
    DeleteFilesByMask(dir.file(QStringLiteral("missing")), QStringLiteral("*"));
}

TEST(Helpers, CutAtNullStopsAtTheFirstNul)
{
    const struct
    {
        QByteArray bytes;
        QByteArray cut;
    } cases[] = {
        {QByteArray("abc\0def", 7), "abc"}, {QByteArray("\0abc", 4), ""},  {"plain", "plain"},
        {QByteArray(), QByteArray()},       {QByteArray("a\0\0", 3), "a"},
    };
    // The byte and QString versions are checked on the same cases; a NUL at the start gives an
    // empty result and no NUL keeps everything.
    for (const auto &c : cases) {
        EXPECT_EQ(CutAtNull(c.bytes), c.cut) << c.bytes.toHex().constData();
        EXPECT_EQ(CutAtNull(QString::fromLatin1(c.bytes)), QString::fromLatin1(c.cut))
            << c.bytes.toHex().constData();
    }
    // The QString version also cuts text with characters beyond Latin-1 at the NUL.
    EXPECT_EQ(CutAtNull(QStringLiteral("\u00e9t\u00e9") + QChar(0) + QStringLiteral("x")),
              QStringLiteral("\u00e9t\u00e9"));
}

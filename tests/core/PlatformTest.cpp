/*
 * Exercises the platform layer against a real file system. It covers attributes reported by
 * statPath and DirReader for files, folders, links and fifos, and the detection of pseudo and
 * network file system types. It also covers packing Unix times into DOS date-time across many time
 * zones, a directory reader that refuses links, and moving files into the home trash under the
 * test's temporary home. Helpers convert paths to native bytes, compute expected DOS times through
 * Qt's zone database, swap TZ for the length of a test, and find a trashed entry by scanning the
 * trash's info folder.
 */
#include "platform/Platform.h"

#include "TestEnv.h"
#include "platform/PathCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {

QByteArray nativeOf(const QString &path)
{
    // Turns a path back into the exact bytes the system calls take, including bytes that PathCodec
    // escaped.
    return PathCodec::encode(path);
}

// Packs a wall-clock time the way the DOS format does, computed through Qt's own zone database.
quint32 expectedDosTime(qint64 seconds, const QTimeZone &zone)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, zone);
    const QDate d = local.date();
    const QTime t = local.time();
    // Local years before 1980 clamp to the first DOS moment: year offset 0, month 1 from bit 21,
    // day 1 from bit 16, giving (1 << 21) | (1 << 16) = 0x00210000.
    if (d.year() < 1980)
        return 0x00210000; // 1980-01-01 00:00:00
    if (d.year() > 2107)
        return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    // Year offset from 1980 sits from bit 25, month from 21, day from 16, hour from 11 and minute
    // from 5. Seconds are halved into the low five bits, so odd seconds round down.
    return (quint32(d.year() - 1980) << 25) | (quint32(d.month()) << 21) | (quint32(d.day()) << 16) |
           (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
}

class TimeZoneGuard
{
public:
    // Remembers whether TZ was set at all, so the destructor can unset it instead of leaving it
    // set to an empty value.
    TimeZoneGuard() : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {}
    ~TimeZoneGuard()
    {
        // Restores the earlier TZ state, then calls tzset so the C library's local-time
        // conversions stop using the test zone.
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    void set(const QByteArray &zone)
    {
        // tzset must follow so that the next local-time conversion reads the new TZ.
        qputenv("TZ", zone);
        ::tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// The one trashed entry whose .trashinfo names `path`, or an empty name.
QString trashedNameOf(const QString &path, QByteArray *info = nullptr)
{
    const QString infoDir = homeTrashFolder() + "/info";
    // The info file stores the path percent-encoded with slashes kept, one key per line, so the
    // whole line including its newline is matched.
    const QByteArray wanted = "Path=" + nativeOf(path).toPercentEncoding("/") + "\n";
    // Names may hold raw bytes, so the folder is listed and read without Qt's file classes.
    DirReader reader(infoDir);
    DirReader::Entry entry;
    while (reader.next(entry)) {
        const QByteArray file = nativeOf(infoDir) + "/" + entry.name;
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Reads at most the first 4096 bytes of each info file; a Path line beyond them would not
        // be found.
        QByteArray text(4096, '\0');
        const ssize_t got = ::read(fd, text.data(), size_t(text.size()));
        ::close(fd);
        // A failed read counts as an empty file instead of truncating to a negative length.
        text.truncate(got < 0 ? 0 : qsizetype(got));
        if (text.contains(wanted)) {
            if (info)
                *info = text;
            QString name = PathCodec::decode(entry.name, qsizetype(qstrlen(entry.name)));
            // The trashed item's name is the info file name without its .trashinfo suffix.
            name.chop(int(qstrlen(".trashinfo")));
            return name;
        }
    }
    return {};
}

} // namespace

TEST(Platform, AttributesOfRealEntries)
{
    TestDir dir;
    dir.write(QStringLiteral("plain.txt"), "p");
    dir.write(QStringLiteral(".hidden"), "h");
    const QString readOnly = dir.write(QStringLiteral("readonly.txt"), "r");
    // Mode 0444 leaves no write bit, which is expected to show as read-only.
    ASSERT_EQ(::chmod(nativeOf(readOnly).constData(), 0444), 0);
    dir.mkdir(QStringLiteral("folder"));
    dir.mkdir(QStringLiteral(".hiddenfolder"));
    const QString lockedFolder = dir.mkdir(QStringLiteral("lockedfolder"));
    // A folder without write bits is read-only too; its mode is restored at the end so the test
    // folder can be removed.
    ASSERT_EQ(::chmod(nativeOf(lockedFolder).constData(), 0555), 0);
    ASSERT_EQ(::symlink("folder", nativeOf(dir.file(QStringLiteral("folderlink"))).constData()), 0);
    ASSERT_EQ(::symlink("plain.txt", nativeOf(dir.file(QStringLiteral(".filelink"))).constData()), 0);
    ASSERT_EQ(::mkfifo(nativeOf(dir.file(QStringLiteral("fifo"))).constData(), 0600), 0);

    // Names starting with a dot carry the hidden bit, regular files the archive bit and folders
    // the directory bit. Links carry the link and system bits, and a fifo only the system bit.
    const QMap<QString, quint32> expected = {
        {"plain.txt", faArchive},
        {".hidden", faHidden | faArchive},
        {"readonly.txt", faReadOnly | faArchive},
        {"folder", faDirectory},
        {".hiddenfolder", faHidden | faDirectory},
        {"lockedfolder", faReadOnly | faDirectory},
        {"folderlink", faSymLink | faSysFile},
        {".filelink", faHidden | faSymLink | faSysFile},
        {"fifo", faSysFile},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const FileInfo info = statPath(dir.file(it.key()));
        EXPECT_TRUE(info.exists) << qPrintable(it.key());
        EXPECT_EQ(info.attr, it.value()) << qPrintable(it.key());
        // Neither link is followed: a link to a folder is no folder, a link to a file no file.
        if (it.key().contains(QLatin1String("link"))) {
            EXPECT_FALSE(info.isDir);
            EXPECT_FALSE(info.isRegular);
            EXPECT_EQ(info.size, 0);
        }
    }

    QMap<QString, quint32> listed;
    DirReader reader(dir.path());
    ASSERT_TRUE(reader.isOpen());
    DirReader::Entry entry;
    while (reader.next(entry))
        listed.insert(QString::fromUtf8(entry.name), entry.info.attr);
    EXPECT_EQ(reader.error(), 0);
    // Listing the folder must report the same attributes as statPath does for each entry.
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(statPath(dir.file(QStringLiteral("missing"))).exists);
    ::chmod(nativeOf(lockedFolder).constData(), 0755);
}

TEST(Platform, PseudoFileSystemMountPointsAreSystemFolders)
{
    // Runs only where /proc is really a proc mount; the type is queried through a path below it.
    if (fileSystemTypeOf(QStringLiteral("/proc/self")) != QLatin1String("proc"))
        GTEST_SKIP() << "no proc file system mounted at /proc";
    EXPECT_TRUE(isPseudoFileSystemMountPoint(QStringLiteral("/proc")));
    EXPECT_TRUE(isPseudoFileSystemMountPoint(QStringLiteral("/proc/")));
    EXPECT_FALSE(isPseudoFileSystemMountPoint(QStringLiteral("/proc/self")));
    // Whether /proc shows as read-only is left unchecked; the remaining bits must be exactly
    // directory and system.
    EXPECT_EQ(statPath(QStringLiteral("/proc")).attr & ~quint32(faReadOnly),
              quint32(faDirectory | faSysFile));

    bool sawProc = false;
    DirReader reader(QStringLiteral("/"));
    DirReader::Entry entry;
    while (reader.next(entry)) {
        if (qstrcmp(entry.name, "proc") == 0) {
            sawProc = true;
            EXPECT_TRUE(entry.info.attr & faSysFile);
            EXPECT_TRUE(entry.info.attr & faDirectory);
        }
    }
    EXPECT_TRUE(sawProc);
    TestDir dir;
    // A temporary folder is neither a pseudo file system mount point nor marked as system.
    EXPECT_FALSE(isPseudoFileSystemMountPoint(dir.path()));
    EXPECT_FALSE(statPath(dir.path()).attr & faSysFile);
}

TEST(Platform, FileSystemTypeTables)
{
    for (const char *type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "ceph"})
        EXPECT_TRUE(isNetworkFileSystemType(QLatin1String(type))) << type;
    // An empty type string counts as neither network nor pseudo.
    for (const char *type : {"ext4", "xfs", "btrfs", "tmpfs", "overlay", "proc", "vfat", ""})
        EXPECT_FALSE(isNetworkFileSystemType(QLatin1String(type))) << type;
    for (const char *type : {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "debugfs"})
        EXPECT_TRUE(isPseudoFileSystemType(QLatin1String(type))) << type;
    // tmpfs and overlay hold real user files.
    for (const char *type : {"ext4", "tmpfs", "overlay", "nfs", "fuse.sshfs", ""})
        EXPECT_FALSE(isPseudoFileSystemType(QLatin1String(type))) << type;
}

TEST(Platform, DosTimeMatchesAnIndependentComputation)
{
    // Zones with offsets that are not whole hours, very large offsets and daylight-saving rules,
    // so the conversion cannot rely on whole-hour shifts.
    const char *zones[] = {"UTC",
                           "America/New_York",
                           "Europe/Berlin",
                           "Asia/Kathmandu",
                           "Australia/Lord_Howe",
                           "America/St_Johns",
                           "Pacific/Chatham",
                           "Pacific/Kiritimati"};
    // Edge values from far before 1970 to far beyond the DOS range, including both sides of the
    // signed 32-bit limit, each checked in every zone.
    const qint64 fixed[] = {
        std::numeric_limits<qint64>::min() / 2,
        -1,
        0,
        315532800 - 14 * 3600 - 1,
        315532800 - 14 * 3600,
        315532799,
        315532800,
        315532800 + 5 * 3600,
        315532800 + 15 * 3600,
        1000000000,
        2147483647,
        2147483648LL,
        4354819199LL,
        4354819200LL,
        4354819200LL + 15 * 3600,
        1000000000000000LL,
    };
    // Starts of days around daylight-saving changes of the zones above (UTC).
    const qint64 dayStarts[] = {
        QDateTime(QDate(2021, 3, 14), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
        QDateTime(QDate(2021, 3, 28), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
        QDateTime(QDate(2021, 4, 3), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
        QDateTime(QDate(2021, 10, 2), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
        QDateTime(QDate(2021, 10, 31), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
        QDateTime(QDate(2021, 11, 7), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
        QDateTime(QDate(1985, 6, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(),
    };

    TimeZoneGuard guard;
    for (const char *zoneName : zones) {
        const QTimeZone zone(zoneName);
        ASSERT_TRUE(zone.isValid()) << zoneName;
        guard.set(zoneName);
        // The conversion remembers one quarter hour of local time per thread; a time no table uses
        // makes sure nothing from the previous zone is reused.
        dosTimeFromUnix(1234567890);
        // Compares against expectedDosTime in the same zone that TZ now names, so both sides apply
        // the same rules.
        auto check = [&](qint64 s) {
            EXPECT_EQ(dosTimeFromUnix(s), expectedDosTime(s, zone)) << zoneName << " at " << s;
        };
        for (qint64 s : fixed)
            check(s);
        // Beyond the years the calendar functions can represent: still the latest DOS time.
        for (qint64 s : {std::numeric_limits<qint64>::max() / 2, std::numeric_limits<qint64>::max()})
            EXPECT_EQ(dosTimeFromUnix(s), 0xFF9FBF7Du) << zoneName << " at " << s;
        // Each day start is followed for two days in 433-second steps, about 400 checks, so
        // successive calls land both inside and across the remembered quarter hour.
        for (qint64 start : dayStarts) {
            // Steps shorter than a quarter hour, so consecutive times share and cross its bounds.
            for (qint64 s = start; s < start + 2 * 86400; s += 7 * 60 + 13)
                check(s);
            // Every second around a full hour, forwards and then backwards.
            const qint64 hour = start + 6 * 3600;
            // 131 consecutive seconds in each direction, so a remembered quarter hour is entered
            // from both its start and its end.
            for (qint64 s = hour - 65; s <= hour + 65; ++s)
                check(s);
            for (qint64 s = hour + 65; s >= hour - 65; --s)
                check(s);
        }
    }
}

TEST(Platform, DirReaderNeverFollowsALinkedFolder)
{
    TestDir dir;
    dir.write(QStringLiteral("real/inside.txt"), "x");
    // The link target is relative, so the link points at the sibling folder real.
    ASSERT_EQ(::symlink("real", nativeOf(dir.file(QStringLiteral("link"))).constData()), 0);

    for (const QString &viaLink : {dir.file(QStringLiteral("link")), dir.file(QStringLiteral("link/")),
                                   dir.file(QStringLiteral("link//"))}) {
        // Regression: a trailing separator made the link resolve.
        const FileInfo info = statPath(viaLink);
        // With one or more trailing slashes the link must still be reported as a link, not as the
        // folder it names.
        EXPECT_FALSE(info.isDir) << qPrintable(viaLink);
        EXPECT_TRUE(info.attr & faSymLink) << qPrintable(viaLink);
        DirReader reader(viaLink);
        // Opening a listing through the link fails with an error code, and next then yields
        // nothing.
        EXPECT_FALSE(reader.isOpen()) << qPrintable(viaLink);
        EXPECT_NE(reader.error(), 0) << qPrintable(viaLink);
        DirReader::Entry entry;
        EXPECT_FALSE(reader.next(entry));
    }

    // A trailing slash on a real folder still opens it, and the listing holds just the one file,
    // with no dot entries.
    DirReader real(dir.file(QStringLiteral("real/")));
    ASSERT_TRUE(real.isOpen());
    DirReader::Entry entry;
    ASSERT_TRUE(real.next(entry));
    EXPECT_STREQ(entry.name, "inside.txt");
    EXPECT_FALSE(real.next(entry));

    DirReader missing(dir.file(QStringLiteral("missing")));
    EXPECT_FALSE(missing.isOpen());
    // A missing folder reports ENOENT.
    EXPECT_EQ(missing.error(), ENOENT);
}

TEST(Platform, MoveToTrashLandsInTheTemporaryHomeTrash)
{
    const QString trash = homeTrashFolder();
    // Makes sure the trash is the one inside the fake home, so the test never touches a real
    // user's trash.
    ASSERT_TRUE(trash.startsWith(TestEnv::fakeHome() + "/")) << qPrintable(trash);
    TestDir dir;
    const QString file = dir.write(QStringLiteral("trash me.txt"), "trashed content");
    // Two seconds of slack on each side allow for DeletionDate carrying whole seconds only.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);

    QString error;
    ASSERT_TRUE(moveToTrash(file, &error)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(file));

    QByteArray info;
    const QString name = trashedNameOf(file, &info);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(TestDir::read(trash + "/files/" + name), QByteArray("trashed content"));
    EXPECT_TRUE(info.startsWith("[Trash Info]\n"));
    EXPECT_TRUE(info.contains("Path=" + QUrl::toPercentEncoding(file, "/") + "\n"));
    const QRegularExpression date(
        QStringLiteral("DeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n"));
    // DeletionDate is written in ISO form to the second without a zone, and it must fall inside
    // the window around the move.
    const QRegularExpressionMatch m = date.match(QString::fromLatin1(info));
    ASSERT_TRUE(m.hasMatch()) << info.constData();
    const QDateTime deleted = QDateTime::fromString(m.captured(1), Qt::ISODate);
    EXPECT_GE(deleted, before);
    EXPECT_LE(deleted, QDateTime::currentDateTime().addSecs(2));
}

TEST(Platform, MoveToTrashKeepsTwoFilesOfTheSameName)
{
    TestDir first;
    TestDir second;
    const QString a = first.write(QStringLiteral("same-name.dat"), "first copy");
    const QString b = second.write(QStringLiteral("same-name.dat"), "second copy");
    ASSERT_TRUE(moveToTrash(a));
    ASSERT_TRUE(moveToTrash(b));
    const QString nameA = trashedNameOf(a);
    const QString nameB = trashedNameOf(b);
    ASSERT_FALSE(nameA.isEmpty());
    ASSERT_FALSE(nameB.isEmpty());
    // Trashing a second file with the same name must pick a different name instead of overwriting
    // the first.
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(TestDir::read(homeTrashFolder() + "/files/" + nameA), QByteArray("first copy"));
    EXPECT_EQ(TestDir::read(homeTrashFolder() + "/files/" + nameB), QByteArray("second copy"));
}

TEST(Platform, MoveToTrashFailsForWhatCannotBeTrashed)
{
    TestDir dir;
    QString error;
    EXPECT_FALSE(moveToTrash(dir.file(QStringLiteral("missing.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    // Relative and empty paths are refused.
    EXPECT_FALSE(moveToTrash(QStringLiteral("relative.txt")));
    EXPECT_FALSE(moveToTrash(QString()));
    // A failed move leaves no info file naming the path.
    EXPECT_TRUE(trashedNameOf(dir.file(QStringLiteral("missing.txt"))).isEmpty());
}

TEST(Platform, MoveToTrashTakesRawByteNames)
{
    TestDir dir;
    // Names the file with raw bytes that PathCodec escapes, as the check below asserts, and
    // creates it through open on the native bytes.
    const QByteArray native = nativeOf(dir.path()) + "/r\xe9sum\xe9.txt";
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "raw", 3), 3);
    ::close(fd);
    const QString path = PathCodec::decode(native);
    ASSERT_TRUE(PathCodec::hasEscapedBytes(path));

    QString error;
    ASSERT_TRUE(moveToTrash(path, &error)) << qPrintable(error);
    EXPECT_FALSE(statPath(path).exists);
    QByteArray info;
    const QString name = trashedNameOf(path, &info);
    ASSERT_FALSE(name.isEmpty());
    // The info file percent-encodes each raw byte by its value, as in %E9.
    EXPECT_TRUE(info.contains("r%E9sum%E9.txt\n"));
    const QByteArray trashed = nativeOf(homeTrashFolder() + "/files/" + name);
    // The trashed copy keeps the original raw bytes at the start of its name.
    EXPECT_TRUE(PathCodec::encode(name).startsWith("r\xe9sum\xe9"));
    struct stat st;
    EXPECT_EQ(::lstat(trashed.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
    // Qt cannot remove these names when the temporary home goes away.
    ::unlink(trashed.constData());
    ::unlink(nativeOf(homeTrashFolder() + "/info/" + name + ".trashinfo").constData());
}

TEST(Platform, AppDataFolderLivesInTheTemporaryHome)
{
    const QString folder = appDataFolder();
    EXPECT_TRUE(folder.startsWith(TestEnv::fakeHome() + "/")) << qPrintable(folder);
    // The application folder ends with a separator, like the program folder checked below.
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Orrelwick/Mirrorcull/"))) << qPrintable(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(programFolder().endsWith(Separator));
    for (const char *system : {"/usr", "/etc", "/boot", "/opt"})
        EXPECT_TRUE(systemFolders().contains(QLatin1String(system))) << system;
}

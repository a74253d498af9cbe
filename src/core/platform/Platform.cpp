/*
 * Wraps the POSIX file calls the program needs: stat and directory listing with DOS-style
 * attributes and times, mount-table lookups, trashing in the freedesktop layout, and the program's
 * data and install folders. Every path becomes native bytes through PathCodec::encode, and
 * trailing separators are stripped so that lstat and O_NOFOLLOW act on a final link itself. The
 * mount table is parsed from /proc/self/mountinfo on first need into one vector that all threads
 * share under one mutex, and refreshMountTable parses it again. statPath and DirReader both use
 * that table to flag directories that are pseudo file-system mount points, which attributesFor
 * then marks as system files.
 */
#include "platform/Platform.h"

#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

// One parsed mountinfo line; dev is built from the major:minor field and stays 0 when that field
// does not split into two parts.
struct Mount
{
    QByteArray point; // native bytes, without trailing separator except for "/"
    QString type;
    dev_t dev = 0;
};

// Guards g_mounts and g_mountsLoaded; every function named ...Locked expects the caller to hold
// it.
QMutex g_mountMutex;
std::vector<Mount> g_mounts;
// Once set, an unreadable mountinfo leaves an empty table that is not retried until
// refreshMountTable.
bool g_mountsLoaded = false;

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
QByteArray unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash, so "\040" becomes a blank; a backslash too
        // near the end, or digits that are not octal, is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

void loadMountsLocked()
{
    // Clearing first means a refresh replaces the table rather than appending to it.
    g_mounts.clear();
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // id parent major:minor root mountpoint options [optional...] - fstype source superopts
            const QList<QByteArray> parts = line.split(' ');
            // Short lines, including the empty one after the final newline, are skipped.
            if (parts.size() < 7)
                continue;
            // The optional fields vary in number, so the file-system type is found after the lone
            // "-" rather than at a fixed place.
            const qsizetype dash = parts.indexOf(QByteArray("-"));
            if (dash < 0 || dash + 1 >= parts.size())
                continue;
            Mount m;
            m.point = unescapeMountField(parts[4]);
            m.type = QString::fromLatin1(parts[dash + 1]);
            const QList<QByteArray> mm = parts[2].split(':');
            if (mm.size() == 2)
                m.dev = makedev(mm[0].toUInt(), mm[1].toUInt());
            g_mounts.push_back(m);
        }
    }
    g_mountsLoaded = true;
}

// The mount whose point is the longest prefix of the path (later mounts shadow earlier ones).
const Mount *mountOfLocked(const QByteArray &path)
{
    if (!g_mountsLoaded)
        loadMountsLocked();
    const Mount *best = nullptr;
    for (const Mount &m : g_mounts) {
        // The root mount matches every path; any other point matches itself or paths that continue
        // with '/', so "/home" matches "/home/a" but not "/homework".
        const bool root = m.point == "/";
        const bool match = root || path == m.point
            || (path.startsWith(m.point) && path.size() > m.point.size()
                && path[m.point.size()] == '/');
        // Using >= lets a later mount at the same point win, which is how a mount stacked over
        // another one shadows it.
        if (match && (!best || m.point.size() >= best->point.size()))
            best = &m;
    }
    // Points into g_mounts, so it is only valid while the mutex is held; a refresh clears the
    // vector.
    return best;
}

QByteArray stripTrailingSeparators(QByteArray p)
{
    // Keeps a lone "/" intact: "/a//" becomes "/a" and "/" stays "/".
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

FileInfo infoFromStat(const char *name, const struct stat &st, bool pseudoMount)
{
    FileInfo fi;
    fi.exists = true;
    fi.isDir = S_ISDIR(st.st_mode);
    fi.isRegular = S_ISREG(st.st_mode);
    // Only regular files report a size; directories, links and devices report 0.
    fi.size = fi.isRegular ? qint64(st.st_size) : 0;
    fi.mtime = qint64(st.st_mtim.tv_sec);
    fi.dosTime = dosTimeFromUnix(fi.mtime);
    fi.attr = attributesFor(name, st.st_mode, pseudoMount);
    fi.dev = st.st_dev;
    fi.ino = st.st_ino;
    fi.nlink = quint64(st.st_nlink);
    return fi;
}

const char *baseName(const QByteArray &path)
{
    // The returned pointer is inside the caller's buffer and lives only as long as that
    // QByteArray; a trailing separator stays in the name it returns.
    const qsizetype slash = stripTrailingSeparators(path).lastIndexOf('/');
    return path.constData() + (slash < 0 ? 0 : slash + 1);
}

} // namespace

quint32 attributesFor(const char *name, mode_t mode, bool pseudoMountPoint)
{
    quint32 attr = 0;
    // A leading dot makes any kind of entry hidden, including "." itself when it is passed in.
    if (name && name[0] == '.')
        attr |= faHidden;
    if (S_ISLNK(mode)) {
        // A symbolic link is never marked as a directory or archive, even when it points to one.
        attr |= faSymLink | faSysFile;
    } else if (S_ISDIR(mode)) {
        attr |= faDirectory;
        if (pseudoMountPoint)
            attr |= faSysFile;
    } else if (S_ISREG(mode)) {
        attr |= faArchive;
    } else {
        attr |= faSysFile;
    }
    // Read-only reflects only the owner's write bit, not the caller's actual access.
    if (!(mode & S_IWUSR))
        attr |= faReadOnly;
    return attr;
}

FileInfo statPath(const QString &path)
{
    // Without the trailing separators, so that lstat does not resolve a final link.
    const QByteArray native = stripTrailingSeparators(PathCodec::encode(path));
    struct stat st;
    // An empty path or a failed lstat yields a default FileInfo.
    if (native.isEmpty() || ::lstat(native.constData(), &st) != 0)
        return {};
    bool pseudo = false;
    // Only a directory can be a mount point, so the mount table is consulted only then.
    if (S_ISDIR(st.st_mode))
        pseudo = isPseudoFileSystemMountPoint(path);
    return infoFromStat(baseName(native), st, pseudo);
}

quint32 dosTimeFromUnix(qint64 seconds)
{
    // Local offsets since 1980 are whole quarter hours, so one localtime call per quarter hour
    // of file times is enough; the scan meets the same times over and over.
    thread_local qint64 cachedBucket = -1;
    thread_local struct tm cachedTm {};
    thread_local bool cachedValid = false;

    constexpr quint32 latest =
        (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u; // 2107-12-31 23:59:58
    if (seconds < 315532800 - 14 * 3600) // before 1980 in every time zone
        return (0u << 25) | (1u << 21) | (1u << 16);
    // A quarter-hour bucket: for seconds = 1000000 the bucket is 1111, its base 999900, and the
    // 100 extra seconds add 1 minute and 40 seconds to the cached time.
    const qint64 bucket = seconds / 900;
    struct tm tmv;
    if (bucket == cachedBucket && cachedValid) {
        tmv = cachedTm;
        const int extra = int(seconds - bucket * 900);
        tmv.tm_sec += extra % 60;
        tmv.tm_min += extra / 60;
        if (tmv.tm_sec >= 60) {
            tmv.tm_sec -= 60;
            tmv.tm_min += 1;
        }
    } else {
        const time_t base = time_t(bucket * 900);
        struct tm baseTm;
        // Only times far beyond any calendar year fail here (they are all after 1980).
        if (!localtime_r(&base, &baseTm))
            return latest;
        cachedBucket = bucket;
        cachedTm = baseTm;
        // The cache is used only when the base time fell on a quarter hour in local time; then
        // minutes plus the at most 14 added ones stay below 60.
        cachedValid = baseTm.tm_sec == 0 && baseTm.tm_min % 15 == 0;
        const time_t t = time_t(seconds);
        if (!localtime_r(&t, &tmv))
            return latest;
    }
    int year = tmv.tm_year + 1900;
    // Returns the same 1980-01-01 00:00 value as the early check above, for times that are only
    // before 1980 in the local zone.
    if (year < 1980)
        return (1u << 21) | (1u << 16);
    if (year > 2107)
        return latest;
    // DOS packing: 2000-03-15 10:30:20 gives date (20<<9)|(3<<5)|15 = 10351 and time
    // (10<<11)|(30<<5)|10 = 21450; seconds are kept in two-second steps.
    const quint32 date = (quint32(year - 1980) << 9) | (quint32(tmv.tm_mon + 1) << 5) | quint32(tmv.tm_mday);
    const quint32 time = (quint32(tmv.tm_hour) << 11) | (quint32(tmv.tm_min) << 5) | quint32(tmv.tm_sec / 2);
    return (date << 16) | time;
}

void refreshMountTable()
{
    QMutexLocker lock(&g_mountMutex);
    loadMountsLocked();
}

QString fileSystemTypeOf(const QString &path)
{
    QMutexLocker lock(&g_mountMutex);
    // The type is copied out while the lock is held, so the result stays valid after a refresh.
    const Mount *m = mountOfLocked(stripTrailingSeparators(PathCodec::encode(path)));
    return m ? m->type : QString();
}

bool isPseudoFileSystemType(const QString &type)
{
    static const QStringList pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs",
        "tracefs", "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "nfsd", "ramfs"};
    // The match is exact and case-sensitive.
    return pseudo.contains(type);
}

bool isNetworkFileSystemType(const QString &type)
{
    static const QStringList network = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ncpfs", "ceph", "glusterfs",
        "fuse.glusterfs", "lustre", "davfs", "fuse.sshfs", "sshfs", "fuse.rclone", "fuse.s3fs",
        "fuse.gvfsd-fuse", "coda", "ocfs2", "gfs2", "beegfs", "fuse.curlftpfs", "orangefs"};
    return network.contains(type);
}

bool isPseudoFileSystemMountPoint(const QString &folder)
{
    QMutexLocker lock(&g_mountMutex);
    const QByteArray p = stripTrailingSeparators(PathCodec::encode(folder));
    const Mount *m = mountOfLocked(p);
    // True only for the mount point itself, not for folders inside a pseudo file system.
    return m && m->point == p && isPseudoFileSystemType(m->type);
}

DirReader::DirReader(const QString &folder)
{
    // A trailing separator would make open() resolve a final symbolic link despite O_NOFOLLOW.
    const QByteArray native = stripTrailingSeparators(PathCodec::encode(folder));
    // An empty folder means the current directory; O_NOFOLLOW makes a link to a folder fail here
    // rather than be listed.
    m_fd = ::open(native.isEmpty() ? "." : native.constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    struct stat st;
    // The folder's own device, compared with each entry's to spot mount points.
    if (::fstat(m_fd, &st) == 0)
        m_dev = st.st_dev;
    DIR *dir = ::fdopendir(m_fd);
    if (!dir) {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_dir = dir;
}

DirReader::~DirReader()
{
    if (m_dir)
        ::closedir(static_cast<DIR *>(m_dir)); // also closes m_fd
}

bool DirReader::next(Entry &entry)
{
    if (!m_dir)
        return false;
    for (;;) {
        // Cleared first because readdir returns null both at the end and on error; m_error stays 0
        // at a normal end.
        errno = 0;
        struct dirent *d = ::readdir(static_cast<DIR *>(m_dir));
        if (!d) {
            m_error = errno;
            return false;
        }
        const char *name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st;
        // AT_SYMLINK_NOFOLLOW reports a link as a link, matching statPath.
        if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // vanished between listing and stat
        // A folder on another device than its parent is a mount point; only those can be
        // pseudo file systems, so the mount table is consulted only then.
        bool pseudo = false;
        if (S_ISDIR(st.st_mode) && st.st_dev != m_dev) {
            QMutexLocker lock(&g_mountMutex);
            if (!g_mountsLoaded)
                loadMountsLocked();
            for (const Mount &m : g_mounts) {
                // Matched by device number, since the entry's own path is never built here.
                if (m.dev == st.st_dev && isPseudoFileSystemType(m.type)) {
                    pseudo = true;
                    break;
                }
            }
        }
        entry.name = name;
        entry.info = infoFromStat(name, st, pseudo);
        return true;
    }
}

QString homeTrashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
}

namespace {

bool makeDir(const QByteArray &path, mode_t mode)
{
    // Existing is accepted only when a real directory, not a link to one, is there.
    if (::mkdir(path.constData(), mode) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makePath(const QByteArray &path, mode_t mode)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = path.lastIndexOf('/');
    // Intermediate folders are made 0700 and only the last one gets mode; the recursion stops at
    // the root because slash > 0.
    if (slash > 0 && !makePath(path.left(slash), 0700))
        return false;
    return makeDir(path, mode);
}

// Folder of the mount that holds the file: walk up while the device stays the same.
QByteArray topDirOf(const QByteArray &file, dev_t dev)
{
    // For "/media/usb/x/y.txt" on a drive mounted at /media/usb, the walk goes from /media/usb/x
    // to /media/usb and stops because /media is on another device.
    QByteArray dir = file.left(file.lastIndexOf('/'));
    if (dir.isEmpty())
        return "/";
    for (;;) {
        const qsizetype slash = dir.lastIndexOf('/');
        const QByteArray parent = slash <= 0 ? QByteArray("/") : dir.left(slash);
        struct stat st;
        // A parent that cannot be stat'ed also ends the walk at the current folder.
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != dev)
            return dir;
        if (parent == "/")
            return parent;
        dir = parent;
    }
}

QByteArray percentEncodePath(const QByteArray &bytes)
{
    // '/' is kept literal so the stored path still reads as a path.
    return bytes.toPercentEncoding("/");
}

// Picks a free name in info/ by creating its .trashinfo exclusively, which also reserves it.
bool reserveTrashName(const QByteArray &trash, const QByteArray &base, const QByteArray &infoPath,
                      QByteArray &name)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    const QByteArray info = "[Trash Info]\nPath=" + percentEncodePath(infoPath)
        + "\nDeletionDate=" + now.toLatin1() + "\n";
    qsizetype dot = base.lastIndexOf('.');
    // With no extension, or a name that starts with its only dot such as ".bashrc", numbers go at
    // the end: ".bashrc.2"; otherwise "photo.jpg" becomes "photo.2.jpg".
    if (dot <= 0)
        dot = base.size();
    for (int n = 1; n < 100000; ++n) {
        name = n == 1 ? base : base.left(dot) + "." + QByteArray::number(n) + base.mid(dot);
        struct stat st;
        // A name already taken in files/ is skipped even when no .trashinfo exists for it.
        if (::lstat((trash + "/files/" + name).constData(), &st) == 0)
            continue;
        const QByteArray infoFile = trash + "/info/" + name + ".trashinfo";
        // O_EXCL makes the check and the reservation one step, so two processes trashing the same
        // name pick different ones.
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const ssize_t w = ::write(fd, info.constData(), size_t(info.size()));
        const bool ok = w == info.size() && ::close(fd) == 0;
        if (!ok) {
            ::unlink(infoFile.constData());
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

bool moveToTrash(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray file = stripTrailingSeparators(PathCodec::encode(path));
    if (file.isEmpty() || !file.startsWith('/'))
        return fail(QStringLiteral("not an absolute path"));
    struct stat st;
    if (::lstat(file.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));

    const QByteArray home = PathCodec::encode(homeTrashFolder());
    QByteArray trash;
    QByteArray infoPath = file;
    const QByteArray homeParent = home.left(home.lastIndexOf('/'));
    struct stat hs;
    // The home trash is used only when the folder above it exists (or can be made) and is on the
    // file's device, so rename never crosses file systems.
    if (makePath(homeParent, 0700) && ::stat(homeParent.constData(), &hs) == 0 && hs.st_dev == st.st_dev) {
        trash = home;
    } else {
        // Files on other devices go to that device's own trash, as the freedesktop trash asks,
        // so trashing never turns into a copy across file systems.
        const QByteArray top = topDirOf(file, st.st_dev);
        const QByteArray uid = QByteArray::number(uint(::getuid()));
        const QByteArray shared = (top == "/" ? QByteArray() : top) + "/.Trash";
        struct stat ts;
        // The shared .Trash must be a real directory, not a link, with the sticky bit; otherwise
        // the per-user .Trash-uid folder is used.
        if (::lstat(shared.constData(), &ts) == 0 && S_ISDIR(ts.st_mode) && (ts.st_mode & S_ISVTX)
            && makeDir(shared + "/" + uid, 0700)) {
            trash = shared + "/" + uid;
        } else {
            trash = (top == "/" ? QByteArray() : top) + "/.Trash-" + uid;
        }
        // Trash on another device records the path relative to its top folder; the home trash
        // keeps the absolute path.
        infoPath = top == "/" ? file.mid(1) : file.mid(top.size() + 1);
    }
    if (!makePath(trash, 0700) || !makeDir(trash + "/files", 0700) || !makeDir(trash + "/info", 0700))
        return fail(QStringLiteral("cannot create the trash folder"));

    const QByteArray base = file.mid(file.lastIndexOf('/') + 1);
    QByteArray name;
    if (!reserveTrashName(trash, base, infoPath, name))
        return fail(QStringLiteral("cannot write the trash information"));
    if (::rename(file.constData(), (trash + "/files/" + name).constData()) != 0) {
        // errno is saved first because unlink may overwrite it.
        const int err = errno;
        ::unlink((trash + "/info/" + name + ".trashinfo").constData());
        return fail(QString::fromLocal8Bit(std::strerror(err)));
    }
    return true;
}

QStringList systemFolders()
{
    return {QStringLiteral("/bin"),  QStringLiteral("/boot"),  QStringLiteral("/etc"),
            QStringLiteral("/lib"),  QStringLiteral("/lib32"), QStringLiteral("/lib64"),
            QStringLiteral("/libx32"), QStringLiteral("/opt"), QStringLiteral("/sbin"),
            QStringLiteral("/snap"), QStringLiteral("/usr")};
}

QString appDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to the usual per-user data folder when Qt reports none.
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    const QString folder = base + "/Orrelwick/Mirrorcull/";
    // Creates the folder on each call; the result always ends with a separator.
    QDir().mkpath(folder);
    return folder;
}

QString programFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (exeDir.isEmpty())
        return QDir::currentPath() + "/";
    // The folder beside the executable wins when it holds extension.ext, then ../share/mirrorcull,
    // and otherwise the executable's folder is returned anyway.
    if (QFile::exists(exeDir + "/extension.ext"))
        return exeDir + "/";
    const QString shared = QDir::cleanPath(exeDir + "/../share/mirrorcull");
    if (QFile::exists(shared + "/extension.ext"))
        return shared + "/";
    return exeDir + "/";
}

} // namespace Platform

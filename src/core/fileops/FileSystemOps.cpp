/*
 * Carries out file-system steps with POSIX calls on byte paths from PathCodec, and refuses any
 * path that is relative or does not round-trip. copyFile and moveFile share copyNative, which
 * writes a temporary file beside the destination, checks its size and renames it into place.
 * moveFile renames first and, across file systems, falls back to copyNative followed by unlink.
 * Rename and unlink go through TFileSystemHooks, while the checks around them use the real calls.
 */
#include "fileops/FileSystemOps.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int TFileSystemHooks::realRename(const QByteArray &from, const QByteArray &to, bool noReplace)
{
    if (!noReplace)
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    // RENAME_NOREPLACE makes the existence check and the rename one atomic step, which fails with
    // EEXIST when the destination exists.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    // Only "flag not supported" errors fall through; EEXIST and other failures go back to the
    // caller.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return err;
    // File systems without the no-replace flag: a hard link is just as exclusive.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    // Any other link failure falls back to an lstat check of the destination and then a plain
    // rename.
    const int linkErr = errno;
    if (linkErr == EEXIST)
        return EEXIST;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

int TFileSystemHooks::realUnlink(const QByteArray &path)
{
    return ::unlink(path.constData()) == 0 ? 0 : errno;
}

namespace FileOps {

namespace {

// Only absolute names are acted on: a relative one would depend on the process's working folder.
bool nativeOf(const QString &path, QByteArray &native)
{
    if (!isFaithfulPath(path) || !path.startsWith(QLatin1Char('/')))
        return false;
    native = PathCodec::encode(path);
    return true;
}

QByteArray folderOf(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    // A name with no slash lives in ".", and a name whose only slash comes first lives in "/":
    // "/a" gives "/", and "/x/y" gives "/x".
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return native.left(slash);
}

bool writeAll(int fd, const char *data, qint64 count)
{
    while (count > 0) {
        // write may put fewer bytes than asked, so the loop continues from where it stopped and
        // retries on EINTR.
        const ssize_t put = ::write(fd, data, size_t(count));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        count -= put;
    }
    return true;
}

// A destination that may be replaced: absent, or a writable non-folder that is not the source.
bool mayReplace(const QByteArray &source, const QByteArray &destination)
{
    struct stat d;
    if (::lstat(destination.constData(), &d) != 0)
        return errno == ENOENT;
    if (S_ISDIR(d.st_mode))
        return false;
    // A read-only file is kept, as the user marked it so; a link is replaced itself, not its target.
    if (!S_ISLNK(d.st_mode) && !(d.st_mode & S_IWUSR))
        return false;
    struct stat s;
    if (::lstat(source.constData(), &s) != 0)
        return false;
    // The same device and inode mean the destination is the source under another name, and
    // replacing it would destroy the source.
    return !(s.st_dev == d.st_dev && s.st_ino == d.st_ino);
}

bool isAbsent(const QByteArray &native)
{
    struct stat st;
    // ENOTDIR counts as absent because a component of the path is not a folder, so nothing of that
    // name can exist.
    return ::lstat(native.constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool copyNative(const QByteArray &source, const QByteArray &destination, bool replace, bool durable,
                const TFileSystemHooks &fs)
{
    if (replace ? !mayReplace(source, destination) : !isAbsent(destination))
        return false;
    // O_NOFOLLOW refuses a link as the source and O_NONBLOCK keeps open from blocking on a FIFO;
    // fstat then requires a regular file.
    const int in = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // mkostemp replaces the six X characters in place. The temporary file sits in the
    // destination's folder so that the final rename stays within one file system.
    QByteArray temp = folderOf(destination) + "/.mirrorcull-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    qint64 copied = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!writeAll(out, buffer.data(), got)) {
            ok = false;
            break;
        }
        copied += got;
    }
    if (ok) {
        ::fchmod(out, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (fs.afterCopy)
            fs.afterCopy(out);
        // A source that changed while it was read, or a copy that came out short, is no copy.
        struct stat after, written;
        // copied counts the bytes read, and both the source now and the temporary file must have
        // exactly that size. For example, a source that grew to 2 MB while 1 MB was read fails
        // here.
        ok = ::fstat(in, &after) == 0 && ::fstat(out, &written) == 0 && after.st_size == copied &&
             written.st_size == copied;
    }
    if (ok && durable)
        ok = ::fsync(out) == 0;
    if (::close(out) != 0)
        ok = false;
    ::close(in);
    if (ok)
        ok = TFileSystemHooks::realRename(temp, destination, !replace) == 0;
    // Every failure after mkostemp removes the temporary file.
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace

bool isFaithfulPath(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    // Checks the round trip: a name whose encode and then decode differs would reach other bytes
    // on disk.
    return PathCodec::decode(PathCodec::encode(path)) == path;
}

TPresence presenceOf(const QString &path)
{
    QByteArray native;
    if (!nativeOf(path, native))
        return TPresence::Unknown;
    struct stat st;
    if (::lstat(native.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? TPresence::Folder : TPresence::File;
    return (errno == ENOENT || errno == ENOTDIR) ? TPresence::Absent : TPresence::Unknown;
}

bool isFolder(const QString &path)
{
    QByteArray native;
    struct stat st;
    return nativeOf(path, native) && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameFile(const QString &a, const QString &b)
{
    QByteArray na, nb;
    struct stat sa, sb;
    return nativeOf(a, na) && nativeOf(b, nb) && ::lstat(na.constData(), &sa) == 0 &&
           ::lstat(nb.constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool sameFolder(const QString &a, const QString &b)
{
    QByteArray na, nb;
    struct stat sa, sb;
    if (nativeOf(a, na) && nativeOf(b, nb) && ::stat(na.constData(), &sa) == 0 &&
        ::stat(nb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    auto trimmed = [](QString s) {
        while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
            s.chop(1);
        return s;
    };
    // The text fallback drops trailing slashes but keeps a lone "/", so "/a/" and "/a" match.
    return trimmed(a) == trimmed(b);
}

bool isIntactCopy(const QString &path, qint64 size, const QString &other)
{
    QByteArray native;
    struct stat st;
    if (!nativeOf(path, native) || ::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        qint64(st.st_size) != size)
        return false;
    // A second name of the very file about to go is no copy of it: a bind mount or a row listed
    // twice would vanish with it.
    QByteArray otherNative;
    struct stat os;
    if (nativeOf(other, otherNative) && ::lstat(otherNative.constData(), &os) == 0)
        return !(os.st_dev == st.st_dev && os.st_ino == st.st_ino);
    return true;
}

bool removeFile(const QString &path, const TFileSystemHooks &fs)
{
    QByteArray native;
    if (!nativeOf(path, native))
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // A folder is never unlinked. The hooked unlink's return value is ignored, and isAbsent
    // decides the result.
    if (S_ISDIR(st.st_mode))
        return false;
    fs.unlink(native);
    return isAbsent(native);
}

bool copyFile(const QString &source, const QString &destination, bool replace, bool durable,
              const TFileSystemHooks &fs)
{
    QByteArray src, dst;
    if (!nativeOf(source, src) || !nativeOf(destination, dst))
        return false;
    return copyNative(src, dst, replace, durable, fs);
}

bool moveFile(const QString &source, const QString &destination, bool replace, const TFileSystemHooks &fs)
{
    QByteArray src, dst;
    if (!nativeOf(source, src) || !nativeOf(destination, dst))
        return false;
    struct stat st;
    if (::lstat(src.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // This check comes before the rename so the destination rules match copyFile even where a
    // rename alone would replace the destination.
    if (replace ? !mayReplace(src, dst) : !isAbsent(dst))
        return false;
    const int err = fs.rename(src, dst, !replace);
    if (err == 0)
        return true;
    // Only EXDEV on a regular file gets the copy fallback; any other rename error, or a special
    // file across file systems, fails.
    if (err != EXDEV || !S_ISREG(st.st_mode))
        return false;
    if (!copyNative(src, dst, replace, true, fs))
        return false;
    // Success needs both a zero from the hook and the source really gone.
    if (fs.unlink(src) != 0 || !isAbsent(src)) {
        // The source stays, so the move did not happen: take the copy back rather than leave two.
        ::unlink(dst.constData());
        return false;
    }
    return true;
}

} // namespace FileOps

/*
 * Opens a file by path without following links and keeps its descriptor and size only when it is a
 * regular file. Reads use pread at explicit offsets, so calls to readAt never move a shared file
 * position.
 */
#include "engine/FileReader.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TReadOnlyFile::open(const QString &path)
{
    // Closing first means a failed open leaves the object closed instead of still holding the
    // previous file.
    close();
    const QByteArray native = PathCodec::encode(path);
    if (native.isEmpty())
        return false;
    // O_NONBLOCK keeps a FIFO swapped in since the scan from blocking the open; on a regular file
    // it changes nothing.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // fstat checks the descriptor just opened, not whatever the path names a moment later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = qint64(st.st_size);
    return true;
}

void TReadOnlyFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool TReadOnlyFile::readAt(void *buffer, qint64 length, qint64 offset) const
{
    if (m_fd < 0)
        return false;
    auto *p = static_cast<char *>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(m_fd, p, size_t(length), off_t(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero return is end of file before `length` bytes arrived, so a file that shrank since
        // its size was taken fails here.
        if (got == 0)
            return false;
        p += got;
        length -= got;
        offset += got;
    }
    return true;
}

void TReadOnlyFile::adviseSequential() const
{
    if (m_fd >= 0)
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

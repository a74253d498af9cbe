#pragma once

#include <QString>
#include <QtGlobal>

// Read-only access to a regular file by its exact path: links are not followed, and anything that is
// not a regular file (a folder, a device, a FIFO) is refused, so a file swapped for something else
// since the scan makes its comparison fail instead of blocking or reading the wrong thing.
class TReadOnlyFile
{
public:
    TReadOnlyFile() = default;
    explicit TReadOnlyFile(const QString &path) { open(path); }
    ~TReadOnlyFile() { close(); }
    TReadOnlyFile(const TReadOnlyFile &) = delete;
    TReadOnlyFile &operator=(const TReadOnlyFile &) = delete;

    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }
    // Reads exactly `length` bytes at `offset`; false on an error or when the file is shorter.
    bool readAt(void *buffer, qint64 length, qint64 offset) const;
    // Hint that the whole file will be read front to back.
    void adviseSequential() const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

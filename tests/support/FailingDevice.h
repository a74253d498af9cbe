#pragma once

#include <QIODevice>

// A write-only device that takes `capacity` bytes and then fails every write, as a full disk does;
// writers must turn that into their error instead of reporting success.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        const qint64 room = m_capacity - m_written;
        if (room <= 0)
            return -1;
        const qint64 taken = qMin(room, len);
        m_written += taken;
        return taken;
    }

private:
    qint64 m_capacity;
    qint64 m_written = 0;
};

/*
 * Tests the binary writers and the wide string reader against QBuffer and LimitedDevice, a device
 * that takes bytes only up to a set limit. Wide text goes out as little-endian UTF-16 with no byte
 * order mark and no terminator. A wide string adds a four-byte count before its text and must read
 * back unchanged. The tests also require that a short or refused write raises TKError with the one
 * write error text, that partial writes which still make progress complete the whole buffer, and
 * that malformed count prefixes are refused.
 */
#include "foundation/Writers.h"

#include "foundation/Error.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes at most `capacity` bytes in total, and at most `chunk` bytes per write call; then fails.
class LimitedDevice : public QIODevice
{
public:
    // The device opens itself write-only, so tests can write to it at once; data gathers
    // everything it has accepted.
    explicit LimitedDevice(qint64 capacity, qint64 chunk = -1) : m_capacity(capacity), m_chunk(chunk)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray data;

protected:
    // Reading is refused outright, since the device exists only to receive writes.
    qint64 readData(char *, qint64) override { return -1; }
    // Returns how many bytes were taken, or -1 once nothing fits. Example: with capacity 4, a
    // 10-byte write takes 4 on the first call and the next call gets take 0 and fails. With chunk
    // 3, each call takes at most 3 bytes, so a 10-byte write needs four calls (3, 3, 3, 1).
    qint64 writeData(const char *bytes, qint64 len) override
    {
        qint64 take = qMin(len, m_capacity - qint64(data.size()));
        if (m_chunk > 0)
            take = qMin(take, m_chunk);
        if (take <= 0)
            return -1;
        data.append(bytes, take);
        return take;
    }

private:
    qint64 m_capacity;
    qint64 m_chunk;
};

// Passes only when the call throws TKError with the exact write error message; returning normally
// is a failure, and any other exception type escapes to gtest.
void expectWriteError(const std::function<void()> &write)
{
    try {
        write();
        ADD_FAILURE() << "no error raised";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error in writing data"));
    }
}

// Builds a byte string from int literals, each one cut to a char, so values such as 0xFF can be
// written plainly.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

TEST(Writers, WideTextIsUtf16LittleEndianWithoutMarkOrTerminator)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A, e acute, euro sign, and a character outside the basic plane (a surrogate pair).
    WriteWideText(buffer, QString::fromUtf8("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(buffer.data(), bytesOf({0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    // Empty text must add nothing at all, so the size stays at the 10 bytes written above.
    WriteWideText(buffer, QString());
    EXPECT_EQ(buffer.data().size(), 10);
}

TEST(Writers, WideStringHasACountPrefix)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The count is a 32-bit little-endian number: 2 for "ab" followed by two 16-bit units, and a
    // null string writes only a zero count.
    WriteWideString(buffer, QStringLiteral("ab"));
    WriteWideString(buffer, QString());
    EXPECT_EQ(buffer.data(), bytesOf({2, 0, 0, 0, 0x61, 0, 0x62, 0, 0, 0, 0, 0}));
}

TEST(Writers, WideStringsRoundTrip)
{
    // Covers null text, embedded NUL, a lone surrogate and 70000 characters, which is more than a
    // 16-bit count could hold.
    const QList<QString> texts = {
        QString(),
        QStringLiteral("plain"),
        QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
        QString(QChar(0xDCE9)) + QStringLiteral("lone surrogate"),
        QString(70000, QLatin1Char('L')),
    };
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    for (const QString &t : texts)
        WriteWideString(buffer, t);
    buffer.seek(0);
    for (const QString &t : texts)
        EXPECT_EQ(ReadWideString(buffer), t);
    // Each read must consume exactly the bytes of its own string; otherwise the later reads would
    // drift and the device would not end here.
    EXPECT_TRUE(buffer.atEnd());
}

TEST(Writers, ShortWritesRaiseTheWriteError)
{
    const QByteArray payload = "0123456789";
    // Capacity 4 cuts a 10-byte buffer.
    expectWriteError([&] {
        LimitedDevice device(4);
        WriteBuffer(device, payload.constData(), payload.size());
    });
    // Three wide characters need 6 bytes, so a capacity of 5 falls one byte short.
    expectWriteError([&] {
        LimitedDevice device(5);
        WriteWideText(device, QStringLiteral("abc"));
    });
    // Capacity 3 cannot hold even the four-byte count.
    expectWriteError([&] {
        LimitedDevice device(3);
        WriteWideString(device, QStringLiteral("abc"));
    });
    // Count plus text need 4 + 6 = 10 bytes, so the write is cut at 8.
    expectWriteError([&] {
        LimitedDevice device(8);
        WriteWideString(device, QStringLiteral("abc"));
    });
    expectWriteError([&] {
        // A QBuffer that was never opened refuses every write.
        QBuffer closed;
        WriteBuffer(closed, payload.constData(), payload.size());
    });
}

TEST(Writers, WritesTakenInPiecesStillComplete)
{
    // Every write here is accepted in pieces of at most 3 bytes, so the writers must keep writing
    // until the device has taken all of it.
    LimitedDevice device(100, 3);
    WriteBuffer(device, "0123456789", 10);
    WriteWideString(device, QStringLiteral("xy"));
    EXPECT_EQ(device.data, QByteArray("0123456789") + bytesOf({2, 0, 0, 0, 'x', 0, 'y', 0}));
    LimitedDevice exact(10);
    WriteBuffer(exact, "0123456789", 10);
    EXPECT_EQ(exact.data, QByteArray("0123456789"));
    // A zero-length write on a full device must not raise, because no byte is refused.
    WriteBuffer(exact, "", 0);
}

TEST(Writers, HostileWideStringsAreRefused)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"truncated count", bytesOf({1, 0})},
        {"negative count", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0})},
        {"most negative count", bytesOf({0, 0, 0, 0x80})},
        {"count beyond the data", bytesOf({3, 0, 0, 0, 'a', 0, 'b', 0})},
        {"odd byte short", bytesOf({2, 0, 0, 0, 'a', 0, 'b'})},
        {"huge count", bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0})},
        {"empty device", QByteArray()},
    };
    // The bytes are copied into a local QByteArray because QBuffer needs a non-const array to work
    // on.
    for (const auto &c : cases) {
        QByteArray data = c.bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // The huge count claims far more than the two bytes present, so the reader must raise
        // instead of allocating for it.
        EXPECT_THROW(ReadWideString(buffer), TKError) << c.what;
    }
}

TEST(Writers, ReadWideStringStopsAtItsOwnEnd)
{
    QByteArray data = bytesOf({1, 0, 0, 0, 'z', 0, 9, 9});
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadWideString(buffer), QStringLiteral("z"));
    // Four bytes of count plus one 16-bit unit end at position 6, and the trailing 9, 9 is left
    // unread.
    EXPECT_EQ(buffer.pos(), 6);
}

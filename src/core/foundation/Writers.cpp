/*
 * Little-endian binary writing and reading on a QIODevice. Every writer ends in WriteBuffer, which
 * loops until the device has taken all the bytes. ReadWideString reads back the count-prefixed
 * UTF-16 layout of WriteWideString, and failures raise TKError through writeFailed or readFailed.
 */
#include "foundation/Writers.h"

#include "foundation/Error.h"

#include <QSysInfo>
#include <QtEndian>
#include <limits>

namespace {

[[noreturn]] void writeFailed()
{
    throw TKError(QStringLiteral("Error in writing data"));
}

[[noreturn]] void readFailed()
{
    throw TKError(QStringLiteral("Error in reading data"));
}

qint64 bytesLeft(const QIODevice &device)
{
    // A sequential device has no size, so only the bytes already available count.
    if (device.isSequential())
        return device.bytesAvailable();
    return qMax<qint64>(0, device.size() - device.pos());
}

void readExactly(QIODevice &device, char *data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const qint64 got = device.read(data + done, count - done);
        // End of data (0) fails like an error, so a short file never yields a partial value.
        if (got <= 0)
            readFailed();
        done += got;
    }
}

} // namespace

void WriteBuffer(QIODevice &device, const void *buffer, qint64 count)
{
    const char *data = static_cast<const char *>(buffer);
    qint64 done = 0;
    // A device may take a write in parts; only a write that takes nothing is a failure.
    while (done < count) {
        const qint64 written = device.write(data + done, count - done);
        if (written <= 0)
            writeFailed();
        done += written;
    }
}

void WriteWideText(QIODevice &device, const QString &text)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // On a little-endian host the string's own UTF-16 buffer already has the file layout and
        // is written without copying.
        WriteBuffer(device, text.utf16(), qint64(text.size()) * 2);
    } else {
        QByteArray units(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(text.utf16(), text.size(), units.data());
        WriteBuffer(device, units.constData(), units.size());
    }
}

void WriteWideString(QIODevice &device, const QString &text)
{
    // A length above the qint32 range could not be stored in the count.
    if (text.size() > std::numeric_limits<qint32>::max())
        writeFailed();
    char count[4];
    // "ab" becomes 02 00 00 00 followed by 61 00 62 00.
    qToLittleEndian<qint32>(qint32(text.size()), count);
    WriteBuffer(device, count, sizeof count);
    WriteWideText(device, text);
}

QString ReadWideString(QIODevice &device)
{
    char countBytes[4];
    readExactly(device, countBytes, sizeof countBytes);
    const qint32 count = qFromLittleEndian<qint32>(countBytes);
    if (count < 0 || qint64(count) * 2 > bytesLeft(device))
        readFailed();
    QByteArray units(qsizetype(count) * 2, Qt::Uninitialized);
    readExactly(device, units.data(), units.size());
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(units.constData(), count, text.data());
    return text;
}

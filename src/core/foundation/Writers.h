#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>

// Writers raise TKError("Error in writing data") when the device takes fewer bytes than asked.

// The UTF-16 little-endian code units of text, without byte-order mark or terminator.
void WriteWideText(QIODevice &device, const QString &text);
void WriteBuffer(QIODevice &device, const void *buffer, qint64 count);
// A signed 32-bit little-endian count of UTF-16 code units, then the units little-endian.
void WriteWideString(QIODevice &device, const QString &text);
// Reads what WriteWideString wrote. Made for untrusted files: raises TKError on a negative count,
// on a count larger than the bytes left in the device and on a short read, and never allocates
// more than the bytes left.
QString ReadWideString(QIODevice &device);

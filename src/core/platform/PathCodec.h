#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes. Every path crosses between QString and the file system through this one
// codec: valid UTF-8 decodes as usual, every byte that is not part of valid UTF-8 becomes a lone
// surrogate U+DC80..U+DCFF, and encoding turns those back into the same bytes. So any name the
// kernel hands us round-trips exactly.
namespace PathCodec {
QString decode(const char *bytes, qsizetype length);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}
QByteArray encode(const QString &path);
// True when the path holds escaped bytes, i.e. it is not plain Unicode text.
bool hasEscapedBytes(const QString &path);
}

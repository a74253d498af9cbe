#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Writing to stdout/stderr: paths go out as the exact bytes of their names.
namespace CliOutput {
void write(QIODevice &dev, const QByteArray &bytes);
void line(QIODevice &dev, const QString &text);
// Bytes of a path as the file system holds them.
QByteArray pathBytes(const QString &path);
// A JSON string literal; escaped bytes of a non-UTF-8 name become \udcXX escapes, which decoders
// that know the convention turn back into the original bytes.
QByteArray jsonString(const QString &text);
// A CSV field quoted as RFC 4180 asks when needed.
QByteArray csvField(const QByteArray &bytes);
}

/*
 * Byte-level output helpers. write throws std::runtime_error on any short write, which runCli
 * turns into ExitRuntimeError; the others encode text with PathCodec or escape it for JSON and
 * CSV.
 */
#include "CliOutput.h"

#include "platform/PathCodec.h"

namespace CliOutput {

void write(QIODevice &dev, const QByteArray &bytes)
{
    if (dev.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write output");
}

void line(QIODevice &dev, const QString &text)
{
    write(dev, PathCodec::encode(text) + '\n');
}

QByteArray pathBytes(const QString &path)
{
    return PathCodec::encode(path);
}

QByteArray jsonString(const QString &text)
{
    QByteArray out("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            switch (u) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
            }
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A lone surrogate is at least 0xD800, so its hex form always has four digits.
            out += QByteArray("\\u") + QByteArray::number(u, 16);
        } else {
            out += QString(QChar(u)).toUtf8();
        }
    }
    out += '"';
    return out;
}

QByteArray csvField(const QByteArray &bytes)
{
    // A field without comma, quote, CR or LF is written as it is.
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    QByteArray out("\"");
    for (char c : bytes) {
        // Inner quotes are doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace CliOutput

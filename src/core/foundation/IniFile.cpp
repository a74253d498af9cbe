#include "foundation/IniFile.h"

#include "foundation/Error.h"
#include "platform/PathCodec.h"

#include <QByteArray>
#include <QSaveFile>
#include <SimpleIni.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes of a file, or nothing when it cannot be read. Goes through the native bytes of the path so
// that any name the file system holds can be read.
QByteArray readWholeFile(const QString &fileName)
{
    const QByteArray native = PathCodec::encode(fileName);
    if (native.isEmpty())
        return {};
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                data.clear();
                break;
            }
            if (n == 0)
                break;
            data.append(buffer, n);
        }
    }
    ::close(fd);
    return data;
}

// Text is kept as bytes through the same lossless codec as paths: valid UTF-8 reads as text, and a
// stray byte (an old file in another encoding, a path that is not UTF-8) is written back unchanged.
QByteArray toStore(const QString &text)
{
    return PathCodec::encode(text);
}

QString fromStore(const char *bytes)
{
    return PathCodec::decode(QByteArray(bytes));
}

// A line break inside a value would end the line and let the rest of the value read as other keys.
QString oneLine(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Integer of the given bit width (32 or 64) in the syntax of IniFile::parseInteger.
bool parseWidth(const QString &text, int bits, qint64 &value)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return false;

    const quint64 fullMask = bits == 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
    quint64 magnitude = 0;
    if (hex) {
        for (; i < s.size(); ++i) {
            const int digit = hexDigit(s.at(i));
            if (digit < 0 || (magnitude >> (bits - 4)) != 0)
                return false;
            magnitude = (magnitude << 4) | quint64(digit);
        }
        // Hexadecimal spells the bit pattern, so the top bit makes a negative number.
        quint64 bitsValue = negative ? (~magnitude + 1) & fullMask : magnitude;
        if (bits < 64 && (bitsValue >> (bits - 1)) != 0)
            bitsValue |= ~fullMask;
        value = static_cast<qint64>(bitsValue);
        return true;
    }

    const quint64 limit = (quint64(1) << (bits - 1)) - (negative ? 0 : 1);
    for (; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u < '0' || u > '9')
            return false;
        const quint64 digit = u - '0';
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<qint64>(~magnitude + 1) : static_cast<qint64>(magnitude);
    return true;
}

} // namespace

struct IniFile::Data
{
    CSimpleIniA ini{true, false, false};

    const char *value(const QString &section, const QString &key) const
    {
        return ini.GetValue(toStore(section).constData(), toStore(key).constData(), nullptr);
    }
};

IniFile::IniFile(const QString &fileName) : m_fileName(fileName), d(std::make_unique<Data>())
{
    d->ini.SetSpaces(false);
    const QByteArray data = readWholeFile(fileName);
    if (!data.isEmpty() && d->ini.LoadData(data.constData(), size_t(data.size())) < 0)
        d->ini.Reset();
}

IniFile::~IniFile() = default;

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const char *v = d->value(section, key);
    return v ? fromStore(v) : defaultValue;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const char *v = d->value(section, key);
    int result;
    return v && parseInteger(fromStore(v), result) ? result : defaultValue;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

qint64 IniFile::ReadInt64(const QString &section, const QString &key, qint64 defaultValue) const
{
    const char *v = d->value(section, key);
    qint64 result;
    return v && parseInt64(fromStore(v), result) ? result : defaultValue;
}

bool IniFile::SectionExists(const QString &section) const
{
    return d->ini.GetSectionSize(toStore(section).constData()) >= 0;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return d->value(section, key) != nullptr;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(toStore(section).constData(), toStore(key).constData(),
                    toStore(oneLine(value)).constData());
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteInt64(const QString &section, const QString &key, qint64 value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::UpdateFile()
{
    const TKError failure(QStringLiteral("Error in writing data"));
    std::string text;
    if (d->ini.Save(text, false) < 0)
        throw failure;
    // QSaveFile names the file through Qt's own encoding, which cannot carry bytes that are not
    // UTF-8; such a name would reach a different file.
    if (m_fileName.isEmpty() || PathCodec::hasEscapedBytes(m_fileName))
        throw failure;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failure;
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw failure;
    if (!file.commit())
        throw failure;
}

bool IniFile::parseInteger(const QString &text, int &value)
{
    qint64 v;
    if (!parseWidth(text, 32, v))
        return false;
    value = int(v);
    return true;
}

bool IniFile::parseInt64(const QString &text, qint64 &value)
{
    return parseWidth(text, 64, value);
}

/*
 * Text and path helpers that keep no state of their own. They cover size and field formatting, the
 * comma-separated font text that TextToFont reads back from FontToText, path tests and shortening
 * built on Platform::Separator, and file operations that work on the native bytes from PathCodec.
 */
#include "foundation/Helpers.h"

#include "foundation/FindFile.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QLocale>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = KiB * 1024;
constexpr qint64 GiB = MiB * 1024;

// Two decimals appear only when bytes is not a whole multiple of unit: with unit MiB, 1572864
// bytes gives 1.50 and 2097152 gives 2, each followed by the suffix.
QString unitsText(qint64 bytes, qint64 unit, const char *suffix)
{
    const double value = double(bytes) / double(unit);
    const int decimals = bytes % unit != 0 ? 2 : 0;
    return QLocale().toString(value, 'f', decimals) + QLatin1String(suffix);
}

QStringView fileNamePart(const QString &path)
{
    // With no separator lastIndexOf gives -1, so the view starts at 0 and covers the whole path.
    return QStringView(path).mid(path.lastIndexOf(Platform::Separator) + 1);
}

// Counting starts at index 2, so separators among the first two characters, such as both of a "//"
// prefix, never count.
int separatorsFromThird(const QString &path)
{
    int count = 0;
    for (qsizetype i = 2; i < path.size(); ++i) {
        if (path.at(i) == Platform::Separator)
            ++count;
    }
    return count;
}

} // namespace

QString SizeToText(qint64 bytes)
{
    if (bytes < KiB)
        return QString::number(bytes) + QLatin1String(" Byte");
    // Rounded up: 1025 bytes gives (1025 + 1023) / 1024 = 2, so "2 KB".
    if (bytes < MiB)
        return QString::number((bytes + KiB - 1) / KiB) + QLatin1String(" KB");
    if (bytes < GiB)
        return unitsText(bytes, MiB, " MB");
    return unitsText(bytes, GiB, " GB");
}

QString GetField(const QString &text, int n, QChar separator)
{
    if (n < 1)
        return {};
    // KeepEmptyParts keeps positions stable: field 2 of "a,,b" is empty and field 3 is "b"; empty
    // text splits into one empty field.
    const QStringList fields = text.split(separator, Qt::KeepEmptyParts);
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

QString GetFieldFromRight(const QString &text, int n, QChar separator)
{
    if (n < 1)
        return {};
    const QStringList fields = text.split(separator, Qt::KeepEmptyParts);
    return n <= fields.size() ? fields.at(fields.size() - n) : QString();
}

int PosFromRight(const QString &text, QChar ch, int n)
{
    if (n < 1)
        return 0;
    // The scan runs backwards and counts n down at each match; for "a/b/c", '/' and n = 1 the
    // match is at index 3, which is returned as 4.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) == ch && --n == 0)
            return int(i + 1);
    }
    return 0;
}

QString FontToText(const TFontRecord &font)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList{font.name,           QString::number(font.size), QString::number(font.color),
                       flag(font.bold),     flag(font.italic),          flag(font.underline),
                       flag(font.strikeOut)}
        .join(QLatin1Char(','));
}

void TextToFont(const QString &text, TFontRecord &font)
{
    if (text.isEmpty())
        return;
    const QChar comma(QLatin1Char(','));
    // The name is always replaced, even by an empty field, while size and colour change only when
    // their field parses.
    font.name = GetField(text, 1, comma);
    bool ok = false;
    const int size = GetField(text, 2, comma).toInt(&ok);
    if (ok)
        font.size = size;
    const qint32 color = GetField(text, 3, comma).toInt(&ok);
    if (ok)
        font.color = color;
    bool *const styles[] = {&font.bold, &font.italic, &font.underline, &font.strikeOut};
    // A style field that is missing or does not parse clears that style instead of keeping it.
    for (int i = 0; i < 4; ++i) {
        const int value = GetField(text, 4 + i, comma).toInt(&ok);
        *styles[i] = ok && value != 0;
    }
}

int CompareFileNames(const QString &a, const QString &b, bool withExtension)
{
    QStringView nameA = fileNamePart(a);
    QStringView nameB = fileNamePart(b);
    // The cut is at the last dot: "a.tar.gz" becomes "a.tar" and ".profile" becomes empty.
    if (!withExtension) {
        const qsizetype dotA = nameA.lastIndexOf(QLatin1Char('.'));
        if (dotA >= 0)
            nameA.truncate(dotA);
        const qsizetype dotB = nameB.lastIndexOf(QLatin1Char('.'));
        if (dotB >= 0)
            nameB.truncate(dotB);
    }
    return nameA.compare(nameB, Qt::CaseInsensitive);
}

QString AddTrailingBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(Platform::Separator))
        return path;
    return path + Platform::Separator;
}

bool IsNetworkPath(const QString &path)
{
    if (path.startsWith(QStringLiteral("//")))
        return true;
    return !path.isEmpty() && Platform::isNetworkFileSystemType(Platform::fileSystemTypeOf(path));
}

int IsInFolder(const QString &path, const QString &folder)
{
    const QString p = AddTrailingBackslash(path);
    const QString f = AddTrailingBackslash(folder);
    // Both sides end with a separator, so "/a/bc" is not inside "/a/b", and the count test rejects
    // a path equal to the folder. Example: "/a/b/" counts 2 and "/a/b/c/" counts 3, giving 1.
    return separatorsFromThird(f) < separatorsFromThird(p) && p.startsWith(f) ? 1 : -1;
}

QString ShortenPath(const QString &path, int maxLen)
{
    const QString ellipsis = QStringLiteral("..") + Platform::Separator;
    const qsizetype slash = path.lastIndexOf(Platform::Separator);
    const QString name = path.mid(slash + 1);
    if (slash < 0)
        return name;
    // A name too long on its own is kept whole after the ellipsis, so the result can then be
    // longer than maxLen.
    if (name.size() >= maxLen)
        return ellipsis + name;
    if (path.size() <= maxLen)
        return path;
    // Folder components from the last backwards, each with its trailing separator; the root
    // separator counts as a component of its own.
    qsizetype kept = slash + 1;
    qsizetype end = slash;
    // Each step adds the folder before the kept tail and stops once the tail would reach maxLen.
    // For "/home/user/docs/file.txt" and 15, "docs/file.txt" (13) fits but "user/docs/file.txt"
    // (18) does not, giving "../docs/file.txt".
    while (end >= 0) {
        const qsizetype prev = end == 0 ? -1 : path.lastIndexOf(Platform::Separator, end - 1);
        if (path.size() - (prev + 1) >= maxLen)
            return ellipsis + path.mid(kept);
        kept = prev + 1;
        end = prev;
    }
    return path.mid(kept);
}

bool IsExistingFile(const QString &path)
{
    const Platform::FileInfo info = Platform::statPath(path);
    return info.exists && !info.isDir;
}

qint64 GetFileSize64(const QString &path)
{
    const QByteArray native = PathCodec::encode(path);
    if (native.isEmpty())
        return -1;
    // Only regular files are opened: a FIFO would block the open and a device could react to it.
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    qint64 size = -1;
    // The opened descriptor is checked again because the entry may have been replaced between stat
    // and open; a failing lseek also yields -1.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        size = qint64(::lseek(fd, 0, SEEK_END));
    ::close(fd);
    return size;
}

bool DeleteToRecycleBin(const QString &path)
{
    return Platform::moveToTrash(path);
}

void DeleteFilesByMask(const QString &folder, const QString &mask)
{
    const QString base = AddTrailingBackslash(folder);
    const quint32 everything =
        Platform::faHidden | Platform::faSysFile | Platform::faVolumeID | Platform::faDirectory;
    TSearchRec64 rec;
    for (int r = FindFirst64(base + mask, everything, rec); r == 0; r = FindNext64(rec)) {
        if (rec.Attr & Platform::faDirectory)
            continue;
        ::unlink(PathCodec::encode(base + rec.Name).constData());
    }
    FindClose64(rec);
}

QString CutAtNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QByteArray CutAtNull(const QByteArray &text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

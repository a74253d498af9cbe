/*
 * Turns file paths into indexes in a growing list of icons, so a row only needs to store one int.
 * GetIconIndex first looks in a cache keyed by the lower-cased extension. On a miss it calls the
 * lookup function and stores the result through addIcon, which also merges icons that share a
 * theme name. Picture 0 is the plain file icon; it is set by clear and never removed. desktopIcon,
 * the default lookup, reads .ico files as images and gives every other file a themed icon chosen
 * from its MIME type.
 */
#include "results/IconCache.h"

#include "platform/PathCodec.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace {

QIcon plainFileIcon()
{
    // Built once, on the first call, and shared by every cache afterwards.
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
    return icon;
}

} // namespace

TIconCachers::TIconCachers() : TIconCachers(&TIconCachers::desktopIcon) {}

TIconCachers::TIconCachers(Lookup lookup) : m_lookup(std::move(lookup))
{
    clear();
}

void TIconCachers::clear()
{
    // Any index handed out earlier now refers to no picture or to a different one, so callers must
    // drop the indexes they hold.
    m_icons = {plainFileIcon()};
    m_byExtension.clear();
    m_byName.clear();
}

QString TIconCachers::extensionOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // Examples: "/x/f.TXT" gives ".TXT"; "/a.b/file" gives nothing, because the dot comes before
    // the last slash; a name with no dot gives nothing, because -1 is never greater than slash.
    return dot > slash ? path.mid(dot) : QString();
}

QIcon TIconCachers::desktopIcon(const QString &path)
{
    static const QMimeDatabase db;
    // By name only: reading every file's content to type it would be far too slow for a list.
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Only .ico names without escaped bytes are read as images, scaled to 16×16. If the read
    // fails, the themed icon is used instead.
    if (extensionOf(path).compare(QLatin1String(".ico"), Qt::CaseInsensitive) == 0 &&
        !PathCodec::hasEscapedBytes(path)) {
        QImageReader reader(path);
        reader.setScaledSize(QSize(16, 16));
        const QImage image = reader.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    // Tries the MIME type's own icon, then its generic icon, then the plain file icon.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = plainFileIcon();
    return icon;
}

int TIconCachers::addIcon(const QIcon &icon)
{
    // A null icon is not stored, and the caller gets -1.
    if (icon.isNull())
        return -1;
    const QString name = icon.name();
    // An icon without a theme name, such as one made from an image, is always appended as a new
    // picture.
    if (!name.isEmpty()) {
        const auto it = m_byName.constFind(name);
        if (it != m_byName.constEnd())
            return *it;
    }
    m_icons.append(icon);
    const int index = int(m_icons.size()) - 1;
    if (!name.isEmpty())
        m_byName.insert(name, index);
    return index;
}

int TIconCachers::GetIconIndex(const QString &path)
{
    const QString ext = extensionOf(path);
    // These extensions skip the extension cache, so every call runs the lookup and may append a
    // new picture.
    if (perFileIconExts.contains(ext, Qt::CaseInsensitive))
        return addIcon(m_lookup(path));
    const QString key = ext.toLower();
    const auto it = m_byExtension.constFind(key);
    if (it != m_byExtension.constEnd())
        return *it;
    // A failed lookup is cached too, as -1, so that extension is not looked up again until clear.
    const int index = addIcon(m_lookup(path));
    m_byExtension.insert(key, index);
    return index;
}

QIcon TIconCachers::icon(int index) const
{
    // -1 and any other out-of-range index fall back to picture 0.
    if (index < 0 || index >= m_icons.size())
        return m_icons.first();
    return m_icons.at(index);
}

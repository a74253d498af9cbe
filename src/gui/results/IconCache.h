#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// File-type icons of the icon view, looked up lazily and cached per extension: every file of an
// extension shows the icon of the first such file looked up. Extensions in perFileIconExts
// (".exe", ".ico") get each file's own icon and are never cached. An index is a position in
// icons(); -1 means no icon could be found, and the view shows picture 0 then.
class TIconCachers
{
public:
    // The icon of one file; a null icon counts as a failed lookup.
    using Lookup = std::function<QIcon(const QString &path)>;

    TIconCachers();
    explicit TIconCachers(Lookup lookup);

    int GetIconIndex(const QString &path);
    // Picture `index`; picture 0 (a plain file icon) for -1 or an unknown index.
    QIcon icon(int index) const;
    int count() const { return int(m_icons.size()); }
    void clear();

    // The extension with its dot, from the last "." after the last separator; empty without one.
    static QString extensionOf(const QString &path);
    // The desktop's icon for the file's type, found by its name (the file is not read).
    static QIcon desktopIcon(const QString &path);

    QStringList perFileIconExts{QStringLiteral(".exe"), QStringLiteral(".ico")};

private:
    int addIcon(const QIcon &icon);

    Lookup m_lookup;
    QList<QIcon> m_icons; // picture 0 first
    QHash<QString, int> m_byExtension;
    // Themed icons already in the list, by name, so that types sharing an icon share a picture.
    QHash<QString, int> m_byName;
};

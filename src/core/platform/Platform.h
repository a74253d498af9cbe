#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <sys/types.h>

// Everything that touches the operating system directly lives behind this namespace.
namespace Platform {

inline constexpr QChar Separator = QLatin1Char('/');
inline constexpr char SeparatorChar = '/';

// File attributes in the described bit layout, mapped from Linux facts.
enum Attribute : quint32 {
    faReadOnly = 0x01,  // no write permission for the owner
    faHidden = 0x02,    // name starts with "."
    faSysFile = 0x04,   // not a regular file or folder, or a pseudo file system mount point
    faVolumeID = 0x08,  // never set here
    faDirectory = 0x10,
    faArchive = 0x20,   // every regular file
    faSymLink = 0x400,  // a symbolic link; never followed
    faAnyFile = 0x3F,
};

struct FileInfo
{
    bool exists = false;
    bool isDir = false;     // a real folder, not a link to one
    bool isRegular = false; // a real regular file, not a link to one
    qint64 size = 0;
    qint64 mtime = 0;       // seconds since the epoch
    quint32 dosTime = 0;    // packed DOS date-time in local time
    quint32 attr = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    quint64 nlink = 1;
};

// Attributes of an entry named `name` with the given lstat mode.
quint32 attributesFor(const char *name, mode_t mode, bool pseudoMountPoint);

// lstat of a path (links are not followed).
FileInfo statPath(const QString &path);
// DOS date-time of a Unix time, via the local time zone (years before 1980 clamp).
quint32 dosTimeFromUnix(qint64 seconds);

// Mount table facts, read from /proc/self/mountinfo (cached, refreshed on demand).
QString fileSystemTypeOf(const QString &path);
bool isPseudoFileSystemMountPoint(const QString &folder);
bool isPseudoFileSystemType(const QString &type);
bool isNetworkFileSystemType(const QString &type);
void refreshMountTable();

// A reader of one folder that never follows links; names come back as native bytes.
class DirReader
{
public:
    struct Entry
    {
        const char *name = nullptr; // valid until the next call
        FileInfo info;
    };
    explicit DirReader(const QString &folder);
    ~DirReader();
    DirReader(const DirReader &) = delete;
    DirReader &operator=(const DirReader &) = delete;
    bool isOpen() const { return m_dir != nullptr; }
    int error() const { return m_error; }
    // Next entry other than "." and ".."; false at the end or on a read error.
    bool next(Entry &entry);

private:
    void *m_dir = nullptr;
    int m_fd = -1;
    int m_error = 0;
    dev_t m_dev = 0;
};

// Moves a file to the user's freedesktop trash. Never deletes permanently; false with a reason
// when the file cannot be trashed.
bool moveToTrash(const QString &path, QString *error = nullptr);
// The trash folder ("…/Trash") that a file on the same device as the home folder goes to.
QString homeTrashFolder();

// Folders whose files the "Not reside in program && system folder" choice leaves out.
QStringList systemFolders();

// Per-user data folder ("…/Orrelwick/Mirrorcull/"), created when missing.
QString appDataFolder();
// Folder of the shipped data files, ending with a separator.
QString programFolder();

} // namespace Platform

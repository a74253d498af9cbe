#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The file-system steps of deleting, copying and moving marked files. Every path goes through
// PathCodec; a path that the codec cannot carry back to the same bytes, or that is not absolute, is
// never acted on.

enum class TPresence {
    Absent, // nothing of that name (the name or one of its folders is missing)
    File,   // an entry that is not a folder (links are not followed)
    Folder,
    Unknown, // cannot tell: no permission, I/O error, a relative path, or one that would reach a
             // different name
};

// The calls a test replaces to reach failures that a real temp folder cannot produce (a rename
// across file systems, a file that cannot be removed, a copy that comes out short). Each returns 0
// or an errno value.
struct TFileSystemHooks
{
    static int realRename(const QByteArray &from, const QByteArray &to, bool noReplace);
    static int realUnlink(const QByteArray &path);

    // The rename that moves a marked file to its destination.
    std::function<int(const QByteArray &from, const QByteArray &to, bool noReplace)> rename = realRename;
    // Removes a marked file permanently, or the source of a move across file systems.
    std::function<int(const QByteArray &path)> unlink = realUnlink;
    // Called with the finished copy still open, before its size is checked and it is put in place.
    std::function<void(int fd)> afterCopy;
};

namespace FileOps {

// Non-empty, free of NUL and round-trips through PathCodec unchanged.
bool isFaithfulPath(const QString &path);
TPresence presenceOf(const QString &path);
// A folder, following links (the destination a user typed may be a link to a folder).
bool isFolder(const QString &path);
// Two names of one file (same device and inode, links not followed).
bool sameFile(const QString &a, const QString &b);
// Two names of one folder; falls back to comparing the texts when either cannot be read.
bool sameFolder(const QString &a, const QString &b);
// A regular file (link not followed) of exactly `size` bytes that is not the file `other`.
bool isIntactCopy(const QString &path, qint64 size, const QString &other);

// Removes a file for good; never a folder. True when it is gone.
bool removeFile(const QString &path, const TFileSystemHooks &fs = {});

// Copies a regular file with its permission bits and times. The copy is written beside the
// destination under a temporary name, its size checked against the source, and only then put in
// place, so that a failed copy never leaves a partial file or spoils the file it was to replace.
// Without `replace` an existing destination makes it fail. With it, a folder, a read-only file or
// the source itself at the destination make it fail. `durable` flushes the copy to disk first.
bool copyFile(const QString &source, const QString &destination, bool replace, bool durable = false,
              const TFileSystemHooks &fs = {});

// Moves a file by renaming it; across file systems it copies (as copyFile, durable), and removes
// the source only once the copy is in place. A failed step leaves the source where it was.
// Destination rules as for copyFile.
bool moveFile(const QString &source, const QString &destination, bool replace,
              const TFileSystemHooks &fs = {});

} // namespace FileOps

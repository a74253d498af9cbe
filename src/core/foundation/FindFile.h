#pragma once

#include "platform/Platform.h"

#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <memory>

// One directory entry of a search started by FindFirst64. Move-only: the search handle owns the
// open folder.
struct TSearchRec64
{
    qint32 Time = 0;  // packed DOS date-time of the last write, local time
    qint64 Size = 0;  // full 64-bit size in bytes
    quint32 Attr = 0; // Platform::Attribute bits
    QString Name;     // entry name without folder, decoded through the path codec
    quint32 ExcludeAttr = 0;
    std::unique_ptr<Platform::DirReader> FindHandle; // null once the search is closed
    Platform::FileInfo FindData;
    QString FindMask; // the name part of the pattern the search matches against
};

// Returned by FindFirst64 / FindNext64 when no (further) entry matches.
inline constexpr int FindNoMoreFiles = ENOENT;

// pattern is folder + "/" + mask; "*" and "*.*" match every name. attr lists the hidden, system,
// volume and directory attributes to include; entries with any other of those are skipped.
// Returns 0 with rec filled, or a non-zero system error code after closing the search.
int FindFirst64(const QString &pattern, quint32 attr, TSearchRec64 &rec);
int FindNext64(TSearchRec64 &rec);
void FindClose64(TSearchRec64 &rec);

// Wildcard match of a file name against a mask the way the described system matches: "*" any run,
// "?" one character, case ignored, and a mask ending in ".*" also matches the name without any
// extension ("*.*" is everything).
bool MatchesFileMask(const QString &name, const QString &mask);

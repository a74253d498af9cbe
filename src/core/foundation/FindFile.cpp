/*
 * Implements directory search over Platform::DirReader. FindFirst64 opens the pattern's folder and
 * stores its mask and excluded attributes in the TSearchRec64. FindFirst64 and FindNext64 then
 * both advance through findMatching until an entry passes. The record owns the reader, and the
 * search closes itself when entries run out or a read fails, after which FindNext64 returns EBADF.
 */
#include "foundation/FindFile.h"

#include "platform/PathCodec.h"

namespace {

constexpr quint32 ExcludableAttributes =
    Platform::faHidden | Platform::faSysFile | Platform::faVolumeID | Platform::faDirectory;

bool matchFolded(QStringView name, QStringView mask)
{
    // Greedy wildcard match that backtracks only to the last "*": linear for the usual masks.
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        // For "a*c" against "abcbc", the "c" first matches at index 2. The leftover "bc" then
        // sends m back to just after the star, until the final "c" ends both strings.
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars can match nothing, so "ab*" accepts "ab".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// Advances to the next entry whose attributes and name pass; fills rec or closes the search.
int findMatching(TSearchRec64 &rec)
{
    Platform::DirReader *reader = rec.FindHandle.get();
    if (!reader)
        return EBADF;
    Platform::DirReader::Entry entry;
    while (reader->next(entry)) {
        // An entry is skipped if it has any excluded attribute bit, even when it also has a
        // requested one.
        if (entry.info.attr & rec.ExcludeAttr)
            continue;
        const QString name = PathCodec::decode(entry.name, qsizetype(qstrlen(entry.name)));
        if (!MatchesFileMask(name, rec.FindMask))
            continue;
        rec.FindData = entry.info;
        rec.Name = name;
        rec.Time = qint32(entry.info.dosTime);
        rec.Size = entry.info.size;
        rec.Attr = entry.info.attr;
        return 0;
    }
    // Exhaustion and a read error both close the search; a zero code from the reader becomes
    // FindNoMoreFiles.
    const int error = reader->error() ? reader->error() : FindNoMoreFiles;
    FindClose64(rec);
    return error;
}

} // namespace

bool MatchesFileMask(const QString &name, const QString &mask)
{
    // These two masks match before any case folding, including names without a dot.
    if (mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    const QString n = name.toCaseFolded();
    const QString m = mask.toCaseFolded();
    if (matchFolded(n, m))
        return true;
    // "readme.*" also matches "readme", by retrying the match with the trailing ".*" removed.
    return m.endsWith(QLatin1String(".*")) && matchFolded(n, QStringView(m).chopped(2));
}

int FindFirst64(const QString &pattern, quint32 attr, TSearchRec64 &rec)
{
    // Any search still open in rec is closed first, so a record can be reused.
    FindClose64(rec);
    const qsizetype slash = pattern.lastIndexOf(Platform::Separator);
    const QString folder = slash < 0 ? QString() : pattern.left(slash + 1);
    rec.FindMask = pattern.mid(slash + 1);
    // The requested bits are cleared from the four excludable ones. With attr faDirectory, hidden,
    // system and volume entries are still excluded; other bits in attr have no effect.
    rec.ExcludeAttr = ~attr & ExcludableAttributes;
    rec.FindHandle = std::make_unique<Platform::DirReader>(folder);
    if (!rec.FindHandle->isOpen()) {
        // ENOENT stands in when the reader fails to open without giving a code.
        const int error = rec.FindHandle->error() ? rec.FindHandle->error() : ENOENT;
        FindClose64(rec);
        return error;
    }
    return findMatching(rec);
}

int FindNext64(TSearchRec64 &rec)
{
    return findMatching(rec);
}

void FindClose64(TSearchRec64 &rec)
{
    rec.FindHandle.reset();
}

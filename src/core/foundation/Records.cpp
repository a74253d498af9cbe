/*
 * Session statistics and the global cancel flag. AddDeleted and AddMoved raise the session totals
 * and, when a lifetime counter is attached, its totals too; ResetListStats clears only the list
 * figures.
 */
#include "foundation/Records.h"

#include "fileops/Counter.h"
#include "foundation/DateTime.h"

std::atomic<bool> cancelFlag{false};

TInfo::TInfo()
{
    // Start and finish begin equal, so the elapsed time is zero until a scan sets them.
    SrcStartTime = SrcFinishTime = NowDateTime();
}

void TInfo::Changed()
{
    if (OnChange)
        OnChange(*this);
}

void TInfo::AddDeleted(qint32 count, qint64 bytes)
{
    DeletedFile += count;
    DeletedSpace += bytes;
    if (lifetimeCounter) {
        lifetimeCounter->AllSessionDeleted += count;
        lifetimeCounter->AllSessionDeletedFz += bytes;
    }
}

void TInfo::AddMoved(qint32 count, qint64 bytes)
{
    MovedFile += count;
    MovedSpace += bytes;
    if (lifetimeCounter) {
        lifetimeCounter->AllSessionMoved += count;
        lifetimeCounter->AllSessionMovedFz += bytes;
    }
}

void TInfo::ResetListStats()
{
    groupsShown = 0;
    listedFiles = 0;
    listedSize = 0;
    markedFiles = 0;
    markedSize = 0;
}

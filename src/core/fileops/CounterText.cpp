/*
 * Builds the five counter-window label texts by pairing each count with its size through
 * SizeToText. Session figures come from a TInfo, and lifetime figures from an optional TKCounter.
 */
#include "fileops/CounterText.h"

#include "fileops/Counter.h"
#include "foundation/Helpers.h"

namespace {

QString countAndSize(qint64 count, qint64 bytes)
{
    return QString::number(count) + QStringLiteral(" [") + SizeToText(bytes) + QLatin1Char(']');
}

} // namespace

TCounterTexts CounterLabelTexts(const TInfo &info, const TKCounter *lifetime)
{
    const TKCounter none;
    // A null lifetime binds to the local default-constructed counter, so the lifetime labels show
    // zero counts.
    const TKCounter &all = lifetime ? *lifetime : none;
    TCounterTexts t;
    t.deletedInfLbl = countAndSize(info.DeletedFile, info.DeletedSpace);
    t.movedInfLbl = countAndSize(info.MovedFile, info.MovedSpace);
    t.totalInfLbl = countAndSize(info.totalFiles, info.totalSize) + QStringLiteral(" in ") +
                    QString::number(info.totalGroups) + QStringLiteral(" groups");
    t.deletedInfAllLbl = countAndSize(all.AllSessionDeleted, all.AllSessionDeletedFz);
    t.movedInfAllLbl = countAndSize(all.AllSessionMoved, all.AllSessionMovedFz);
    return t;
}

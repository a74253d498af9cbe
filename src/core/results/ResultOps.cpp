/*
 * Whole-list operations on results: restriping, recounting, pruning single-row groups, the enable
 * checks, the mark counter text and the row heights. A group is a run of equal group numbers.
 * RestripeGroups and RecountList skip hidden rows, while PruneSingleFileGroups looks at every row.
 */
#include "results/ResultOps.h"

#include "foundation/Helpers.h"

#include <algorithm>

void RestripeGroups(TResultList &list)
{
    bool band = false;
    bool first = true;
    qint32 previous = 0;
    for (TNodeDataResult &row : list) {
        if (!row.shown)
            continue;
        // A separate first flag is needed because a real group number may equal the initial
        // previous value of 0.
        if (first || row.groupId != previous) {
            band = !band;
            previous = row.groupId;
            first = false;
        }
        row.colorBand = band;
    }
}

void RecountList(const TResultList &list, TInfo &info)
{
    info.ResetListStats();
    qint32 groups = 0, listedFiles = 0, markedFiles = 0;
    qint64 listedSize = 0, markedSize = 0;
    qint32 previous = 0;
    for (const TNodeDataResult &row : list) {
        if (!row.shown)
            continue;
        // groups == 0 acts as the first-row flag here.
        if (groups == 0 || row.groupId != previous) {
            ++groups;
            previous = row.groupId;
        }
        ++listedFiles;
        listedSize += row.size;
        if (row.checked) {
            ++markedFiles;
            markedSize += row.size;
        }
    }
    info.groupsShown = groups;
    info.listedFiles = listedFiles;
    info.listedSize = listedSize;
    info.markedFiles = markedFiles;
    info.markedSize = markedSize;
    info.totalGroups = info.SrcTotalGroup;
    info.totalSize = info.SrcResTotalSpace;
    info.totalFiles = info.SrcResTotalFile;
    info.Changed();
}

qsizetype PruneSingleFileGroups(TResultList &list, bool enabled)
{
    qsizetype removed = 0;
    if (enabled && !list.empty()) {
        // One compaction pass instead of erasing row by row, which would be quadratic.
        std::size_t out = 0;
        std::size_t runStart = 0;
        const std::size_t n = list.size();
        // i runs up to n so that the last run is closed at i == n.
        for (std::size_t i = 1; i <= n; ++i) {
            if (i < n && list[i].groupId == list[runStart].groupId)
                continue;
            // Runs of one row are dropped and the longer ones slide down to out in order; groups
            // 1, 2, 2, 3 leave 2, 2 and report 2 removed.
            if (i - runStart > 1) {
                for (std::size_t k = runStart; k < i; ++k) {
                    if (out != k)
                        list[out] = std::move(list[k]);
                    ++out;
                }
            }
            runStart = i;
        }
        removed = qsizetype(n - out);
        list.erase(list.begin() + std::ptrdiff_t(out), list.end());
    }
    // Restriping happens even when pruning is disabled.
    RestripeGroups(list);
    return removed;
}

bool deleteCheckEnable(const TResultList &list, TInfo &info)
{
    RecountList(list, info);
    return info.markedFiles > 0;
}

bool checkEnable(const TResultList &list)
{
    return !list.empty();
}

QString MarkCounterText(const TInfo &info)
{
    return QString::number(info.markedFiles) + QStringLiteral(" [") + SizeToText(info.markedSize) +
           QStringLiteral("] marked  |  ") + QString::number(info.listedFiles) + QStringLiteral(" [") +
           SizeToText(info.listedSize) + QStringLiteral("] ") + QString::number(info.groupsShown) +
           QStringLiteral(" groups");
}

TRowHeights RowHeightsFor(int textHeight, int viewMode)
{
    int h = textHeight + 2;
    // Any h below 18 jumps to 20: a text height of 15 gives 20, while 16 gives 18.
    if (h < 18)
        h = 20;
    TRowHeights out{h, h};
    // The header keeps h; icon mode raises rows to at least 22, and thumbnail mode to at least 75.
    if (viewMode == 1)
        out.row = std::max(h, 22);
    else if (viewMode == 2)
        out.row = std::max(h, 75);
    return out;
}

/*
 * Builds the plain-text search info report and the figures behind it. makeSearchInfo stores the
 * search times into the TInfo and writes the scan figures already held there and the enabled
 * options. It then calls GetListInfo, which recounts files, groups, wasted space and the smallest
 * and biggest sizes from the result rows and writes them back into the same TInfo. SaveSearchInfo
 * writes a finished report line by line into a file that is replaced atomically.
 */
#include "persistence/SearchInfo.h"

#include "foundation/DateTime.h"
#include "foundation/Helpers.h"
#include "foundation/Writers.h"
#include "persistence/AtomicSave.h"
#include "results/ResultText.h"

#include <QStringList>
#include <cmath>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString twoDigits(qint64 n)
{
    // Pads to two digits with a leading zero: 5 gives "05".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString SessionDateTimeText(double days, const QLocale &locale)
{
    const QDateTime when = QtFromDateTime(days);
    const TDosDateFormatter formats(locale);
    return locale.toString(when.date(), formats.dateFormat()) + u' ' +
           locale.toString(when.time(), formats.timeFormat());
}

QString ElapsedTimeText(double start, double finish)
{
    const double span = finish - start;
    // Only the fraction of a day is kept, with its sign dropped: a span of 1.5 days gives 0.5,
    // 43200000 ms and "12:00:00".
    const double fraction = std::fabs(span - std::trunc(span));
    qint64 ms = std::llround(fraction * 86400000.0);
    // A fraction that rounds up to a whole day, such as 0.9999999999, would give 86400000 ms; the
    // modulo turns that into 0, so the text is "00:00:00" rather than "24:00:00".
    ms %= 86400000;
    const qint64 seconds = ms / 1000;
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
}

qint64 AverageSize(qint64 total, qint64 count)
{
    if (count <= 0)
        return 0;
    // Integer halves: a double would lose the low bits of totals past 2^53.
    const qint64 quotient = total / count;
    const qint64 remainder = total % count;
    // Rounds half away from zero by comparing the remainder with the distance to the next
    // multiple. For 7 ÷ 2 the quotient is 3 with remainder 1, and 1 ≥ 1, so the result is 4. For 5
    // ÷ 3 the quotient is 1 with remainder 2, and 2 ≥ 1, so the result is 2.
    if (remainder >= 0)
        return remainder >= count - remainder ? quotient + 1 : quotient;
    // In C++ a negative total leaves a negative remainder. For −7 ÷ 2 the quotient is −3 with
    // remainder −1, and 1 ≥ 1, so the result is −4.
    return -remainder >= count + remainder ? quotient - 1 : quotient;
}

QString GetListInfo(const TResultList &list, TInfo &searchInfo)
{
    qint32 files = 0, groups = 0;
    qint64 total = 0, wasted = 0, biggest = 0;
    // Smallest starts from the first row so that it is not stuck at 0; an empty list reports 0.
    qint64 smallest = list.empty() ? 0 : list.front().size;
    qint64 previousGroup = -1;
    for (const TNodeDataResult &row : list) {
        // Groups are counted as runs of equal group numbers in list order, so the rows of one
        // group must be adjacent. Each row after the first of its run counts as wasted space.
        // Sizes 10, 10 and 5 in groups 1, 1 and 2 give 2 groups and 10 bytes wasted.
        if (row.groupId == previousGroup) {
            wasted += row.size;
        } else {
            ++groups;
            previousGroup = row.groupId;
        }
        ++files;
        total += row.size;
        if (row.size < smallest)
            smallest = row.size;
        if (row.size > biggest)
            biggest = row.size;
    }
    searchInfo.SrcResTotalFile = files;
    searchInfo.SrcTotalGroup = groups;
    searchInfo.SrcResTotalSpace = total;
    searchInfo.SrcResWastedSpace = wasted;
    searchInfo.SrcResSmallesFileSize = smallest;
    searchInfo.SrcResBiggestFileSize = biggest;

    QString text = QStringLiteral("Total files : ") + QString::number(files) + kLineEnd +
                   QStringLiteral("Total group : ") + QString::number(groups) + kLineEnd +
                   QStringLiteral("Total file size : ") + SizeToText(total) + kLineEnd +
                   QStringLiteral("Total wasted space : ") + SizeToText(wasted) + kLineEnd +
                   QStringLiteral("Smallest file size: ") + SizeToText(smallest) + kLineEnd +
                   QStringLiteral("Biggest file size: ") + SizeToText(biggest) + kLineEnd;
    // The average line is the last one and carries no line end.
    if (files > 0)
        text += QStringLiteral("Average file size : ") + SizeToText(AverageSize(total, files));
    else
        text += QStringLiteral("Average file size : 0 Byte");
    return text;
}

QString makeSearchInfo(const TSearchCriteria &searchCriteria, TInfo &searchInfo, const TResultList &list,
                       double searchStartTime, double searchFinishTime, const QLocale &locale)
{
    searchInfo.SrcStartTime = searchStartTime;
    searchInfo.SrcFinishTime = searchFinishTime;
    // The scan figures are whatever searchInfo holds from the scan; only the result figures are
    // recomputed here.
    const qint64 scannedFiles = searchInfo.SrcTotalFile;
    const qint64 scannedBytes = searchInfo.SrcTotalSpace;

    QString text = QStringLiteral("Start time : ") + SessionDateTimeText(searchStartTime, locale) + kLineEnd +
                   QStringLiteral("Finish : ") + SessionDateTimeText(searchFinishTime, locale) + kLineEnd +
                   QStringLiteral("Elapsed time : ") + ElapsedTimeText(searchStartTime, searchFinishTime) +
                   kLineEnd + QStringLiteral("File scanned : ") + QString::number(scannedFiles) + kLineEnd +
                   QStringLiteral("Total file size : ") + SizeToText(scannedBytes) + kLineEnd;
    // AverageSize returns 0 when nothing was scanned.
    text += QStringLiteral("Average file size : ") + SizeToText(AverageSize(scannedBytes, scannedFiles)) +
            kLineEnd + kLineEnd;

    text += QStringLiteral("Parameter =>") + kLineEnd + QStringLiteral("Additional Options =>") + kLineEnd;
    const std::pair<bool, const char *> options[] = {
        {searchCriteria.isCompareFilename, "Compare File Name"},
        {searchCriteria.isCompareFileDate, "Compare File Date"},
        {searchCriteria.isExcludeSysFolder, "Exclude Windows and Program Folder"},
        {searchCriteria.isSkipZeroFile, "Skip Zero Size File"},
        {searchCriteria.isSavenShut, "Save and Shutdown"},
    };
    // Only enabled options get a line; with none enabled, the block has just its heading.
    for (const auto &[on, label] : options) {
        if (on)
            text += QLatin1String(label) + kLineEnd;
    }
    text += kLineEnd;
    text += QStringLiteral("Result =>") + kLineEnd + GetListInfo(list, searchInfo);
    return text;
}

void SaveSearchInfo(const QString &fileName, const QString &report)
{
    // An empty memo has no lines at all, not one empty line.
    const QStringList lines = report.isEmpty() ? QStringList() : report.split(kLineEnd);
    // Each line is written with its own "\r\n", so a report without a final line end, as
    // makeSearchInfo returns it, still ends in one. A report that already ends in "\r\n" splits
    // into a last empty element and gains a blank line.
    SaveFileAtomically(fileName, [&](QIODevice &device) {
        WriteWideText(device, QString(QChar(QChar::ByteOrderMark)));
        for (const QString &line : lines)
            WriteWideText(device, line + kLineEnd);
    });
}

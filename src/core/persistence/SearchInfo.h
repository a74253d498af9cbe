#pragma once

#include "foundation/Records.h"

#include <QLocale>
#include <QString>

// A session date-time (day number) as the reports write it: the locale's short date, a blank and
// its long time.
QString SessionDateTimeText(double days, const QLocale &locale = QLocale());
// finish − start as "hh:nn:ss"; past 24 hours the hours wrap, as the day part is not shown.
QString ElapsedTimeText(double start, double finish);
// total ÷ count rounded to the nearest integer (halves away from zero); 0 when count is 0.
qint64 AverageSize(qint64 total, qint64 count);

// Recomputes the result figures of searchInfo from every row of the list (shown or hidden) and
// returns the "Result =>" part of the report. Lines end in "\r\n" except the last.
QString GetListInfo(const TResultList &list, TInfo &searchInfo);

// The search info report of a finished search. Copies the search's start and finish into
// searchInfo, refreshes the result figures through GetListInfo and returns the whole text.
QString makeSearchInfo(const TSearchCriteria &searchCriteria, TInfo &searchInfo, const TResultList &list,
                       double searchStartTime, double searchFinishTime, const QLocale &locale = QLocale());

// Writes the report's lines as UTF-16 little-endian with a byte-order mark, each line followed
// by "\r\n", replacing the file atomically. Raises TKError as SaveFileAtomically does.
void SaveSearchInfo(const QString &fileName, const QString &report);

#pragma once

#include "foundation/Records.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

// The session a finished command-line search leaves for the desktop program: the criteria with
// the search marked finished, the folders and type masks as the search inputs, the scan totals
// of `scanned` with the result figures and times of the search report, and the rows.
// False, after saying why on `err`, when the file cannot be written.
bool SaveSearchSession(const QString &fileName, const TSearchCriteria &criteria, const QStringList &folders,
                       const QString &masks, const TInfo &scanned, const TResultList &results,
                       double startTime, double finishTime, QIODevice &err);

/*
 * Builds a session from a command-line search's inputs, totals and rows, then writes it through
 * CliSession::save under the search command's name.
 */
#include "SearchSession.h"

#include "CliSession.h"
#include "persistence/SearchInfo.h"
#include "persistence/SessionFile.h"

bool SaveSearchSession(const QString &fileName, const TSearchCriteria &criteria, const QStringList &folders,
                       const QString &masks, const TInfo &scanned, const TResultList &results,
                       double startTime, double finishTime, QIODevice &err)
{
    TSession session;
    session.searchCriteria = criteria;
    session.searchCriteria.isSearchFinish = true;
    session.inputs.folders = folders;
    // A mask string such as "*.JPG;*.PNG;" becomes the list *.JPG and *.PNG; an empty mask means
    // all files.
    session.inputs.fileTypes = masks.split(u';', Qt::SkipEmptyParts);
    session.inputs.searchAllFile = masks.isEmpty();
    session.results = results;
    // The scan totals are atomics in TInfo and are read once here; makeSearchInfo then adds the
    // result figures and the times.
    session.searchInfo.SrcTotalFile = scanned.SrcTotalFile.load();
    session.searchInfo.SrcTotalSpace = scanned.SrcTotalSpace.load();
    makeSearchInfo(session.searchCriteria, session.searchInfo, session.results, startTime, finishTime);
    return CliSession::save(fileName, session, err, QStringLiteral("search"));
}

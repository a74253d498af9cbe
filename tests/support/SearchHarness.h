/*
 * Bundles criteria, info, lists, results and an observer into a search context, adds folders as
 * search entries and runs the search headless, then regroups the rows by group id. Member order
 * carries the wiring: the observer and context take references to members declared above them.
 */
#pragma once

#include "RecordingObserver.h"
#include "engine/SearchContext.h"
#include "engine/ThreadExecutor.h"

#include <QStringList>

// One search over given folders with everything it needs, run headless.
struct SearchHarness
{
    TSearchCriteria criteria;
    TInfo info;
    TSearchLists lists;
    TResultList results;
    // Members are built in declaration order, so results must come before the observer and all
    // four before ctx.
    RecordingObserver observer{results};
    TSearchContext ctx{criteria, info, lists, observer};

    explicit SearchHarness(const QStringList &folders = {})
    {
        for (const QString &f : folders)
            addFolder(f);
    }
    void addFolder(const QString &folder, const QString &masks = QString())
    {
        TNodeDataSearch e;
        e.folder = folder;
        e.masks = masks;
        // An entry with no masks is taken as covering every file type.
        e.allTypes = masks.isEmpty();
        ctx.entries.push_back(e);
    }
    bool run()
    {
        // The shared cancel flag is cleared before the run and again after it, so an abort in one
        // test cannot stop the next one.
        cancelFlag.store(false);
        const bool ok = RunSearchHeadless(ctx, results);
        cancelFlag.store(false);
        return ok;
    }
    // Groups as lists of paths, in result order.
    QList<QStringList> groups() const
    {
        QList<QStringList> out;
        // A new list starts whenever the id differs from the row before, so non-adjacent rows of
        // one id split: ids 4,4,7,4 give three lists of two, one and one paths.
        qint32 last = -1;
        for (const TNodeDataResult &r : results) {
            if (r.groupId != last) {
                out.append(QStringList());
                last = r.groupId;
            }
            out.last() << r.path;
        }
        return out;
    }
};

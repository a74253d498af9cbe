#pragma once

#include "foundation/Records.h"

#include <QString>
#include <vector>

// The engine talks to its owner only through this interface, one method per message of a search
// run. "Sent" methods are called on the engine's threads and must not return before the owner has
// handled them (the GUI uses blocking queued calls); "posted" ones must not block (the GUI queues
// them). Implementations must be callable from any thread.
class TSearchObserver
{
public:
    virtual ~TSearchObserver() = default;

    // 1025, posted by the phase routines: total items and items done.
    virtual void updateProgressMsg(qint64 total, qint64 done) { (void)total, (void)done; }
    // 1026, posted by the executor when a content search has its candidate groups: the owner now
    // runs the content check (TContentCheck) on its own thread and then ends the search.
    virtual void WMCHECKCONTENT() {}
    // 1030, sent before the scan.
    virtual void WMBEGINFILESEARCH() {}
    // 1031, sent when the search ends without a content check (cancelled, or attribute search done).
    virtual void WMENDSEARCH() {}
    // 1032, sent before each phase; firstPhase is true for the first phase of a pipeline.
    virtual void WMSHOWPROCESSFORM(bool firstPhase, const QString &title) { (void)firstPhase, (void)title; }
    // 1033, sent after each phase.
    virtual void WMCLOSEPROCESSFORM() {}
    // 1034..1036, sent around the building of the candidate groups.
    virtual void WMVSTCLEAR() {}
    virtual void WMVSTBEGINUPDATE() {}
    virtual void WMVSTENDUPDATE() {}
    // 1037/1038, sent around the attribute comparison. On 1038 the owner prunes single-row groups
    // (whatever deleteIfNoPair says) and refreshes its actions.
    virtual void WMCONTENTVSTBEGINUPDATE() {}
    virtual void WMCONTENTVSTENDUPDATE() {}

    // Synchronised with the owner: scan progress (folder being scanned, files found so far).
    virtual void scanProgress(const QString &folder, qint64 found) { (void)folder, (void)found; }
    // Synchronised with the owner: result rows of the attribute comparison, to append in order.
    virtual void appendResultRows(std::vector<TNodeDataResult> &rows) = 0;

    // Content check handlers. The pair handler may be called from comparison workers.
    virtual void overallProgress(int percent) { (void)percent; }
    virtual void pairProgress(int percent, const QString &file1, const QString &file2, bool newPair,
                              qint64 size)
    {
        (void)percent, (void)file1, (void)file2, (void)newPair, (void)size;
    }
    virtual void beforeFinish() {}
    virtual void finish() {}
    // Called by the content check between steps on the owner's thread: the GUI processes its events.
    virtual void processMessages() {}
};

// An observer for owners without an event loop: result rows go straight into a list that nobody
// else reads while the run lasts.
class TCollectingObserver : public TSearchObserver
{
public:
    explicit TCollectingObserver(TResultList &results) : m_results(results) {}
    void appendResultRows(std::vector<TNodeDataResult> &rows) override
    {
        for (TNodeDataResult &row : rows)
            m_results.push_back(std::move(row));
    }

private:
    TResultList &m_results;
};

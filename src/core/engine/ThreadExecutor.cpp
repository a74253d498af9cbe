/*
 * Runs one search: Resume starts Execute on the executor thread, which scans the entry folders
 * into the scan list and then runs either the three grouping phases of a content search or the
 * single attribute comparison. Each phase runs on a TThreadProcessor thread that is joined before
 * the next message is sent, so phases never overlap and observer messages keep their order.
 * Cancellation is checked after the scan and between content phases, and every way out sends
 * WMENDSEARCH except the one that posts WMCHECKCONTENT. RunSearchHeadless chains a run with the
 * content check and pruning.
 */
#include "engine/ThreadExecutor.h"

#include "engine/ContentCheck.h"
#include "engine/FileScan.h"
#include "engine/Grouping.h"
#include "results/ResultOps.h"

void TThreadProcessor::Resume()
{
    try {
        m_thread = std::thread([this] { execute(); });
    } catch (const std::system_error &) {
        // Without a thread the phase runs here, so WaitFor then finds nothing joinable and returns
        // at once.
        execute();
    }
}

void TThreadProcessor::WaitFor()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TThreadProcessor::execute()
{
    // A failing phase ends early; the run goes on as after a normal end so the owner always gets
    // its end messages.
    try {
        // Nothing may escape, since an exception leaving a std::thread function calls
        // std::terminate.
        m_phase(m_ctx);
    } catch (...) {
    }
}

void TThreadExecutor::runPhase(const TThreadProcessor::Phase &phase)
{
    TThreadProcessor processor(phase, m_ctx);
    processor.Resume();
    processor.WaitFor();
}

bool TThreadExecutor::Resume()
{
    try {
        m_thread = std::thread([this] { Execute(); });
        return true;
    } catch (const std::system_error &) {
        // Raising the flag makes the run count as cancelled, and RunSearchHeadless returns false
        // without waiting.
        cancelFlag.store(true);
        m_ctx.observer.WMENDSEARCH();
        return false;
    }
}

void TThreadExecutor::WaitFor()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TThreadExecutor::Execute()
{
    TSearchObserver &obs = m_ctx.observer;
    // Reset on each run so contentCheckPosted reflects only this run.
    m_contentCheckPosted = false;

    // Scan stage.
    {
        TzFileScanW scanner(m_ctx.criteria, m_ctx.info);
        for (const TNodeDataSearch &e : m_ctx.entries)
            scanner.Paths << e.folder;
        // Every entry contributes its folder, but only the first entry's masks and flags reach the
        // scanner.
        if (!m_ctx.entries.empty())
            scanner.firstEntry = m_ctx.entries.front();
        scanner.exclusions = m_ctx.exclusions;
        scanner.resultList = &m_ctx.lists.scanList;
        scanner.folderList = &m_ctx.lists.folders;
        scanner.UpdateInterval = 500;
        // Capturing obs by reference holds because the scanner is waited on before this block
        // ends.
        scanner.OnUpdateProgress = [&obs](qint64 count, const QString &folder) { obs.scanProgress(folder, count); };
        obs.WMBEGINFILESEARCH();
        scanner.Start();
        scanner.Wait();
        if (isCancelled()) {
            obs.WMENDSEARCH();
            return;
        }
    }

    if (m_ctx.criteria.isCompareFileContent) {
        // Sends WMENDSEARCH itself, so each early return ends the run with a single end message.
        auto stopped = [&] {
            if (!isCancelled())
                return false;
            obs.WMENDSEARCH();
            return true;
        };
        obs.WMSHOWPROCESSFORM(true, QStringLiteral("(1/4) Sorting"));
        runPhase(phaseSortBySize);
        obs.WMCLOSEPROCESSFORM();
        if (stopped())
            return;
        obs.WMSHOWPROCESSFORM(false, QStringLiteral("(2/4) Collecting Data"));
        runPhase(phaseCollectCrc);
        obs.WMCLOSEPROCESSFORM();
        if (stopped())
            return;
        obs.WMSHOWPROCESSFORM(false, QStringLiteral("(3/4) Sorting"));
        obs.WMVSTCLEAR();
        obs.WMVSTBEGINUPDATE();
        runPhase(phaseBuildCandidates);
        obs.WMCLOSEPROCESSFORM();
        // The update bracket is closed even after a cancelled phase, before stopped() sends
        // WMENDSEARCH.
        obs.WMVSTENDUPDATE();
        if (stopped())
            return;
        m_contentCheckPosted = true;
        obs.WMCHECKCONTENT();
        return;
    }

    // The attribute path has no cancellation check and always ends with WMENDSEARCH.
    obs.WMSHOWPROCESSFORM(true, QStringLiteral("(1/1) Comparing"));
    obs.WMCONTENTVSTBEGINUPDATE();
    runPhase(phaseCompareAttributes);
    obs.WMCLOSEPROCESSFORM();
    obs.WMCONTENTVSTENDUPDATE();
    obs.WMENDSEARCH();
}

bool RunSearchHeadless(TSearchContext &ctx, TResultList &results)
{
    TThreadExecutor executor(ctx);
    if (!executor.Resume())
        return false;
    executor.WaitFor();
    // The attribute comparison has already appended its rows; single-file groups are pruned
    // whatever deleteIfNoPair says, as the GUI does on 1038.
    if (!executor.contentCheckPosted()) {
        PruneSingleFileGroups(results, true);
        return !isCancelled();
    }
    TContentCheck check(ctx, results);
    const bool completed = check.run();
    // Here pruning follows deleteIfNoPair, and the return value is the check's completion alone.
    PruneSingleFileGroups(results, ctx.options.deleteIfNoPair);
    return completed;
}

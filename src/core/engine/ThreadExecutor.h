#pragma once

#include "engine/SearchContext.h"

#include <functional>
#include <thread>

// Runs one phase routine on a thread of its own; the executor waits for it.
class TThreadProcessor
{
public:
    using Phase = std::function<void(TSearchContext &)>;
    TThreadProcessor(Phase phase, TSearchContext &ctx) : m_phase(std::move(phase)), m_ctx(ctx) {}
    ~TThreadProcessor() { WaitFor(); }
    TThreadProcessor(const TThreadProcessor &) = delete;
    TThreadProcessor &operator=(const TThreadProcessor &) = delete;

    // Starts the phase; without a thread it runs on the caller's.
    void Resume();
    void WaitFor();

private:
    void execute();
    Phase m_phase;
    TSearchContext &m_ctx;
    std::thread m_thread;
};

// Drives one search run: the scan, then the grouping phases. It reports only through the observer;
// a run ends with exactly one of WMCHECKCONTENT (a content search whose candidate groups are ready)
// or WMENDSEARCH.
class TThreadExecutor
{
public:
    explicit TThreadExecutor(TSearchContext &ctx) : m_ctx(ctx) {}
    ~TThreadExecutor() { WaitFor(); }
    TThreadExecutor(const TThreadExecutor &) = delete;
    TThreadExecutor &operator=(const TThreadExecutor &) = delete;

    // Starts the run on the executor thread. Returns false when no thread could be started; the
    // run has then ended as cancelled (WMENDSEARCH was sent on the caller's thread).
    bool Resume();
    // Blocks until the executor thread has ended. Never call it from an observer method.
    void WaitFor();
    // The run itself, on the calling thread.
    void Execute();
    // Whether the run ended by handing over to the content check.
    bool contentCheckPosted() const { return m_contentCheckPosted; }

private:
    void runPhase(const TThreadProcessor::Phase &phase);
    TSearchContext &m_ctx;
    std::thread m_thread;
    bool m_contentCheckPosted = false;
};

// Runs a whole search on the calling thread and its workers, content check and pruning included,
// for owners without an event loop (the command line, tests). The observer must append the rows it is
// handed to `results` (TCollectingObserver does). False when it was cancelled.
bool RunSearchHeadless(TSearchContext &ctx, TResultList &results);

#pragma once

#include "engine/SearchContext.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TContentCheck;

// A small fixed set of threads that work through the slots of one round of block comparisons.
class TMCmpThread
{
public:
    explicit TMCmpThread(int wanted);
    ~TMCmpThread();
    TMCmpThread(const TMCmpThread &) = delete;
    TMCmpThread &operator=(const TMCmpThread &) = delete;
    int threadCount() const { return int(m_threads.size()); }
    // Runs fn(slot) for every slot in [0, slots) and returns when all are done.
    void runRound(int slots, const std::function<void(int)> &fn);

private:
    void loop();
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)> *m_fn = nullptr;
    int m_slots = 0;
    int m_next = 0;
    int m_finished = 0;
    quint64 m_round = 0;
    bool m_stop = false;
};

// Proves one pair of large files equal in rounds of `CthreadCount` blocks of 50000 bytes. The blocks
// of a round are compared by the few threads of TMCmpThread, each with one pair of block buffers, so
// the memory in use stays far below 2 x 50000 x CthreadCount bytes.
class TMCmpThreads
{
public:
    static constexpr qint64 BlockSize = 50000;
    TMCmpThreads(TContentCheck &check, const QString &path1, const QString &path2);
    bool Compare();

private:
    TContentCheck &m_check;
    QString m_path1;
    QString m_path2;
};

// Proves every candidate group byte by byte and appends the proven groups to the results list.
// run() is called on the owner's thread; comparisons run on worker threads while the owner's events
// keep being processed through the observer, and rows are appended in candidate order.
class TContentCheck
{
public:
    TContentCheck(TSearchContext &ctx, TResultList &results);
    ~TContentCheck();

    // False when the check was aborted; the rows appended so far stay.
    bool run();
    // True when both files exist and have the same content.
    bool CompareFiles(const QString &path1, const QString &path2);
    // The "Skip" action: ends the current large pair with the assumed result.
    void Skip(bool assumeSame);

    std::atomic<bool> skipFlag{false};
    std::atomic<bool> skipAssumeSame{false};

private:
    friend class TMCmpThreads;
    struct Buffers;
    bool compareFiles(const QString &path1, const QString &path2, Buffers &buffers);
    void proveGroup(std::size_t index, Buffers &buffers);
    int slotCount() const;
    TMCmpThread &blockWorkers();

    TSearchContext &m_ctx;
    TResultList &m_results;
    std::mutex m_poolMutex; // one large pair at a time keeps the memory bound
    std::unique_ptr<TMCmpThread> m_blockWorkers;

    struct GroupResult;
    std::vector<GroupResult> *m_groups = nullptr;
    std::mutex m_readyMutex;
    std::condition_variable m_ready;
};

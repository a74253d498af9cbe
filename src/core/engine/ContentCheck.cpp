#include "engine/ContentCheck.h"

#include "engine/FileReader.h"
#include "engine/Grouping.h"
#include "foundation/Helpers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// Small files are compared in chunks of this size rather than in two buffers of the whole
// threshold, so several comparisons can run side by side within the same memory.
constexpr qint64 kChunk = 64 * 1024;

thread_local bool t_ownerThread = false;

int percentOf(qint64 done, qint64 total)
{
    return total > 0 ? int(std::lround(double(done) / double(total) * 100.0)) : 100;
}

} // namespace

// ---- TMCmpThread -------------------------------------------------------------------------------

TMCmpThread::TMCmpThread(int wanted)
{
    for (int i = 0; i < wanted; ++i) {
        try {
            m_threads.emplace_back([this] { loop(); });
        } catch (const std::system_error &) {
            break; // fewer threads, never a failed run
        }
    }
}

TMCmpThread::~TMCmpThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void TMCmpThread::loop()
{
    quint64 seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
        if (m_stop)
            return;
        seen = m_round;
        while (m_next < m_slots) {
            const int slot = m_next++;
            const auto *fn = m_fn;
            lock.unlock();
            (*fn)(slot);
            lock.lock();
            if (++m_finished == m_slots)
                m_done.notify_all();
        }
    }
}

void TMCmpThread::runRound(int slots, const std::function<void(int)> &fn)
{
    if (m_threads.empty()) {
        for (int i = 0; i < slots; ++i)
            fn(i);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_fn = &fn;
    m_slots = slots;
    m_next = 0;
    m_finished = 0;
    ++m_round;
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_finished == m_slots; });
    m_fn = nullptr;
}

// ---- TMCmpThreads ------------------------------------------------------------------------------

TMCmpThreads::TMCmpThreads(TContentCheck &check, const QString &path1, const QString &path2)
    : m_check(check), m_path1(path1), m_path2(path2)
{
}

bool TMCmpThreads::Compare()
{
    TReadOnlyFile f1(m_path1);
    TReadOnlyFile f2(m_path2);
    if (!f1.isOpen() || !f2.isOpen())
        return false;
    TSearchObserver &observer = m_check.m_ctx.observer;
    qint64 remaining = f1.size();
    const qint64 total = f2.size();
    const int slotsMax = m_check.slotCount();
    std::vector<char> slotEqual(size_t(slotsMax), 1);
    TMCmpThread &workers = m_check.blockWorkers();
    bool equal = true;
    bool interrupted = false;
    qint64 offset = 0;
    while (remaining > 0 && equal) {
        if (isCancelled()) {
            equal = false;
            interrupted = true;
            break;
        }
        if (m_check.skipFlag.load()) {
            equal = m_check.skipAssumeSame.load();
            interrupted = true;
            break;
        }
        observer.pairProgress(percentOf(total - remaining, total), m_path1, m_path2, false, total);
        if (t_ownerThread)
            observer.processMessages();
        const int slots = int(qMin<qint64>(slotsMax, (remaining + BlockSize - 1) / BlockSize));
        const qint64 roundOffset = offset;
        const qint64 roundLeft = remaining;
        workers.runRound(slots, [&](int slot) {
            // Each worker thread compares one block at a time in its own pair of buffers, so a round
            // of N blocks needs only as many buffers as there are threads.
            thread_local std::unique_ptr<char[]> a(new char[BlockSize]);
            thread_local std::unique_ptr<char[]> b(new char[BlockSize]);
            const qint64 off = roundOffset + qint64(slot) * BlockSize;
            const qint64 len = qMin(BlockSize, roundLeft - qint64(slot) * BlockSize);
            slotEqual[size_t(slot)] = f1.readAt(a.get(), len, off) && f2.readAt(b.get(), len, off)
                && std::memcmp(a.get(), b.get(), size_t(len)) == 0;
        });
        for (int s = 0; s < slots; ++s)
            equal = equal && slotEqual[size_t(s)];
        const qint64 roundBytes = qMin(remaining, qint64(slots) * BlockSize);
        remaining -= roundBytes;
        offset += roundBytes;
    }
    if (!interrupted)
        observer.pairProgress(100, m_path1, m_path2, false, total);
    return equal;
}

// ---- TContentCheck -----------------------------------------------------------------------------

struct TContentCheck::Buffers
{
    std::unique_ptr<char[]> a{new char[kChunk]};
    std::unique_ptr<char[]> b{new char[kChunk]};
};

struct TContentCheck::GroupResult
{
    std::vector<std::vector<TNodeDataCandidate>> classes;
    std::atomic<bool> done{false};
};

TContentCheck::TContentCheck(TSearchContext &ctx, TResultList &results) : m_ctx(ctx), m_results(results) {}

TContentCheck::~TContentCheck() = default;

int TContentCheck::slotCount() const
{
    return qMax(1, m_ctx.options.CthreadCount);
}

TMCmpThread &TContentCheck::blockWorkers()
{
    // Created on the first large pair, under the pool lock held by the caller.
    if (!m_blockWorkers)
        m_blockWorkers = std::make_unique<TMCmpThread>(qMin(slotCount(), 4));
    return *m_blockWorkers;
}

void TContentCheck::Skip(bool assumeSame)
{
    skipAssumeSame.store(assumeSame);
    skipFlag.store(true);
}

bool TContentCheck::CompareFiles(const QString &path1, const QString &path2)
{
    Buffers buffers;
    return compareFiles(path1, path2, buffers);
}

bool TContentCheck::compareFiles(const QString &path1, const QString &path2, Buffers &buffers)
{
    TSearchObserver &observer = m_ctx.observer;
    TReadOnlyFile f1(path1);
    TReadOnlyFile f2(path2);
    if (!f1.isOpen() || !f2.isOpen())
        return false;
    const qint64 size = f2.size();
    observer.pairProgress(0, path1, path2, true, size);
    if (t_ownerThread)
        observer.processMessages();
    if (f1.size() != size)
        return false;
    if (size == 0) {
        observer.pairProgress(100, path1, path2, true, 0);
        return true;
    }
    if (size > m_ctx.options.minFileSizeToMultithreading) {
        f1.close();
        f2.close();
        std::lock_guard lock(m_poolMutex);
        skipFlag.store(false);
        TMCmpThreads pool(*this, path1, path2);
        return pool.Compare();
    }
    // Skipping is only offered for pairs at least this big; smaller pairs never see the flag, so
    // a skip meant for a large pair cannot end a small one running beside it.
    const bool skippable = m_ctx.options.allowSkip && size >= m_ctx.options.minFileSizeToSkip;
    if (skippable)
        skipFlag.store(false);
    f1.adviseSequential();
    f2.adviseSequential();
    for (qint64 off = 0; off < size; off += kChunk) {
        if (isCancelled())
            return false;
        if (skippable && skipFlag.load())
            return skipAssumeSame.load();
        const qint64 len = qMin(kChunk, size - off);
        if (!f1.readAt(buffers.a.get(), len, off) || !f2.readAt(buffers.b.get(), len, off)
            || std::memcmp(buffers.a.get(), buffers.b.get(), size_t(len)) != 0) {
            observer.pairProgress(100, path1, path2, false, size);
            return false;
        }
    }
    return true;
}

void TContentCheck::proveGroup(std::size_t index, Buffers &buffers)
{
    const TSearchCriteria &c = m_ctx.criteria;
    GroupResult &result = (*m_groups)[index];
    const TCandidateGroup &group = m_ctx.lists.candidateTree[index];

    // The pair list in criteria order; a stable sort keeps discovery order among equal keys.
    std::vector<dataTp> pairList;
    pairList.reserve(group.files.size());
    for (const TNodeDataCandidate &f : group.files) {
        dataTp e;
        e.name = f.path;
        e.size = f.size;
        e.time = f.time;
        e.sample = f.sample;
        pairList.push_back(std::move(e));
    }
    std::stable_sort(pairList.begin(), pairList.end(),
                     [&](const dataTp &a, const dataTp &b) { return CompareByCriteria(c, a, b) < 0; });
    // From here on a pair-list entry's name holds its full path.

    // Each pass takes the first file as the reference and collects the files equal to it; the
    // others are tried against the next reference. Cheap tests (name, date, sampled bytes) come
    // first: when one fails the byte comparison cannot change the answer.
    std::vector<std::size_t> remaining(pairList.size());
    for (std::size_t i = 0; i < remaining.size(); ++i)
        remaining[i] = i;
    while (!remaining.empty()) {
        const dataTp &r = pairList[remaining.front()];
        std::vector<std::size_t> same{remaining.front()};
        std::vector<std::size_t> rest;
        for (std::size_t k = 1; k < remaining.size(); ++k) {
            if (isCancelled())
                return;
            const dataTp &e = pairList[remaining[k]];
            bool equal = e.sample == r.sample;
            if (equal && c.isCompareFilename)
                equal = CompareFileNames(r.name, e.name, c.isCompareFileExt) == 0;
            if (equal && c.isCompareFileDate)
                equal = r.time == e.time;
            if (equal)
                equal = compareFiles(r.name, e.name, buffers);
            (equal ? same : rest).push_back(remaining[k]);
        }
        if (isCancelled())
            return;
        if (same.size() > 1) {
            std::vector<TNodeDataCandidate> cls;
            cls.reserve(same.size());
            for (std::size_t i : same)
                cls.push_back({pairList[i].name, pairList[i].size, pairList[i].time, pairList[i].sample});
            result.classes.push_back(std::move(cls));
        }
        remaining.swap(rest);
    }
    {
        std::lock_guard lock(m_readyMutex);
        result.done.store(true);
    }
    m_ready.notify_all();
}

bool TContentCheck::run()
{
    TSearchObserver &observer = m_ctx.observer;
    const TCandidateTree &tree = m_ctx.lists.candidateTree;
    m_results.clear();
    const std::size_t groupCount = tree.size();
    if (groupCount == 0)
        return !isCancelled();

    const bool wasOwner = t_ownerThread;
    t_ownerThread = true;
    std::vector<GroupResult> groups(groupCount);
    m_groups = &groups;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        Buffers buffers;
        for (;;) {
            if (isCancelled())
                return;
            const std::size_t i = next.fetch_add(1);
            if (i >= groupCount)
                return;
            proveGroup(i, buffers);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < qMax(1, m_ctx.readerThreads); ++t) {
        try {
            workers.emplace_back([&, t] {
                (void)t;
                t_ownerThread = false;
                worker();
            });
        } catch (const std::system_error &) {
            break;
        }
    }

    Buffers ownBuffers;
    qint32 nextGroupId = 1;
    std::size_t emitted = 0;
    auto emitProven = [&] {
        while (emitted < groupCount && groups[emitted].done.load()) {
            for (auto &cls : groups[emitted].classes) {
                const qint32 id = nextGroupId++;
                for (TNodeDataCandidate &f : cls) {
                    TNodeDataResult row;
                    row.path = std::move(f.path);
                    row.size = f.size;
                    row.time = f.time;
                    row.groupId = id;
                    row.imageIndex = -1;
                    m_results.push_back(std::move(row));
                }
            }
            groups[emitted].classes.clear();
            ++emitted;
            observer.overallProgress(percentOf(qint64(emitted), qint64(groupCount)));
        }
    };
    while (emitted < groupCount && !isCancelled()) {
        observer.processMessages();
        if (workers.empty()) {
            // No worker could be started: prove the groups here, one at a time.
            const std::size_t i = next.fetch_add(1);
            if (i < groupCount)
                proveGroup(i, ownBuffers);
        } else {
            std::unique_lock lock(m_readyMutex);
            m_ready.wait_for(lock, std::chrono::milliseconds(20),
                             [&] { return groups[emitted].done.load() || isCancelled(); });
        }
        emitProven();
    }
    for (std::thread &t : workers)
        t.join();
    // Groups proven before an abort keep their rows, as if each had been written the moment it was
    // proven; the abort may otherwise come between a group's proof and this thread's next look.
    emitProven();
    m_groups = nullptr;
    t_ownerThread = wasOwner;
    if (isCancelled())
        return false;
    observer.beforeFinish();
    observer.finish();
    return true;
}

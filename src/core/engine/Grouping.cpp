#include "engine/Grouping.h"

#include "engine/FileReader.h"
#include "engine/ParallelFor.h"
#include "foundation/Helpers.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <zlib.h>

namespace {

template <typename T>
int cmp3(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Posts 1025 whenever `done` reaches the next multiple of `step`, also when it jumps past one.
class ProgressPoster
{
public:
    ProgressPoster(TSearchObserver &o, qint64 total, qint64 step) : m_observer(o), m_total(total), m_step(step) {}
    void add(qint64 n)
    {
        const qint64 before = m_done.fetch_add(n, std::memory_order_relaxed);
        const qint64 after = before + n;
        if (after / m_step != before / m_step)
            m_observer.updateProgressMsg(m_total, after);
    }

private:
    TSearchObserver &m_observer;
    qint64 m_total;
    qint64 m_step;
    std::atomic<qint64> m_done{0};
};

constexpr qint64 kSampleBytes = 4096;
constexpr qint64 kCrcChunk = 256 * 1024;

quint64 mixSample(quint64 sample, quint32 crc)
{
    return (sample << 32 | sample >> 32) ^ (quint64(crc) * 0x9E3779B97F4A7C15ull);
}

// Marks entries whose (size, sample) is shared with no other alive entry as dead: their content
// differs from every file of their size, so they can never be part of a duplicate group.
void dropUniqueSamples(const std::deque<dataTp> &list, std::vector<char> &alive,
                       const std::function<void(std::size_t)> &finished)
{
    std::vector<std::size_t> order;
    order.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (alive[i])
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (list[a].size != list[b].size)
            return list[a].size < list[b].size;
        return list[a].sample < list[b].sample;
    });
    std::size_t i = 0;
    while (i < order.size()) {
        std::size_t j = i + 1;
        while (j < order.size() && list[order[j]].size == list[order[i]].size
               && list[order[j]].sample == list[order[i]].sample)
            ++j;
        if (j - i == 1) {
            alive[order[i]] = 0;
            finished(order[i]);
        }
        i = j;
    }
}

std::vector<std::size_t> inodeOrder(const std::deque<dataTp> &list, const std::vector<char> &alive,
                                    bool (*want)(const dataTp &, qint64), qint64 arg)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (alive[i] && want(list[i], arg))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return list[a].ino < list[b].ino; });
    return order;
}

TNodeDataResult makeRow(const dataTp &e, qint32 groupId)
{
    TNodeDataResult row;
    row.path = e.path();
    row.size = e.size;
    row.time = e.time;
    row.groupId = groupId;
    row.imageIndex = -1;
    return row;
}

} // namespace

int CompareBySize(const dataTp &a, const dataTp &b)
{
    return cmp3(a.size, b.size);
}

int CompareByIndex(const dataTp &a, const dataTp &b)
{
    return cmp3(a.index, b.index);
}

int CompareBySizeCrcIndex(const dataTp &a, const dataTp &b)
{
    if (int c = cmp3(a.size, b.size))
        return c;
    if (int c = cmp3(a.crc, b.crc))
        return c;
    return cmp3(a.index, b.index);
}

int CompareByCriteria(const TSearchCriteria &c, const dataTp &a, const dataTp &b)
{
    if (c.isCompareFileContent || c.isCompareFileSize) {
        if (int r = cmp3(a.size, b.size))
            return r;
    }
    if (c.isCompareFilename) {
        if (int r = CompareFileNames(a.name, b.name, c.isCompareFileExt))
            return r;
    }
    if (c.isCompareFileDate)
        return cmp3(a.time, b.time);
    return 0;
}

bool SameByCriteria(const TSearchCriteria &c, const dataTp &a, const dataTp &b)
{
    if (c.isCompareFileSize && a.size != b.size)
        return false;
    if (c.isCompareFilename && CompareFileNames(a.name, b.name, c.isCompareFileExt) != 0)
        return false;
    if (c.isCompareFileDate && a.time != b.time)
        return false;
    return true;
}

quint32 Crc32Update(const void *buffer, std::size_t length, quint32 state)
{
    // zlib works on finished CRC values; the raw state is its complement.
    return ~quint32(crc32_z(~state & 0xFFFFFFFFu, static_cast<const Bytef *>(buffer), length));
}

void phaseCompareAttributes(TSearchContext &ctx)
{
    std::deque<dataTp> &list = ctx.lists.scanList;
    const TSearchCriteria &c = ctx.criteria;
    // Discovery order breaks ties, so equal keys keep the order the scan met them in; an in-place
    // sort needs no second copy of the list.
    std::sort(list.begin(), list.end(), [&](const dataTp &a, const dataTp &b) {
        const int r = CompareByCriteria(c, a, b);
        return r != 0 ? r < 0 : a.index < b.index;
    });
    const qint64 n = qint64(list.size());
    std::vector<TNodeDataResult> rows;
    constexpr std::size_t kBatch = 4096;
    bool newGroup = true;
    qint32 counter = 0;
    for (qint64 i = 0; i + 1 < n; ++i) {
        if (SameByCriteria(c, list[size_t(i)], list[size_t(i + 1)])) {
            if (newGroup) {
                ++counter;
                rows.push_back(makeRow(list[size_t(i)], counter));
                newGroup = false;
            }
            rows.push_back(makeRow(list[size_t(i + 1)], counter));
        } else {
            newGroup = true;
        }
        if ((i + 1) % 30 == 0)
            ctx.observer.updateProgressMsg(n, i + 1);
        // Rows go to the owner in batches: one synchronised call per row would cost more than the
        // comparison itself, and the list stays in batch update until the phase ends anyway.
        if (rows.size() >= kBatch && !newGroup) {
            ctx.observer.appendResultRows(rows);
            rows.clear();
        }
        if (isCancelled())
            break;
    }
    if (!rows.empty())
        ctx.observer.appendResultRows(rows);
}

void phaseSortBySize(TSearchContext &ctx)
{
    std::deque<dataTp> &scan = ctx.lists.scanList;
    std::deque<dataTp> &cand = ctx.lists.candidateList;
    std::sort(scan.begin(), scan.end(), [](const dataTp &a, const dataTp &b) {
        return a.size != b.size ? a.size < b.size : a.index < b.index;
    });
    if (isCancelled())
        return;
    ProgressPoster progress(ctx.observer, qint64(scan.size()), 50);
    while (!scan.empty()) {
        std::size_t run = 1;
        while (run < scan.size() && scan[run].size == scan.front().size)
            ++run;
        for (std::size_t k = 0; k < run; ++k) {
            if (run > 1)
                cand.push_back(std::move(scan.front()));
            scan.pop_front();
        }
        progress.add(qint64(run));
        if (isCancelled())
            break;
    }
    std::sort(cand.begin(), cand.end(), [](const dataTp &a, const dataTp &b) { return a.index < b.index; });
}

// Every entry ends with the CRC-32 of its whole content when it is no larger than
// minFileSizeToMultithreading, as the grouping needs. Entries that cannot have a duplicate are found
// first from a few sampled bytes (the first and the last 4 KiB) and leave the list without being
// read whole: they could only ever have formed groups of one.
void phaseCollectCrc(TSearchContext &ctx)
{
    std::deque<dataTp> &list = ctx.lists.candidateList;
    const qint64 threshold = ctx.options.minFileSizeToMultithreading;
    const std::size_t n = list.size();
    std::vector<char> alive(n, 1);
    // Each entry counts once for the progress display, when its last read is done or it leaves.
    std::unique_ptr<std::atomic<bool>[]> counted(new std::atomic<bool>[n]);
    for (std::size_t i = 0; i < n; ++i)
        counted[i].store(false, std::memory_order_relaxed);
    ProgressPoster progress(ctx.observer, qint64(n), 30);
    auto finished = [&](std::size_t i) {
        if (!counted[i].exchange(true, std::memory_order_relaxed))
            progress.add(1);
    };
    auto fail = [&](std::size_t i) {
        alive[i] = 0;
        finished(i);
    };
    const int threads = qMax(1, ctx.readerThreads);

    for (dataTp &e : list) {
        e.crc = 0xFFFFFFFFu;
        e.sample = 0;
    }

    // Stage 1: the first bytes. For files no larger than the sample they are the whole content.
    {
        const auto order = inodeOrder(list, alive, [](const dataTp &, qint64) { return true; }, 0);
        ParallelFor(order.size(), threads, [&](std::size_t k) {
            if (isCancelled())
                return;
            const std::size_t idx = order[k];
            dataTp &e = list[idx];
            TReadOnlyFile f(e.path());
            const qint64 len = qMin(e.size, kSampleBytes);
            char buf[kSampleBytes];
            if (!f.isOpen() || f.size() != e.size || !f.readAt(buf, len, 0))
                return fail(idx);
            const quint32 crc = Crc32Update(buf, size_t(len), 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
            e.sample = crc;
            if (e.size <= kSampleBytes) {
                if (e.size <= threshold)
                    e.crc = crc;
                finished(idx);
            }
        });
    }
    if (isCancelled())
        return;
    dropUniqueSamples(list, alive, finished);

    // Stage 2: the last bytes of the larger files.
    {
        const auto order = inodeOrder(list, alive, [](const dataTp &e, qint64) { return e.size > kSampleBytes; }, 0);
        ParallelFor(order.size(), threads, [&](std::size_t k) {
            if (isCancelled())
                return;
            const std::size_t idx = order[k];
            dataTp &e = list[idx];
            TReadOnlyFile f(e.path());
            char buf[kSampleBytes];
            if (!f.isOpen() || f.size() != e.size || !f.readAt(buf, kSampleBytes, e.size - kSampleBytes))
                return fail(idx);
            e.sample = mixSample(e.sample, Crc32Update(buf, kSampleBytes, 0xFFFFFFFFu));
            if (e.size > threshold)
                finished(idx);
        });
    }
    if (isCancelled())
        return;
    dropUniqueSamples(list, alive, finished);

    // Stage 3: the whole content of the files that still may have a twin.
    {
        const auto order = inodeOrder(
            list, alive, [](const dataTp &e, qint64 t) { return e.size > kSampleBytes && e.size <= t; }, threshold);
        ParallelFor(order.size(), threads, [&](std::size_t k) {
            if (isCancelled())
                return;
            const std::size_t idx = order[k];
            dataTp &e = list[idx];
            TReadOnlyFile f(e.path());
            bool ok = f.isOpen() && f.size() == e.size;
            if (ok) {
                f.adviseSequential();
                std::unique_ptr<char[]> buf(new char[size_t(qMin(e.size, kCrcChunk))]);
                quint32 state = 0xFFFFFFFFu;
                for (qint64 off = 0; ok && off < e.size; off += kCrcChunk) {
                    if (isCancelled())
                        return;
                    const qint64 len = qMin(kCrcChunk, e.size - off);
                    ok = f.readAt(buf.get(), len, off);
                    if (ok)
                        state = Crc32Update(buf.get(), size_t(len), state);
                }
                e.crc = state ^ 0xFFFFFFFFu;
            }
            if (!ok)
                return fail(idx);
            finished(idx);
        });
    }
    if (isCancelled())
        return;

    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (alive[i]) {
            if (out != i)
                list[out] = std::move(list[i]);
            ++out;
        }
    }
    list.resize(out);
    list.shrink_to_fit();
    std::sort(list.begin(), list.end(), [](const dataTp &a, const dataTp &b) { return CompareBySizeCrcIndex(a, b) < 0; });
}

void phaseBuildCandidates(TSearchContext &ctx)
{
    if (isCancelled())
        return;
    std::deque<dataTp> &list = ctx.lists.candidateList;
    TCandidateTree &tree = ctx.lists.candidateTree;
    ProgressPoster progress(ctx.observer, qint64(list.size()), 50);
    qint32 number = 1;
    while (!list.empty()) {
        std::size_t run = 1;
        while (run < list.size() && list[run].size == list.front().size && list[run].crc == list.front().crc)
            ++run;
        if (run > 1) {
            TCandidateGroup group;
            group.node.path = QString::number(number);
            group.node.size = -1;
            group.files.reserve(run);
            for (std::size_t k = 0; k < run; ++k)
                group.files.push_back({list[k].path(), list[k].size, list[k].time, list[k].sample});
            tree.push_back(std::move(group));
            ++number;
        }
        for (std::size_t k = 0; k < run; ++k)
            list.pop_front();
        if (isCancelled())
            break;
        progress.add(qint64(run));
    }
    list = {};
}

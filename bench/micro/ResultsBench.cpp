// Operations on the results list at a million rows; the list must stay instant at that size.
#include "foundation/Records.h"
#include "results/FindText.h"
#include "results/Marking.h"
#include "results/ResultOps.h"
#include "results/ResultSort.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// Row count of every benchmark list; sampleList stops at exactly this many rows, cutting the last
// group short if needed.
constexpr std::size_t kRows = 1000000;

// Packs a date and time into one 32-bit word: year offset from bit 25 up, month in bits 21–24, day
// 16–20, hour 11–15, minute 5–10 and second 0–4. For example, year 3, month 2, day 1 at 00:00:00
// gives (3<<25)|(2<<21)|(1<<16) = 104923136.
quint32 packedTime(QRandomGenerator &rng)
{
    const quint32 year = rng.bounded(60u), month = 1 + rng.bounded(12u), day = 1 + rng.bounded(28u);
    const quint32 hour = rng.bounded(24u), minute = rng.bounded(60u), second = rng.bounded(30u);
    return (year << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5) | second;
}

// Groups of 2 to 6 rows, a tenth of them hidden, a third of the rows marked.
const TResultList &sampleList()
{
    // The static local is built once, on first call, by the immediately invoked lambda, so every
    // benchmark shares one list. The fixed seed makes it the same on every run.
    static const TResultList list = [] {
        QRandomGenerator rng(42);
        TResultList l;
        l.reserve(kRows);
        qint32 group = 0;
        while (l.size() < kRows) {
            ++group;
            // Each group gets 2 to 6 members.
            const quint32 members = 2 + rng.bounded(5u);
            // One size per group, up to 2^30 times 1 to 8, so values reach about 8 GiB; the
            // product is taken in qint64 so it cannot overflow 32 bits.
            const qint64 size = qint64(rng.bounded(1u << 30)) * (1 + rng.bounded(8u));
            // Visibility is drawn once per group, so all members of a group are shown or hidden
            // together.
            const bool shown = rng.bounded(10u) != 0;
            // The size check here as well as in the outer loop keeps the list at exactly kRows.
            for (quint32 m = 0; m < members && l.size() < kRows; ++m) {
                TNodeDataResult row;
                row.groupId = group;
                row.path = QStringLiteral("/data/%1/Sub%2/File_%3.bin")
                               .arg(rng.bounded(1000u))
                               .arg(rng.bounded(50u))
                               .arg(rng.bounded(10000000u));
                // One row in twenty gets a size one byte larger, so some groups hold rows of
                // unequal size.
                row.size = rng.bounded(20u) == 0 ? size + 1 : size;
                row.time = packedTime(rng);
                row.checked = rng.bounded(3u) == 0;
                row.shown = shown;
                l.push_back(std::move(row));
            }
        }
        return l;
    }();
    return list;
}

void BM_RecountList(benchmark::State &state)
{
    // Recounting only reads the list, so the shared list is used without a copy.
    const TResultList &list = sampleList();
    TInfo info;
    for (auto _ : state) {
        RecountList(list, info);
        // Keeps the recount from being optimised away as unused.
        benchmark::DoNotOptimize(info.markedSize);
    }
    state.SetItemsProcessed(state.iterations() * qint64(list.size()));
}
BENCHMARK(BM_RecountList)->Unit(benchmark::kMillisecond);

void BM_RestripeGroups(benchmark::State &state)
{
    // A copy, because restriping writes to the rows; every pass after the first works on the list
    // the previous pass left.
    TResultList list = sampleList();
    for (auto _ : state) {
        RestripeGroups(list);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * qint64(list.size()));
}
BENCHMARK(BM_RestripeGroups)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State &state)
{
    // range(0) picks the column (0 to 4); a nonzero range(1) sorts descending.
    const auto column = TResultColumn(state.range(0));
    const auto order = state.range(1) ? Qt::DescendingOrder : Qt::AscendingOrder;
    TResultList list;
    for (auto _ : state) {
        // Each pass starts again from the unsorted list, and the copy that restores it is kept out
        // of the time.
        state.PauseTiming();
        list = sampleList();
        state.ResumeTiming();
        SortResultList(list, column, order);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * qint64(list.size()));
}
// Five columns times two orders give ten cases.
BENCHMARK(BM_Sort)
    ->ArgNames({"column", "desc"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_AutoMark(benchmark::State &state)
{
    const auto rule = TAutoMarkRule(state.range(0));
    // AutoMark changes the marks in place, so later passes start from the marks the previous pass
    // set.
    TResultList list = sampleList();
    for (auto _ : state) {
        AutoMark(list, rule);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * qint64(list.size()));
}
// Runs every integer value from MarkAll to KeepSmallest inclusive as a rule.
BENCHMARK(BM_AutoMark)
    ->ArgName("rule")
    ->DenseRange(int(TAutoMarkRule::MarkAll), int(TAutoMarkRule::KeepSmallest))
    ->Unit(benchmark::kMillisecond);

void BM_FindTextNoHit(benchmark::State &state)
{
    const TResultList &list = sampleList();
    // Generated paths have the form "/data/N/SubN/File_N.bin", so this text never matches and the
    // search walks the whole list.
    const QString text = QStringLiteral("no such text");
    for (auto _ : state) {
        const TFindResult r = FindTextInTree(list, text, TFindDirection::Forward, std::nullopt);
        benchmark::DoNotOptimize(r.found);
    }
    state.SetItemsProcessed(state.iterations() * qint64(list.size()));
}
BENCHMARK(BM_FindTextNoHit)->Unit(benchmark::kMillisecond);

void BM_MarkSameFolder(benchmark::State &state)
{
    TResultList list = sampleList();
    TFolderMarkOptions options;
    // Folders /data/0/, /data/5/, … /data/995/: every fifth of the 1000 top folders the rows are
    // spread over.
    for (int i = 0; i < 200; ++i)
        options.folderList << QStringLiteral("/data/%1/").arg(i * 5);
    options.includeSubfolders = true;
    options.markExceptOne = true;
    for (auto _ : state) {
        // Repeats on the same list; the return value is kept alive so the call is not dropped.
        benchmark::DoNotOptimize(MarkSameFolder(list, options));
    }
    state.SetItemsProcessed(state.iterations() * qint64(list.size()));
}
BENCHMARK(BM_MarkSameFolder)->Unit(benchmark::kMillisecond);

void BM_PruneSingleFileGroups(benchmark::State &state)
{
    TResultList base = sampleList();
    // Every tenth group loses all rows but one.
    TResultList withSingles;
    withSingles.reserve(base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        // Group ids start at 1, so groups 10, 20, 30 and so on keep only their first row; a group
        // 10 of four rows keeps one.
        const bool firstOfGroup = i == 0 || base[i].groupId != base[i - 1].groupId;
        if (base[i].groupId % 10 != 0 || firstOfGroup)
            withSingles.push_back(base[i]);
    }
    TResultList list;
    for (auto _ : state) {
        state.PauseTiming();
        // Pruning removes rows, so each pass gets the list back untimed before it runs.
        list = withSingles;
        state.ResumeTiming();
        benchmark::DoNotOptimize(PruneSingleFileGroups(list, true));
    }
    state.SetItemsProcessed(state.iterations() * qint64(withSingles.size()));
}
BENCHMARK(BM_PruneSingleFileGroups)->Unit(benchmark::kMillisecond);

} // namespace

// Several files share the bench executable: a weak main gives way to one defined elsewhere and
// lets two such files link together.
[[gnu::weak]] int main(int argc, char **argv)
{
    // Initialize takes the benchmark's own flags out of argc/argv; anything left is reported and
    // ends the run with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

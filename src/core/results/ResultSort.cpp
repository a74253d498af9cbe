#include "results/ResultSort.h"

#include <algorithm>
#include <vector>

namespace {

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Comparison of two rows of the same group.
int compareKeys(const TNodeDataResult &a, const TNodeDataResult &b, TResultColumn column)
{
    switch (column) {
    case TResultColumn::Name:
    case TResultColumn::Folder: {
        if (!IsKnownSize(a.size) || !IsKnownSize(b.size))
            return 0;
        const QStringView pa = column == TResultColumn::Name ? FileNamePart(a.path) : FolderPart(a.path);
        const QStringView pb = column == TResultColumn::Name ? FileNamePart(b.path) : FolderPart(b.path);
        const int c = pa.compare(pb, Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case TResultColumn::Size:
        return threeWay(a.size, b.size);
    case TResultColumn::DateModified:
        // Unsigned: the packed value of a date from 2044 on has its top bit set.
        if (!IsKnownSize(a.size) || !IsKnownSize(b.size))
            return 0;
        return threeWay(a.time, b.time);
    case TResultColumn::GroupId:
        return threeWay(a.groupId, b.groupId);
    }
    return 0;
}

// A merge sort of our own rather than std::stable_sort: rows of unknown size make the comparison
// intransitive, which the standard algorithms do not allow, while this one stays stable and
// deterministic whatever the comparison says.
class GroupSorter
{
public:
    GroupSorter(TResultColumn column, int sign) : m_column(column), m_sign(sign) {}

    void sort(TNodeDataResult *first, std::size_t n)
    {
        if (n < 2)
            return;
        if (m_buffer.size() < n / 2 + 1)
            m_buffer.resize(n / 2 + 1);
        mergeSort(first, n);
    }

private:
    int cmp(const TNodeDataResult &a, const TNodeDataResult &b) const
    {
        return m_sign * compareKeys(a, b, m_column);
    }

    void insertionSort(TNodeDataResult *first, std::size_t n)
    {
        for (std::size_t i = 1; i < n; ++i) {
            std::size_t j = i;
            while (j > 0 && cmp(first[i], first[j - 1]) < 0)
                --j;
            if (j != i)
                std::rotate(first + j, first + i, first + i + 1);
        }
    }

    void mergeSort(TNodeDataResult *first, std::size_t n)
    {
        if (n <= 12) {
            insertionSort(first, n);
            return;
        }
        const std::size_t half = n / 2;
        mergeSort(first, half);
        mergeSort(first + half, n - half);
        if (cmp(first[half], first[half - 1]) >= 0)
            return;
        TNodeDataResult *buf = m_buffer.data();
        std::move(first, first + half, buf);
        TNodeDataResult *l = buf, *lEnd = buf + half;
        TNodeDataResult *r = first + half, *rEnd = first + n;
        TNodeDataResult *out = first;
        while (l != lEnd && r != rEnd) {
            if (cmp(*r, *l) < 0)
                *out++ = std::move(*r++);
            else
                *out++ = std::move(*l++);
        }
        std::move(l, lEnd, out);
    }

    TResultColumn m_column;
    int m_sign;
    std::vector<TNodeDataResult> m_buffer;
};

} // namespace

int CompareResultRows(const TNodeDataResult &a, const TNodeDataResult &b, TResultColumn column)
{
    if (column != TResultColumn::GroupId && a.groupId != b.groupId)
        return 0;
    return compareKeys(a, b, column);
}

namespace {

// Group ID moves whole runs of rows: the runs are sorted, not the rows, and the rows are moved once.
void sortByGroupId(TResultList &list, Qt::SortOrder order)
{
    struct Run
    {
        qint32 groupId;
        std::size_t start, length;
    };
    std::vector<Run> runs;
    const std::size_t n = list.size();
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && list[i].groupId == list[start].groupId)
            continue;
        runs.push_back({list[start].groupId, start, i - start});
        start = i;
    }
    const auto before = [order](const Run &a, const Run &b) {
        return order == Qt::AscendingOrder ? a.groupId < b.groupId : b.groupId < a.groupId;
    };
    if (std::is_sorted(runs.begin(), runs.end(), before))
        return;
    std::stable_sort(runs.begin(), runs.end(), before);

    // Rows are put in place by following the cycles of the permutation: every row moves once and
    // no second list of a million rows is allocated.
    std::vector<std::size_t> source;
    source.reserve(n);
    for (const Run &run : runs) {
        for (std::size_t k = run.start; k < run.start + run.length; ++k)
            source.push_back(k);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (source[i] == i)
            continue;
        TNodeDataResult held = std::move(list[i]);
        std::size_t j = i;
        while (source[j] != i) {
            const std::size_t from = source[j];
            list[j] = std::move(list[from]);
            source[j] = j;
            j = from;
        }
        list[j] = std::move(held);
        source[j] = j;
    }
}

} // namespace

void SortResultList(TResultList &list, TResultColumn column, Qt::SortOrder order)
{
    if (column == TResultColumn::GroupId) {
        sortByGroupId(list, order);
        return;
    }
    GroupSorter sorter(column, order == Qt::AscendingOrder ? 1 : -1);
    const std::size_t n = list.size();
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && list[i].groupId == list[start].groupId)
            continue;
        sorter.sort(list.data() + start, i - start);
        start = i;
    }
}

void TResultSortState::click(TResultColumn clicked)
{
    if (column == clicked) {
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        column = clicked;
        order = Qt::AscendingOrder;
    }
}

/*
 * Provides the row-walking helpers and the group question used by the runs over a TResultList.
 * nextShown, restOfGroup and hasKeptCopy assume that rows of one group sit next to each other.
 * Removed rows are flagged in a gone vector and taken out by RunEnd's destructor.
 */
#include "fileops/FileOpRun.h"

#include "foundation/ApplicationOption.h"
#include "results/ResultOps.h"

#include <cmath>

namespace FileOpRun {

std::size_t nextShown(const TResultList &list, std::size_t from)
{
    while (from < list.size() && !list[from].shown)
        ++from;
    return from;
}

qint32 countMarkedShown(const TResultList &list)
{
    qint32 n = 0;
    for (const TNodeDataResult &row : list)
        n += (row.shown && row.checked) ? 1 : 0;
    return n;
}

int percentOf(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    // The result is rounded, not truncated: 1 of 3 gives 33 and 2 of 3 gives 67. A zero or
    // negative total gives 0.
    return int(std::lround(double(done) * 100.0 / double(total)));
}

bool hasKeptCopy(const TResultList &list, const std::vector<char> &gone, std::size_t index)
{
    const qint32 group = list[index].groupId;
    std::size_t first = index;
    while (first > 0 && list[first - 1].groupId == group)
        --first;
    for (std::size_t j = first; j < list.size() && list[j].groupId == group; ++j) {
        const TNodeDataResult &row = list[j];
        if (j == index || !row.shown || row.checked || gone[j])
            continue;
        if (FileOps::isIntactCopy(row.path, row.size, list[index].path))
            return true;
    }
    return false;
}

RunEnd::~RunEnd()
{
    // This runs on every return of a run, so flagged rows leave the list even when the run is
    // cancelled. Pruning comes afterwards because groups may have lost rows.
    dropRows(ctx.list, gone);
    PruneSingleFileGroups(ctx.list, ctx.option.deleteIfNoPair);
}

void dropRows(TResultList &list, const std::vector<char> &gone)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (gone[i])
            continue;
        // Compacts in place: flags 0,1,0 move row 2 to slot 1, and the erase then drops one row
        // from the tail.
        if (out != i)
            list[out] = std::move(list[i]);
        ++out;
    }
    list.erase(list.begin() + std::ptrdiff_t(out), list.end());
}

GroupRest restOfGroup(const TResultList &list, std::size_t index, bool markedOnly)
{
    GroupRest rest;
    const qint32 group = list[index].groupId;
    std::size_t j = index;
    for (; j < list.size() && list[j].groupId == group; ++j) {
        if (list[j].shown && (!markedOnly || list[j].checked))
            ++rest.count;
    }
    rest.next = nextShown(list, j);
    return rest;
}

} // namespace FileOpRun

TGroupGuard::TGroupGuard(TFileOpContext &ctx, QString question) : m_ctx(ctx), m_question(std::move(question))
{}

void TGroupGuard::enterGroup(qint32 groupId)
{
    // Re-entering the same group keeps its go-ahead; only a different groupId resets m_allowed.
    if (m_inGroup && groupId == m_group)
        return;
    m_inGroup = true;
    m_group = groupId;
    m_allowed = false;
}

TGroupGuard::Verdict TGroupGuard::fullyMarked(std::size_t row)
{
    // With the option off or a "to All" answer given, the stored m_answer (initially Yes) decides
    // without asking.
    if (m_ctx.option.isConfDelFileAll && !isToAll(m_answer)) {
        if (m_ctx.showRow)
            m_ctx.showRow(row);
        m_answer = m_ctx.asker.AskWithAlwaysAnswer(
            m_question, QStringLiteral("Confirmation"), QStringLiteral("Always answer Yes"), TAnswer::Yes,
            &m_ctx.option.isConfDelFileAll,
            {TAnswer::Yes, TAnswer::No, TAnswer::Cancel, TAnswer::NoToAll, TAnswer::YesToAll},
            TDialogType::Confirmation);
    }
    if (m_answer == TAnswer::Cancel)
        return Verdict::Cancel;
    if (m_answer == TAnswer::Yes || m_answer == TAnswer::YesToAll) {
        m_allowed = true;
        return Verdict::Go;
    }
    // No, No to All, and anything else a closed box may bring, keep the files.
    return Verdict::Skip;
}

TGroupGuard::Verdict TGroupGuard::beforeRemoving(std::size_t row, const std::vector<char> &gone)
{
    // Once a group is allowed, its rest goes without checks. Otherwise an intact unmarked copy on
    // disk lets this file go without asking.
    if (m_allowed || FileOpRun::hasKeptCopy(m_ctx.list, gone, row))
        return Verdict::Go;
    return fullyMarked(row);
}

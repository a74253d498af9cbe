/*
 * Applies the mark rules to the results list: mark, unmark and invert, keep-one-per-group,
 * toggling a selection, and folder-based marking. The rules walk shown rows and treat a run of
 * shown rows with equal group numbers as a group. Each group is tracked through a pointer to a row
 * while the list is walked. TFolderMatcher keeps lower-cased folder entries in hashed sets.
 * MarkSameFolder builds one matcher and tests each row's lower-cased folder part against it. It
 * saves every mark first, so that a cancel can put them back.
 */
#include "results/Marking.h"

#include "foundation/ProgressSink.h"
#include "results/ResultText.h"

#include <QSet>

namespace {

// Tracks the best shown row of the current group and unmarks it when the group changes; all other
// rows keep their marks. Only a strictly better row replaces the candidate, so with times 5, 7, 7
// the second row is the one unmarked.
template <typename Better> void keepOne(TResultList &list, Better better)
{
    TNodeDataResult *candidate = nullptr;
    for (TNodeDataResult &row : list) {
        if (!row.shown)
            continue;
        if (!candidate || row.groupId != candidate->groupId) {
            if (candidate)
                candidate->checked = false;
            candidate = &row;
        } else if (better(row, *candidate)) {
            candidate = &row;
        }
    }
    // The last group has no following row to close it, so its candidate is unmarked here.
    if (candidate)
        candidate->checked = false;
}

template <typename Fn> void forShown(TResultList &list, Fn fn)
{
    for (TNodeDataResult &row : list) {
        if (row.shown)
            fn(row);
    }
}

// Lower-cases the folder part of the row into `scratch`, reusing its storage from row to row.
const QString &lowerFolderOf(const TNodeDataResult &row, QString &scratch)
{
    // resize(0) keeps the capacity, and the rvalue toLower can reuse that buffer when it is not
    // shared.
    scratch.resize(0);
    scratch.append(FolderPart(row.path));
    scratch = std::move(scratch).toLower();
    return scratch;
}

} // namespace

void AutoMark(TResultList &list, TAutoMarkRule rule)
{
    // Packed times are compared unsigned: dates from 2044 on set the top bit and must still count
    // as newer.
    switch (rule) {
    case TAutoMarkRule::MarkAll:
        forShown(list, [](TNodeDataResult &r) { r.checked = true; });
        break;
    case TAutoMarkRule::UnmarkAll:
        forShown(list, [](TNodeDataResult &r) { r.checked = false; });
        break;
    case TAutoMarkRule::Invert:
        forShown(list, [](TNodeDataResult &r) { r.checked = !r.checked; });
        break;
    case TAutoMarkRule::KeepNewest:
        keepOne(list, [](const auto &row, const auto &cand) { return row.time > cand.time; });
        break;
    case TAutoMarkRule::KeepOldest:
        keepOne(list, [](const auto &row, const auto &cand) { return row.time < cand.time; });
        break;
    case TAutoMarkRule::KeepBiggest:
        keepOne(list, [](const auto &row, const auto &cand) { return row.size > cand.size; });
        break;
    case TAutoMarkRule::KeepSmallest:
        keepOne(list, [](const auto &row, const auto &cand) { return row.size < cand.size; });
        break;
    }
}

bool AutoMarkClick(TResultList &list, int tag)
{
    // Marking everything first means the keep rule leaves exactly one unmarked row per group. For
    // example, Older keeps the newest row and marks all the older ones.
    auto markAllThen = [&list](TAutoMarkRule keep) {
        AutoMark(list, TAutoMarkRule::MarkAll);
        AutoMark(list, keep);
    };
    // A tag outside the enumerators matches no case and falls through to return false.
    switch (TAutoMarkItem(tag)) {
    case TAutoMarkItem::Older:
        markAllThen(TAutoMarkRule::KeepNewest);
        return true;
    case TAutoMarkItem::Newer:
        markAllThen(TAutoMarkRule::KeepOldest);
        return true;
    case TAutoMarkItem::Smaller:
        markAllThen(TAutoMarkRule::KeepBiggest);
        return true;
    case TAutoMarkItem::Bigger:
        markAllThen(TAutoMarkRule::KeepSmallest);
        return true;
    case TAutoMarkItem::All:
        AutoMark(list, TAutoMarkRule::MarkAll);
        return true;
    case TAutoMarkItem::None:
        AutoMark(list, TAutoMarkRule::UnmarkAll);
        return true;
    case TAutoMarkItem::Invert:
        AutoMark(list, TAutoMarkRule::Invert);
        return true;
    case TAutoMarkItem::Advanced:
        break;
    }
    return false;
}

bool ToggleSelection(TResultList &list, const TRowSelection &selection)
{
    // The first pass decides the one state for all rows, and the second applies it; an empty
    // selection yields false.
    bool anyUnmarked = false;
    for (const std::size_t i : selection) {
        if (i < list.size() && list[i].shown && !list[i].checked) {
            anyUnmarked = true;
            break;
        }
    }
    for (const std::size_t i : selection) {
        if (i < list.size() && list[i].shown)
            list[i].checked = anyUnmarked;
    }
    return anyUnmarked;
}

bool KeepOneUnmarked(TResultList &list, const TRowSelection &groupRows)
{
    if (groupRows.empty())
        return false;
    // Indexes go through at(), so an out-of-range index throws std::out_of_range. Hidden rows
    // count here too.
    for (const std::size_t i : groupRows) {
        if (!list.at(i).checked)
            return false;
    }
    list.at(groupRows.front()).checked = false;
    return true;
}

TFolderMatcher::TFolderMatcher(const QStringList &folderList, bool includeSubfolders)
    : m_includeSubfolders(includeSubfolders)
{
    // An entry "/Home/A" is stored as "/home/a" for exact matches and "/home/a/" as a parent.
    for (const QString &entry : folderList) {
        const QString lower = entry.toLower();
        m_exact.insert(lower);
        if (includeSubfolders)
            m_parents.insert(lower.endsWith(u'/') ? lower : lower + u'/');
    }
}

bool TFolderMatcher::matchesFolder(QStringView folder) const
{
    if (m_exact.find(folder) != m_exact.end())
        return true;
    if (!m_includeSubfolders)
        return false;
    // An entry E (with its separator) lies above the folder when E is a proper prefix of it, which
    // puts E's last character on one of the folder's separators.
    for (qsizetype j = 0; j + 1 < folder.size(); ++j) {
        // Each prefix ending at a separator is looked up; j + 1 < size leaves out the whole
        // folder, so only strict ancestors match. For example, folder "/home/a/b/" finds parent
        // "/home/a/" at j = 7.
        if (folder[j] == u'/' && m_parents.find(folder.left(j + 1)) != m_parents.end())
            return true;
    }
    return false;
}

bool TFolderMatcher::matches(const TNodeDataResult &row) const
{
    // The transparent hash lets the sets be searched with a view, but each call still allocates
    // its own scratch string.
    QString scratch;
    return matchesFolder(lowerFolderOf(row, scratch));
}

bool optMultifolderCheck(const TNodeDataResult &row, const QStringList &folderList, bool includeSubfolders)
{
    // Builds a whole matcher for a single row; MarkSameFolder builds one for all its rows instead.
    return TFolderMatcher(folderList, includeSubfolders).matches(row);
}

QStringList SelectedFolderLines(const TResultList &list, const TRowSelection &selection)
{
    QStringList lines;
    QSet<QString> seen;
    // Lines follow the order of the selection, and indexes past the end are skipped.
    for (const std::size_t i : selection) {
        if (i >= list.size())
            continue;
        const QString folder = FolderPart(list[i].path).toString();
        if (!seen.contains(folder)) {
            seen.insert(folder);
            lines.append(folder);
        }
    }
    return lines;
}

QStringList FolderListFromText(const QString &text)
{
    QString normalized = text;
    // All three line ends become "\n" before splitting; empty lines are dropped.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList out;
    for (const QString &line : normalized.split(u'\n', Qt::SkipEmptyParts))
        out.append(line.toLower());
    return out;
}

bool MarkSameFolder(TResultList &list, const TFolderMarkOptions &options, TProgressSink *sink)
{
    // Resetting the flag keeps an earlier cancel from stopping this run when no sink is given.
    cancelFlag.store(false, std::memory_order_relaxed);
    const TFolderMatcher matcher(options.folderList, options.includeSubfolders);

    // The snapshot covers every row, hidden ones included, and is restored by position.
    std::vector<bool> before;
    before.reserve(list.size());
    qint64 total = 0;
    for (const TNodeDataResult &row : list) {
        before.push_back(row.checked);
        total += row.shown ? 1 : 0;
    }

    bool markMatched = true;
    // The first two actions reset every shown mark first, so that matched rows take the opposite
    // state.
    switch (options.action) {
    case TFolderMarkAction::MarkMatchedUnmarkOthers:
        AutoMark(list, TAutoMarkRule::UnmarkAll);
        break;
    case TFolderMarkAction::UnmarkMatchedMarkOthers:
        AutoMark(list, TAutoMarkRule::MarkAll);
        markMatched = false;
        break;
    case TFolderMarkAction::MarkMatched:
        break;
    case TFolderMarkAction::UnmarkMatched:
        markMatched = false;
        break;
    }

    // The group collection is kept as its first row and whether any of its rows ended unmarked:
    // every row is settled when it is added, so that is all KeepOneUnmarked needs.
    TNodeDataResult *groupFirst = nullptr;
    bool groupHasUnmarked = false;
    // When the option is set and no row of the closing group ended unmarked, its first row is
    // unmarked.
    auto closeGroup = [&] {
        if (options.markExceptOne && groupFirst && !groupHasUnmarked)
            groupFirst->checked = false;
    };

    qint64 done = 0;
    int lastPercent = -1;
    QString scratch;
    for (TNodeDataResult &row : list) {
        if (!row.shown)
            continue;
        // Pumping events per row would dominate the run; a few hundred rows between pumps keep the
        // owner responsive.
        if ((done & 0xFF) == 0) {
            if (sink)
                sink->pump();
            if (sink ? sink->cancelled() : isCancelled()) {
                // Rows changed by the initial mark-all or unmark-all are restored as well.
                for (std::size_t i = 0; i < list.size(); ++i)
                    list[i].checked = before[i];
                return false;
            }
            // total counts shown rows and this line only runs on one, so it is at least 1 here;
            // for example, 512 of 2000 gives 25.
            const int percent = int(done * 100 / total);
            if (sink && percent != lastPercent) {
                sink->onProgress(percent, total, done);
                lastPercent = percent;
            }
        }
        if (!groupFirst || row.groupId != groupFirst->groupId) {
            closeGroup();
            groupFirst = &row;
            groupHasUnmarked = false;
        }
        if (matcher.matchesFolder(lowerFolderOf(row, scratch)))
            row.checked = markMatched;
        // Rows that do not match keep the mark left by the action's reset, and that final mark is
        // what the group records.
        groupHasUnmarked = groupHasUnmarked || !row.checked;
        ++done;
    }
    closeGroup();
    if (sink)
        sink->onProgress(100, total, done);
    return true;
}

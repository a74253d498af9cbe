/*
 * Builds dry-run plans by walking the shown rows in list order with a Planner. The Planner appends
 * each step, keeps the totals, and flags each row whose file the plan has already taken away.
 * Delete and move pass those flags to hasKeptCopy before letting a file go. When that check fails,
 * or a whole group is marked, the rest of the group's marked rows are planned as kept, unless
 * whole groups are allowed. The disk is read through the file-operation helpers, and lines turns
 * the steps into printed text.
 */
#include "FileOpPlan.h"

#include "fileops/FileOpRun.h"
#include "fileops/FileSystemOps.h"
#include "foundation/Helpers.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "results/ResultText.h"

#include <QSet>
#include <unistd.h>

using namespace FileOpRun;

namespace {

const QString kWholeGroup = QStringLiteral("every file of its group is marked");
const QString kNoKeptCopy = QStringLiteral("no unmarked copy of its group is left intact");

// Taking a name out of a folder, to the trash or for good, needs write access to the folder.
bool folderAllowsRemoval(const QString &path)
{
    // An empty folder part is checked as the root folder. Removal needs both write and search
    // permission on the folder.
    const QByteArray folder = PathCodec::encode(FolderPart(path).toString());
    return ::access(folder.isEmpty() ? "/" : folder.constData(), W_OK | X_OK) == 0;
}

class Planner
{
public:
    // One flag per list row, all zero at the start.
    explicit Planner(const TResultList &list) : m_list(list), m_gone(list.size(), 0) {}

    TFileOpPlan plan;
    std::vector<char> &gone() { return m_gone; }

    void add(TPlannedStep::Action action, const QString &path, qint64 bytes = 0, const QString &reason = {},
             const QString &destination = {})
    {
        // Every step is recorded, and the switch only decides which total it feeds. NotFound feeds
        // none, so a dropped row counts as neither done, kept nor failed.
        plan.steps.append({action, path, destination, bytes, reason});
        switch (action) {
        case TPlannedStep::Action::Delete:
        case TPlannedStep::Action::Copy:
        case TPlannedStep::Action::Move:
        case TPlannedStep::Action::Remove:
            ++plan.files;
            plan.bytes += bytes;
            break;
        case TPlannedStep::Action::Keep:
        case TPlannedStep::Action::Skip:
            ++plan.kept;
            break;
        case TPlannedStep::Action::Fail:
            ++plan.failed;
            break;
        case TPlannedStep::Action::NotFound:
            break;
        }
    }

    // Keeps the marked shown rows of row `from`'s group from it on; returns the next shown row
    // after the group, where the run goes on.
    std::size_t keepRestOfGroup(std::size_t from, const QString &reason)
    {
        const qint32 group = m_list[from].groupId;
        std::size_t j = from;
        // Scans the consecutive rows that share from's groupId, shown or not, and so relies on a
        // group's rows being adjacent. Only shown marked rows become Keep steps.
        for (; j < m_list.size() && m_list[j].groupId == group; ++j) {
            if (m_list[j].shown && m_list[j].checked)
                add(TPlannedStep::Action::Keep, m_list[j].path, 0, reason);
        }
        return nextShown(m_list, j);
    }

private:
    const TResultList &m_list;
    std::vector<char> m_gone;
};

} // namespace

QStringList TFileOpPlan::lines() const
{
    QStringList out;
    for (const TPlannedStep &s : steps) {
        // The ": reason" suffix used by keep, skip and fail lines. A delete line shows its reason
        // in parentheses instead.
        const QString because = s.reason.isEmpty() ? QString() : QStringLiteral(": ") + s.reason;
        switch (s.action) {
        case TPlannedStep::Action::Delete:
            out << QStringLiteral("delete ") + s.path +
                       (s.reason.isEmpty() ? QString() : QStringLiteral(" (") + s.reason + QLatin1Char(')'));
            break;
        case TPlannedStep::Action::Copy:
            out << QStringLiteral("copy ") + s.path + QStringLiteral(" -> ") + s.destination;
            break;
        case TPlannedStep::Action::Move:
            out << QStringLiteral("move ") + s.path + QStringLiteral(" -> ") + s.destination;
            break;
        case TPlannedStep::Action::Remove:
            out << QStringLiteral("remove ") + s.path;
            break;
        case TPlannedStep::Action::Keep:
            out << QStringLiteral("keep ") + s.path + because;
            break;
        case TPlannedStep::Action::Skip:
            out << QStringLiteral("skip ") + s.path + because;
            break;
        case TPlannedStep::Action::NotFound:
            out << QStringLiteral("drop ") + s.path + QStringLiteral(": not found, its row leaves the list");
            break;
        case TPlannedStep::Action::Fail:
            out << QStringLiteral("fail ") + s.path + because;
            break;
        }
    }
    return out;
}

TFileOpPlan PlanDelete(const TResultList &list, int method, bool yesToAllGroups)
{
    using A = TPlannedStep::Action;
    Planner p(list);
    // Set per group: true lets the group's rows skip the kept-copy check.
    bool allowed = false;
    bool firstRow = true;
    qint32 lastGroup = 0;
    std::size_t i = nextShown(list, 0);
    while (i < list.size()) {
        // At the first row and at each new group, allowed is reset. When the two restOfGroup
        // counts, taken with false and with true, are equal, the group is treated as fully marked.
        if (firstRow || list[i].groupId != lastGroup) {
            firstRow = false;
            lastGroup = list[i].groupId;
            allowed = false;
            const GroupRest rest = restOfGroup(list, i, false);
            if (rest.count == restOfGroup(list, i, true).count) {
                if (!yesToAllGroups) {
                    i = p.keepRestOfGroup(i, kWholeGroup);
                    continue;
                }
                // With --yes-to-all-groups a fully marked group goes ahead, and allowed also
                // waives the kept-copy check for its rows.
                allowed = true;
            }
        }
        if (!list[i].checked) {
            i = nextShown(list, i + 1);
            continue;
        }
        const QString path = list[i].path;
        // Only the trash method refuses network paths; a permanent delete goes on to the checks
        // below.
        if (method == 0 && IsNetworkPath(path)) {
            p.add(A::Keep, path, 0, QStringLiteral("a file on a network file system cannot go to the trash"));
            i = nextShown(list, i + 1);
            continue;
        }
        // i moves on before the checks, so each continue below resumes at the next shown row.
        const std::size_t current = i;
        i = nextShown(list, i + 1);

        // For a path that isFaithfulPath rejects, size and date stay -1 and both change checks are
        // skipped.
        const bool faithful = FileOps::isFaithfulPath(path);
        const qint64 size = faithful ? GetFileSize64(path) : -1;
        // An unreadable size of -1 skips this check. Only a readable size that differs from the
        // row's keeps the file.
        if (size >= 0 && size != list[current].size) {
            p.add(A::Keep, path, 0, QStringLiteral("its size has changed since the search"));
            continue;
        }
        const Platform::FileInfo now = faithful ? Platform::statPath(path) : Platform::FileInfo();
        const qint64 date = now.exists ? qint64(now.dosTime) : -1;
        // Checked only when the size was readable. A file that then cannot be stat'ed gets -1 and
        // is kept as modified.
        if (size >= 0 && date != qint64(list[current].time)) {
            p.add(A::Keep, path, 0, QStringLiteral("it has been modified since the search"));
            continue;
        }
        // The first marked row that would leave no kept copy ends the group's deletions, unless
        // whole groups are allowed, which sets allowed for the rest of the group.
        if (!allowed && !hasKeptCopy(list, p.gone(), current)) {
            if (!yesToAllGroups) {
                i = p.keepRestOfGroup(current, kNoKeptCopy);
                continue;
            }
            allowed = true;
        }
        // A file that is missing, or has a folder in its place, is planned as a zero-byte Delete
        // marked "already gone". It is flagged gone so that later rows do not count it as a kept
        // copy.
        switch (FileOps::presenceOf(path)) {
        case TPresence::Absent:
        case TPresence::Folder:
            p.add(A::Delete, path, 0, QStringLiteral("already gone"));
            p.gone()[current] = 1;
            break;
        case TPresence::Unknown:
            p.add(A::Fail, path, 0, QStringLiteral("cannot tell whether it is there"));
            break;
        case TPresence::File:
            if (folderAllowsRemoval(path)) {
                // qMax turns an unreadable size of -1 into 0 bytes.
                p.add(A::Delete, path, qMax<qint64>(size, 0));
                p.gone()[current] = 1;
            } else {
                p.add(A::Fail, path, 0, QStringLiteral("its folder does not allow removing it"));
            }
            break;
        }
    }
    return p.plan;
}

TFileOpPlan PlanCopyMove(const TResultList &list, TCopyMoveKind kind, const QString &folder,
                         TCollisionMode mode, bool yesToAllGroups)
{
    using A = TPlannedStep::Action;
    const bool move = kind == TCopyMoveKind::Move;
    const QString destinationFolder = AddTrailingBackslash(folder);
    Planner p(list);
    // Names this run would have filled in the destination by the time it gets to a row.
    QSet<QString> arrived;
    // A name planned earlier in this run counts as a file even though nothing is on disk yet. Two
    // sources with the same file name therefore collide with each other as they would in the real
    // run.
    auto presence = [&arrived](const QString &path) {
        return arrived.contains(path) ? TPresence::File : FileOps::presenceOf(path);
    };

    bool inGroup = false;
    bool allowed = false;
    qint32 group = 0;
    std::size_t i = nextShown(list, 0);
    while (i < list.size()) {
        if (!list[i].checked) {
            i = nextShown(list, i + 1);
            continue;
        }
        const std::size_t current = i;
        i = nextShown(list, i + 1);
        const QString source = list[current].path;
        // The group is tracked over marked rows only. Unlike delete, there is no whole-group check
        // here.
        if (!inGroup || list[current].groupId != group) {
            inGroup = true;
            group = list[current].groupId;
            allowed = false;
        }

        QString destination = destinationFolder + FileNamePart(source).toString();
        const TPresence from = FileOps::presenceOf(source);
        // A missing source drops its row and is flagged gone, since it can no longer serve as a
        // kept copy.
        if (from == TPresence::Absent || from == TPresence::Folder) {
            p.add(A::NotFound, source);
            p.gone()[current] = 1;
            continue;
        }
        if (from == TPresence::Unknown) {
            p.add(A::Fail, source, 0, QStringLiteral("cannot tell whether it is there"), destination);
            continue;
        }
        const TPresence there = presence(destination);
        if (there == TPresence::Unknown) {
            p.add(A::Fail, source, 0,
                  QStringLiteral("cannot tell whether ") + destination + QStringLiteral(" exists"),
                  destination);
            continue;
        }
        if (there != TPresence::Absent) {
            if (mode == TCollisionMode::DontCopy) {
                p.add(A::Skip, source, 0, destination + QStringLiteral(" already exists"), destination);
                continue;
            }
            // Puts "(n)" before the last dot of the file name, or at the end when the name has no
            // dot. /d/a.txt tries /d/a(1).txt, then /d/a(2).txt, and so on; /d/README tries
            // /d/README(1).
            if (mode == TCollisionMode::AutoResolve) {
                const qsizetype nameStart = FileNameStart(destination);
                const qsizetype dot = destination.lastIndexOf(QLatin1Char('.'));
                const qsizetype split = dot >= nameStart ? dot : destination.size();
                TPresence free = TPresence::File;
                // Stops at the first free name or at the first name whose presence cannot be told.
                // The second case fails the file.
                for (qint64 n = 1; free != TPresence::Absent && free != TPresence::Unknown; ++n) {
                    const QString candidate = destination.left(split) + QLatin1Char('(') +
                                              QString::number(n) + QLatin1Char(')') + destination.mid(split);
                    free = presence(candidate);
                    if (free == TPresence::Absent)
                        destination = candidate;
                }
                if (free == TPresence::Unknown) {
                    p.add(A::Fail, source, 0, QStringLiteral("cannot read the destination folder"),
                          destination);
                    continue;
                }
            } else if (there == TPresence::Folder) {
                p.add(A::Fail, source, 0, destination + QStringLiteral(" is a folder"), destination);
                continue;
            } else if (FileOps::sameFile(source, destination)) {
                p.add(A::Fail, source, 0, QStringLiteral("it cannot replace itself"), destination);
                continue;
            } else if (!arrived.contains(destination) &&
                       ::access(PathCodec::encode(destination).constData(), W_OK) != 0) {
                p.add(A::Fail, source, 0, destination + QStringLiteral(" is read-only"), destination);
                continue;
            }
        }
        if (!move) {
            // A copy leaves its source in place, so its row is not flagged gone and needs no
            // kept-copy check.
            p.add(A::Copy, source, list[current].size, {}, destination);
            arrived.insert(destination);
            continue;
        }
        // Checked only after the collision handling, so a clash in the source's own folder is
        // resolved or reported before the move is skipped.
        if (FileOps::sameFolder(FolderPart(source).toString(), destinationFolder)) {
            p.add(A::Skip, source, 0, QStringLiteral("already in the destination folder"));
            continue;
        }
        // As in delete: the first move that would leave no kept copy keeps the rest of the group,
        // unless whole groups are allowed.
        if (!allowed && !hasKeptCopy(list, p.gone(), current)) {
            if (!yesToAllGroups) {
                i = p.keepRestOfGroup(current, kNoKeptCopy);
                continue;
            }
            allowed = true;
        }
        if (!folderAllowsRemoval(source)) {
            p.add(A::Fail, source, 0, QStringLiteral("its folder does not allow moving it away"),
                  destination);
            continue;
        }
        p.add(A::Move, source, list[current].size, {}, destination);
        arrived.insert(destination);
        // Flagged gone so that later rows of the group no longer count this file as a kept copy.
        p.gone()[current] = 1;
    }
    return p.plan;
}

TFileOpPlan PlanRemove(const TResultList &list)
{
    Planner p(list);
    // Removing rows reads nothing from the disk. Every shown marked row is planned with its listed
    // size.
    for (std::size_t i = nextShown(list, 0); i < list.size(); i = nextShown(list, i + 1)) {
        if (list[i].checked)
            p.add(TPlannedStep::Action::Remove, list[i].path, list[i].size);
    }
    return p.plan;
}

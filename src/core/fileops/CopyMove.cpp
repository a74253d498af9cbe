/*
 * Carries out operations on the marked rows of a result list: confirming and taking rows out of
 * the list, checking a destination folder, and copying or moving files under a chosen collision
 * rule. Both processes visit shown rows in order through nextShown and record rows that are to
 * leave the list in a zeroed per-row vector handed to a RunEnd object, so indices stay valid while
 * the loop runs. Progress goes to ctx.sink after each counted row. Moves are first put to a
 * TGroupGuard, built with the question about moving a whole group, which can let the move go on,
 * skip the rest of the group or cancel.
 */
#include "fileops/CopyMove.h"

#include "fileops/OperationLog.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Helpers.h"
#include "results/ResultOps.h"
#include "results/ResultText.h"

using namespace FileOpRun;

bool ConfirmRemoveMarked(TKApplicationOption &option, TAsker &asker)
{
    // The address of isConfRemItem goes to the asker with the "Always answer Yes" text; only a Yes
    // answer lets the removal proceed.
    return asker.AskWithAlwaysAnswer(QStringLiteral("Are you sure to remove marked item ?"),
                                     QStringLiteral("Confirmation"), QStringLiteral("Always answer Yes"),
                                     TAnswer::Yes, &option.isConfRemItem, {TAnswer::Yes, TAnswer::No},
                                     TDialogType::Confirmation) == TAnswer::Yes;
}

TFileOpResult remFromList_Proc(TFileOpContext &ctx)
{
    TResultList &list = ctx.list;
    TFileOpResult result;
    std::vector<char> gone(list.size(), 0);
    RunEnd end{ctx, gone};

    // Counted over every row, hidden ones too, so the bar may stop short of 100.
    result.total = qint32(list.size());
    // Only shown rows are visited but total counts all rows: with 10 rows of which 4 are shown,
    // processed ends at 4 of 10.
    for (std::size_t i = nextShown(list, 0); i < list.size(); i = nextShown(list, i + 1)) {
        if (list[i].checked) {
            if (ctx.option.logOnRemoveItem)
                ctx.log.Add(QStringLiteral("Remove ") + list[i].path);
            // Removal is only marked here, so the indices nextShown returns stay valid.
            gone[i] = 1;
            ++result.done;
        }
        ++result.processed;
        ctx.sink.onProgress(percentOf(result.processed, result.total), result.total, result.processed);
        ctx.sink.pump();
        // changed becomes true as soon as one shown row is visited, marked or not.
        result.changed = true;
    }
    return result;
}

bool CheckDestinationFolder(const QString &folder, TAsker &asker)
{
    if (folder.isEmpty()) {
        asker.ShowInformation(QStringLiteral("Please select folder first"));
        return false;
    }
    if (!FileOps::isFolder(folder)) {
        asker.BeepMessage(QStringLiteral("Folder ") + folder + QStringLiteral(" does not exist"),
                          TDialogType::Information, {TAnswer::Ok}, TBeepType::Error);
        return false;
    }
    return true;
}

QString AutoResolveName(const QString &destination)
{
    const qsizetype nameStart = FileNameStart(destination);
    const qsizetype dot = destination.lastIndexOf(QLatin1Char('.'));
    // A dot before the name start belongs to a folder: "D:\a.b\file" gives stem "D:\a.b\file" and
    // no extension, while "D:\x\photo.jpg" gives "D:\x\photo(1).jpg" first. A name starting with a
    // dot, as ".cfg", gives "D:\x\(1).cfg".
    const qsizetype split = dot >= nameStart ? dot : destination.size();
    const QString stem = destination.left(split);
    const QString extension = destination.mid(split);
    for (qint64 n = 1;; ++n) {
        const QString candidate = stem + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + extension;
        // Any existing entry, file or folder, moves on to the next n; the loop ends only on an
        // absent name or an unreadable folder.
        switch (FileOps::presenceOf(candidate)) {
        case TPresence::Absent:
            return candidate;
        case TPresence::Unknown:
            return {};
        default:
            break;
        }
    }
}

TFileOpResult copyMove_Process(TFileOpContext &ctx, TCopyMoveKind kind, const QString &folder,
                               TCollisionMode mode)
{
    TResultList &list = ctx.list;
    TFileOpResult result;
    std::vector<char> gone(list.size(), 0);
    RunEnd end{ctx, gone};

    const bool move = kind == TCopyMoveKind::Move;
    const QString destinationFolder = AddTrailingBackslash(folder);
    // Unlike the removal, total counts only marked shown rows.
    result.total = countMarkedShown(list);
    TGroupGuard groups(ctx, QStringLiteral("Are you sure to move all file in this group ?"));

    std::size_t i = nextShown(list, 0);
    while (i < list.size()) {
        if (!list[i].checked) {
            i = nextShown(list, i + 1);
            continue;
        }
        // Events are pumped before the check so a cancel the user just gave is seen; cancellation
        // is checked only at marked rows.
        ctx.sink.pump();
        if (ctx.sink.cancelled()) {
            result.cancelled = true;
            break;
        }
        const std::size_t current = i;
        // The next index is taken before the work, so the skip path can replace it.
        i = nextShown(list, i + 1);
        const QString source = list[current].path;
        groups.enterGroup(list[current].groupId);

        QString destination = destinationFolder + FileNamePart(source).toString();
        auto fail = [&] {
            result.errors << (move ? QStringLiteral("Can't move ") : QStringLiteral("Can't copy ")) + source +
                                 QStringLiteral("\r to ") + destination;
        };

        const TPresence presence = FileOps::presenceOf(source);
        // A source that is now a folder counts as not found, and its row leaves the list.
        if (presence == TPresence::Absent || presence == TPresence::Folder) {
            ctx.log.Add(source + QStringLiteral(" not found"));
            gone[current] = 1;
            result.changed = true;
        } else if (presence == TPresence::Unknown) {
            // Behind a folder that cannot be read: the file may well be there, so it is no "not found".
            fail();
        } else {
            bool act = true;
            const TPresence there = FileOps::presenceOf(destination);
            if (there == TPresence::Unknown) {
                fail();
                act = false;
            } else if (there != TPresence::Absent) {
                // DontCopy skips the file with no error, yet the row still counts as processed.
                if (mode == TCollisionMode::DontCopy) {
                    act = false;
                } else if (mode == TCollisionMode::AutoResolve) {
                    const QString free = AutoResolveName(destination);
                    if (free.isEmpty()) {
                        fail();
                        act = false;
                    }
                    // When no free name is found the destination stays as it was, so the error
                    // line names the original target.
                    destination = free.isEmpty() ? destination : free;
                }
            }
            // replace matters only for Overwrite; an auto-resolved name is free already.
            const bool replace = mode == TCollisionMode::Overwrite;
            if (act && !move) {
                if (FileOps::copyFile(source, destination, replace, false, ctx.fs))
                    ++result.done;
                else
                    fail();
            } else if (act && !FileOps::sameFolder(FolderPart(source).toString(), destinationFolder)) {
                // The guard sees the gone vector, so rows already moved out of the same group
                // count as gone; a move within the same folder never reaches here and leaves the
                // row untouched with no error.
                const TGroupGuard::Verdict v = groups.beforeRemoving(current, gone);
                if (v == TGroupGuard::Verdict::Cancel) {
                    result.cancelled = true;
                    break;
                }
                if (v == TGroupGuard::Verdict::Skip) {
                    // The rows restOfGroup counts are added to processed and the loop resumes at
                    // its next index, passing over the progress update.
                    const GroupRest rest = restOfGroup(list, current, true);
                    result.processed += rest.count;
                    i = rest.next;
                    continue;
                }
                if (FileOps::moveFile(source, destination, replace, ctx.fs)) {
                    result.changed = true;
                    ++result.done;
                    // Adds the moved file and its size to the run's totals.
                    ctx.info.AddMoved(1, list[current].size);
                    if (ctx.option.logOnMoveFile)
                        ctx.log.Add(QStringLiteral("Move ") + source + QStringLiteral(" to ") + destination);
                    gone[current] = 1;
                } else {
                    fail();
                }
            }
        }
        // Every marked row reached is counted, failed, skipped and same-folder rows included.
        ++result.processed;
        ctx.sink.onProgress(percentOf(result.processed, result.total), result.total, result.processed);
    }
    return result;
}

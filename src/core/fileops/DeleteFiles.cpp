/*
 * Deletes marked result rows, to the trash or for good, asking before risky steps.
 * DeleteFileFromCheckLB walks the shown rows group by group. A TGroupGuard decides whether a group
 * whose shown rows are all marked may lose every file, and each file gets questions about network
 * paths and about size or date changes since the search. Removed rows are only flagged in gone;
 * RunEnd takes them out of the list however the function returns.
 */
#include "fileops/DeleteFiles.h"

#include "fileops/OperationLog.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Helpers.h"
#include "platform/Platform.h"
#include "results/ResultOps.h"

using namespace FileOpRun;

namespace {

const QString confirmationCaption = QStringLiteral("Confirmation");
const QString alwaysYes = QStringLiteral("Always answer Yes");

const TButtons fiveButtons = {TAnswer::Yes, TAnswer::No, TAnswer::Cancel, TAnswer::NoToAll,
                              TAnswer::YesToAll};
const TButtons yesNo = {TAnswer::Yes, TAnswer::No};

bool isGone(const QString &path)
{
    const TPresence p = FileOps::presenceOf(path);
    // A folder counts as gone because no file of that name is left; Unknown does not.
    return p == TPresence::Absent || p == TPresence::Folder;
}

} // namespace

bool ConfirmDeleteMarked(TKApplicationOption &option, TAsker &asker)
{
    return asker.AskWithAlwaysAnswer(QStringLiteral("Are you sure to delete marked item ?"),
                                     confirmationCaption, alwaysYes, TAnswer::Yes, &option.isConfDelFile,
                                     yesNo, TDialogType::Confirmation) == TAnswer::Yes;
}

bool DeleteFileWithMethod(const QString &path, int method, const TFileSystemHooks &fs)
{
    // Anything but a plain entry (absent, folder or unknown) is not acted on, and the answer is
    // whatever isGone reports now.
    if (FileOps::presenceOf(path) != TPresence::File)
        return isGone(path);
    // Removing a name needs write permission on its folder, not on the file, so a read-only file
    // is removed as it is; its mode is left alone in case the removal fails.
    if (method == 1)
        FileOps::removeFile(path, fs);
    else
        DeleteToRecycleBin(path);
    // The return values of both removal calls are ignored; only the state on disk decides the
    // result.
    return isGone(path);
}

TFileOpResult DeleteFileFromCheckLB(TFileOpContext &ctx)
{
    TResultList &list = ctx.list;
    TKApplicationOption &opt = ctx.option;
    TFileOpResult result;
    // Holds one flag per row of the list as it stood at the start. Indices stay valid because
    // nothing is removed until end's destructor runs on return.
    std::vector<char> gone(list.size(), 0);
    RunEnd end{ctx, gone};

    result.total = countMarkedShown(list);
    TGroupGuard groups(ctx, QStringLiteral("Are you sure to delete all file in this group ?"));
    TAnswer networkAnswer = TAnswer::Yes;
    // Any deleteMethod other than 1 means the trash (0).
    const int method = opt.deleteMethod == 1 ? 1 : 0;

    std::size_t i = nextShown(list, 0);
    bool firstRow = true;
    qint32 lastGroup = 0;
    while (i < list.size()) {
        ctx.sink.pump();
        // firstRow makes the very first shown row enter its group even when its groupId equals the
        // initial lastGroup of 0.
        if (firstRow || list[i].groupId != lastGroup) {
            firstRow = false;
            lastGroup = list[i].groupId;
            groups.enterGroup(lastGroup);
            const GroupRest rest = restOfGroup(list, i, false);
            // The counts match when every shown row from here to the group's end is marked. For
            // example, rows 4 to 6 shown and all checked give 3 and 3, so the whole rest would go
            // and the group question applies.
            if (rest.count == restOfGroup(list, i, true).count) {
                const TGroupGuard::Verdict v = groups.fullyMarked(i);
                if (v == TGroupGuard::Verdict::Cancel) {
                    result.cancelled = true;
                    break;
                }
                if (v == TGroupGuard::Verdict::Skip) {
                    result.processed += rest.count;
                    // Skipping jumps past the group, and processed grows by its shown rows so
                    // progress still advances.
                    i = rest.next;
                    continue;
                }
            }
        }
        if (ctx.sink.cancelled()) {
            result.cancelled = true;
            break;
        }
        if (!list[i].checked) {
            i = nextShown(list, i + 1);
            continue;
        }

        const QString path = list[i].path;
        // Only trash deletion raises the network question. It is asked for each network file until
        // a "to All" answer is given or its option is turned off; after that, the last answer
        // applies.
        if (method == 0 && IsNetworkPath(path)) {
            if (opt.isConfDelNetwork && !isToAll(networkAnswer)) {
                if (ctx.showRow)
                    ctx.showRow(i);
                networkAnswer = ctx.asker.AskWithAlwaysAnswer(
                    QStringLiteral(
                        "File on network can't be deleted to recycle bin,Do you want to delete file "
                        "permanently ?"),
                    confirmationCaption, alwaysYes, TAnswer::Yes, &opt.isConfDelNetwork, fiveButtons,
                    TDialogType::Confirmation);
            }
            if (networkAnswer == TAnswer::Cancel) {
                result.cancelled = true;
                break;
            }
            // No or No to All leaves the file in place but still counts it as processed.
            if (networkAnswer != TAnswer::Yes && networkAnswer != TAnswer::YesToAll) {
                ++result.processed;
                i = nextShown(list, i + 1);
                continue;
            }
        }

        const std::size_t current = i;
        i = nextShown(list, i + 1);

        // A name the codec cannot carry back would be measured on a different file.
        const bool faithful = FileOps::isFaithfulPath(path);
        // -1 means the size could not be measured, and it turns off both change checks below.
        const qint64 currentSize = faithful ? GetFileSize64(path) : -1;
        bool goAhead = true;
        if (currentSize >= 0 && currentSize != list[current].size) {
            const TAnswer a = ctx.asker.AskWithAlwaysAnswer(
                QStringLiteral("File size of ") + path + QStringLiteral("\rhas changed, delete anyway ?"),
                confirmationCaption, alwaysYes, TAnswer::Yes, &opt.isConfDelFileModified, yesNo,
                TDialogType::Confirmation);
            // Any answer but Yes keeps the file. Cancel also raises cancelFlag, which the sink
            // check below turns into a cancelled run.
            if (a != TAnswer::Yes) {
                goAhead = false;
                if (a == TAnswer::Cancel)
                    cancelFlag.store(true, std::memory_order_relaxed);
            }
        }
        const Platform::FileInfo now = faithful ? Platform::statPath(path) : Platform::FileInfo();
        const qint64 currentDate = now.exists ? qint64(now.dosTime) : -1;
        // The date question comes only when the size check let the file through; the file's
        // dosTime is compared with the time recorded in the list.
        if (goAhead && currentSize >= 0 && currentDate != qint64(list[current].time)) {
            if (ctx.showRow)
                ctx.showRow(current);
            const TAnswer a = ctx.asker.AskWithAlwaysAnswer(
                path + QStringLiteral(" has been modified,delete anyway ?"), confirmationCaption, alwaysYes,
                TAnswer::Yes, &opt.isConfDelFileModified, yesNo, TDialogType::Confirmation);
            if (a != TAnswer::Yes) {
                goAhead = false;
                if (a == TAnswer::Cancel)
                    cancelFlag.store(true, std::memory_order_relaxed);
            }
        }
        if (ctx.sink.cancelled()) {
            result.cancelled = true;
            break;
        }

        if (goAhead) {
            // The copy meant to stay may have gone or changed since the search.
            const TGroupGuard::Verdict v = groups.beforeRemoving(current, gone);
            if (v == TGroupGuard::Verdict::Cancel) {
                result.cancelled = true;
                break;
            }
            if (v == TGroupGuard::Verdict::Skip) {
                // Skip passes over the group's remaining marked rows from current on, current
                // included, and counts them as processed.
                const GroupRest rest = restOfGroup(list, current, true);
                result.processed += rest.count;
                i = rest.next;
                continue;
            }
            if (DeleteFileWithMethod(path, method, ctx.fs)) {
                ctx.info.AddDeleted(1, qMax<qint64>(currentSize, 0));
                result.changed = true;
                ++result.done;
                if (opt.logOnDeleteFile)
                    ctx.log.Add(QStringLiteral("Delete ") + path +
                                (method == 0 ? QStringLiteral(" to recycle bin") : QString()));
                gone[current] = 1;
            } else {
                result.errors << QStringLiteral("Can't delete ") + path;
            }
        }
        ++result.processed;
        ctx.sink.onItem(path);
        ctx.sink.onProgress(percentOf(result.processed, result.total), result.total, result.processed);
    }
    return result;
}

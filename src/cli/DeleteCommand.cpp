/*
 * Builds the delete command on FileOpCommand's shared flow. --permanent chooses the method, and
 * that method reaches the run through the options and the dry-run planner through its argument, as
 * 1 for good or 0 for the trash. The confirmation switches are turned on before loading so that
 * the run puts its questions to the command line's asker. The byte total is the growth of the
 * session's deleted-space figure over the run.
 */
#include "DeleteCommand.h"

#include "CliSession.h"
#include "fileops/DeleteFiles.h"

DeleteCommand::DeleteCommand(QIODevice &out, QIODevice &err)
    : FileOpCommand(out, err, QStringLiteral("delete"))
{
    // Makes FileOpCommand::run recognise --yes-to-all-groups for this command. Without this call
    // the option falls through to parseOption, which rejects it as unknown.
    acceptYesToAllGroups();
}

const char *DeleteCommand::usage() const
{
    return "Usage: mirrorcull-cli delete SESSION.mcs [--permanent] [--dry-run] [--yes-to-all-groups]\n"
           "\n"
           "Deletes the marked files of the session (to the trash unless --permanent) and writes the\n"
           "session back without their rows, with its log and statistics brought up to date.\n"
           "Nothing asks: a group whose every file is marked is kept, and so is a file that has\n"
           "changed since the search or, under the trash, a file on a network file system.\n"
           "\n"
           "  --permanent           delete for good instead of to the trash\n"
           "  --yes-to-all-groups   also delete groups whose every file is marked\n"
           "  -n, --dry-run         print what would happen; change nothing\n"
           "  --help                this text\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be deleted or the session could not be read or\n"
           "written, 2 bad arguments, 130 interrupted.\n";
}

// --permanent takes no value, so the value reader is never called and the next argument is left
// for the main loop.
bool DeleteCommand::parseOption(const QString &option, const std::function<QString()> &)
{
    if (option != QLatin1String("--permanent"))
        return false;
    m_permanent = true;
    return true;
}

void DeleteCommand::takeOperands(const QStringList &operands)
{
    // Everything after the session file is refused, and the message names only the first extra
    // argument.
    if (!operands.isEmpty())
        throw CliBadArgument(QStringLiteral("unexpected argument: ") + operands.first());
}

void DeleteCommand::prepare(TKApplicationOption &option)
{
    // The same encoding PlanDelete receives from plan(), so a dry run and a real run agree on
    // trash versus permanent.
    option.deleteMethod = m_permanent ? 1 : 0;
    // The runs ask these only while they are on; here every one of them is answered No.
    option.isConfDelFileAll = true;
    option.isConfDelNetwork = true;
    option.isConfDelFileModified = true;
}

TFileOpPlan DeleteCommand::plan(const TResultList &list)
{
    return PlanDelete(list, m_permanent ? 1 : 0, yesToAllGroups());
}

TFileOpResult DeleteCommand::execute(TFileOpContext &ctx)
{
    return DeleteFileFromCheckLB(ctx);
}

QString DeleteCommand::summaryHead(bool dryRun) const
{
    const QString how = m_permanent ? QStringLiteral(" for good") : QStringLiteral(" to the trash");
    return (dryRun ? QStringLiteral("Would delete") : QStringLiteral("Deleted")) + how;
}

qint64 DeleteCommand::bytesDone(const Totals &before, const TInfo &after, const TFileOpPlan &,
                                const TFileOpResult &) const
{
    // The run adds freed space to DeletedSpace as it goes. The difference from the figure saved
    // before the run is therefore this run's share: 500 before and 1,700 after gives 1,200 bytes.
    return after.DeletedSpace - before.deletedSpace;
}

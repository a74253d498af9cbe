/*
 * Supplies the remove subcommand's pieces to the FileOpCommand framework: its usage text, no extra
 * options or operands, a plan from PlanRemove, execution by remFromList_Proc, and a byte count
 * taken from the planned Remove steps.
 */
#include "RemoveCommand.h"

#include "CliSession.h"
#include "fileops/CopyMove.h"

const char *RemoveCommand::usage() const
{
    return "Usage: mirrorcull-cli remove SESSION.mcs [--dry-run]\n"
           "\n"
           "Takes the marked rows out of the session and writes it back; the files stay on disk.\n"
           "\n"
           "  -n, --dry-run         print what would happen; change nothing\n"
           "  --help                this text\n"
           "\n"
           "Exit status: 0 done, 1 the session could not be read or written, 2 bad arguments.\n";
}

// The session file is taken by the framework; any further operand is rejected, and the first one
// is named in the message.
void RemoveCommand::takeOperands(const QStringList &operands)
{
    if (!operands.isEmpty())
        throw CliBadArgument(QStringLiteral("unexpected argument: ") + operands.first());
}

TFileOpPlan RemoveCommand::plan(const TResultList &list)
{
    return PlanRemove(list);
}

TFileOpResult RemoveCommand::execute(TFileOpContext &ctx)
{
    return remFromList_Proc(ctx);
}

QString RemoveCommand::summaryHead(bool dryRun) const
{
    return dryRun ? QStringLiteral("Would remove from the list") : QStringLiteral("Removed from the list");
}

// The count comes from the plan's Remove steps together with the result; the before and after
// totals are ignored.
qint64 RemoveCommand::bytesDone(const Totals &, const TInfo &, const TFileOpPlan &plan,
                                const TFileOpResult &result) const
{
    return plannedBytesDone(plan, TPlannedStep::Action::Remove, result);
}

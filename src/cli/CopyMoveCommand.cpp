/*
 * Implements the copy and move commands as hooks of FileOpCommand. One class serves both, chosen
 * by TCopyMoveKind, and the kind changes the usage text, the summary wording, whether
 * --yes-to-all-groups is accepted and how the bytes done are counted. --collision comes through
 * parseOption; the single DEST operand is made absolute and checked by CheckDestinationFolder
 * before anything runs. plan and execute both pass the same folder and collision mode to the
 * file-operation code.
 */
#include "CopyMoveCommand.h"

#include "CliAsker.h"
#include "CliSession.h"
#include "fileops/CopyMove.h"

// The command name, "copy" or "move", prefixes every message the command writes.
CopyMoveCommand::CopyMoveCommand(TCopyMoveKind kind, QIODevice &out, QIODevice &err)
    : FileOpCommand(out, err, kind == TCopyMoveKind::Copy ? QStringLiteral("copy") : QStringLiteral("move")),
      m_kind(kind)
{
    // A copy takes no file away, so only a move has a group to guard.
    if (kind == TCopyMoveKind::Move)
        acceptYesToAllGroups();
}

const char *CopyMoveCommand::usage() const
{
    if (m_kind == TCopyMoveKind::Copy)
        return "Usage: mirrorcull-cli copy SESSION.mcs DEST [--collision MODE] [--dry-run]\n"
               "\n"
               "Copies the marked files of the session into the folder DEST. The rows stay, still\n"
               "marked; rows of files that are gone leave the session.\n"
               "\n"
               "  --collision MODE      when DEST already holds a file of that name: rename (default;\n"
               "                        name(1).ext, name(2).ext, ...), overwrite, or skip\n"
               "  -n, --dry-run         print what would happen; change nothing\n"
               "  --help                this text\n"
               "\n"
               "Exit status: 0 done, 1 a file could not be copied or the session could not be read or\n"
               "written, 2 bad arguments, 130 interrupted.\n";
    return "Usage: mirrorcull-cli move SESSION.mcs DEST [--collision MODE] [--dry-run]\n"
           "                           [--yes-to-all-groups]\n"
           "\n"
           "Moves the marked files of the session into the folder DEST and writes the session back\n"
           "without their rows, with its log and statistics brought up to date. A group is kept\n"
           "where no unmarked copy of it would stay behind.\n"
           "\n"
           "  --collision MODE      when DEST already holds a file of that name: rename (default;\n"
           "                        name(1).ext, name(2).ext, ...), overwrite, or skip\n"
           "  --yes-to-all-groups   also move groups that would keep no copy behind\n"
           "  -n, --dry-run         print what would happen; change nothing\n"
           "  --help                this text\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be moved or the session could not be read or\n"
           "written, 2 bad arguments, 130 interrupted.\n";
}

bool CopyMoveCommand::parseOption(const QString &option, const std::function<QString()> &value)
{
    // Any other option returns false and is left to the base; value() is taken only for
    // --collision.
    if (option != QLatin1String("--collision"))
        return false;
    const QString mode = value();
    if (mode == QLatin1String("rename"))
        m_mode = TCollisionMode::AutoResolve;
    else if (mode == QLatin1String("overwrite"))
        m_mode = TCollisionMode::Overwrite;
    else if (mode == QLatin1String("skip"))
        m_mode = TCollisionMode::DontCopy;
    else
        throw CliBadArgument(QStringLiteral("unknown --collision: ") + mode);
    return true;
}

void CopyMoveCommand::takeOperands(const QStringList &operands)
{
    // At most one operand; none at all leaves value(0) empty, which absolutePath keeps empty.
    if (operands.size() > 1)
        throw CliBadArgument(QStringLiteral("unexpected argument: ") + operands.at(1));
    m_folder = CliSession::absolutePath(operands.value(0));
    // The destination dialog's own check, its messages going to stderr.
    CliAsker asker(m_err, m_name);
    if (!CheckDestinationFolder(m_folder, asker))
        throw CliBadArgument(QString());
}

void CopyMoveCommand::prepare(TKApplicationOption &option)
{
    // Set for the run whatever the user's options say, so the question it governs is asked and
    // CliAsker can answer it.
    option.isConfDelFileAll = true;
}

TFileOpPlan CopyMoveCommand::plan(const TResultList &list)
{
    return PlanCopyMove(list, m_kind, m_folder, m_mode, yesToAllGroups());
}

TFileOpResult CopyMoveCommand::execute(TFileOpContext &ctx)
{
    return copyMove_Process(ctx, m_kind, m_folder, m_mode);
}

QString CopyMoveCommand::summaryHead(bool dryRun) const
{
    if (m_kind == TCopyMoveKind::Copy)
        return dryRun ? QStringLiteral("Would copy") : QStringLiteral("Copied");
    return dryRun ? QStringLiteral("Would move") : QStringLiteral("Moved");
}

qint64 CopyMoveCommand::bytesDone(const Totals &before, const TInfo &after, const TFileOpPlan &plan,
                                  const TFileOpResult &result) const
{
    // A copy counts nothing in the statistics, so its bytes come from the plan.
    if (m_kind == TCopyMoveKind::Copy)
        return plannedBytesDone(plan, TPlannedStep::Action::Copy, result);
    // A move's bytes are the growth of the MovedSpace statistic during the run: 1000 before and
    // 5096 after give 4096.
    return after.MovedSpace - before.movedSpace;
}

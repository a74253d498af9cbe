/*
 * Implements the mark subcommand. It parses the arguments into an ordered list of steps, loads the
 * session, runs each step over its result list, recounts the marks, saves the session in place or
 * to the -o file, and prints the mark counter. A step is either a rule, stored as the int value of
 * a TAutoMarkItem and handed to AutoMarkClick, or the single folder step, handed to MarkSameFolder
 * with the one TFolderMarkOptions built from every folder option on the line. Argument errors are
 * CliBadArgument exceptions, caught in one place and reported with the bad-arguments status. Load
 * or save failures return the runtime-error status.
 */
#include "MarkCommand.h"

#include "CliApp.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "foundation/Error.h"
#include "results/Marking.h"
#include "results/ResultOps.h"

#include <QDir>
#include <variant>

namespace {

// Printed verbatim for --help; the rule names it lists must match the rules table in run.
const char *kMarkUsage =
    "Usage: mirrorcull-cli mark SESSION.mcs RULE... [-o OUT.mcs]\n"
    "\n"
    "Applies the rules in the order given to the shown rows of the session and writes it back\n"
    "(to OUT.mcs with -o), then prints the mark counter.\n"
    "\n"
    "Rules:\n"
    "  --all                 mark every row\n"
    "  --none                unmark every row\n"
    "  --invert              mark the unmarked rows, unmark the others\n"
    "  --keep-newest         mark every row, then unmark the newest of each group\n"
    "  --keep-oldest         ... the oldest of each group\n"
    "  --keep-biggest        ... the biggest of each group\n"
    "  --keep-smallest       ... the smallest of each group\n"
    "                        (ties keep the first of the equal rows in list order)\n"
    "  --folder DIR          mark by folder (repeatable; one step, run where the first --folder\n"
    "                        stands); DIR matches the files directly in it\n"
    "    --subfolders        ... and the files in every folder below it\n"
    "    --action ACTION     mark-matched-unmark-others (default), unmark-matched-mark-others,\n"
    "                        mark-matched or unmark-matched\n"
    "    --except-one        afterwards leave at least one row of each group unmarked\n"
    "Output:\n"
    "  -o, --output OUT.mcs  write the session there instead of in place\n"
    "  --help                this text\n"
    "\n"
    "Exit status: 0 done, 1 the session could not be read or written, 2 bad arguments.\n";

// Carries no data: the folder settings live in run's folderOptions, so a FolderStep only records
// where in the order the folder marking runs.
struct FolderStep
{
};
using Step = std::variant<int, FolderStep>;

// The text must match one of the four names exactly, case included; anything else throws
// CliBadArgument naming the bad value.
TFolderMarkAction parseAction(const QString &text)
{
    if (text == QLatin1String("mark-matched-unmark-others"))
        return TFolderMarkAction::MarkMatchedUnmarkOthers;
    if (text == QLatin1String("unmark-matched-mark-others"))
        return TFolderMarkAction::UnmarkMatchedMarkOthers;
    if (text == QLatin1String("mark-matched"))
        return TFolderMarkAction::MarkMatched;
    if (text == QLatin1String("unmark-matched"))
        return TFolderMarkAction::UnmarkMatched;
    throw CliBadArgument(QStringLiteral("unknown --action: ") + text);
}

// A folder argument as a folder line: absolute, with its trailing separator, so that it names
// the folder itself and not only what lies below it.
QString folderLine(const QString &argument)
{
    // cleanPath drops a trailing slash except on the root, so it is added back below; for example
    // /home/u/photos/ becomes /home/u/photos and then /home/u/photos/ again, while / stays / and
    // is not doubled.
    QString line = QDir::cleanPath(CliSession::absolutePath(argument));
    if (!line.endsWith(QLatin1Char('/')))
        line += QLatin1Char('/');
    return line;
}

} // namespace

int MarkCommand::run(const QStringList &args)
{
    // Passed to CliSession load and save so that their messages name this subcommand.
    const QString command = QStringLiteral("mark");
    QString sessionFile;
    QString outputFile;
    // Steps in command-line order; there is at most one FolderStep, placed where the first
    // --folder appears.
    std::vector<Step> steps;
    TFolderMarkOptions folderOptions;
    QStringList folders;
    // Set by --subfolders, --action or --except-one, so that they can be rejected after parsing
    // when no --folder was given.
    bool folderModifier = false;
    try {
        // Set by --; after it every argument is taken as the session file, even one that starts
        // with '-' or names a rule.
        bool optionsEnded = false;
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            // Consumes the next argument as the option's value by advancing the loop index; throws
            // when the option is the last argument.
            auto value = [&]() -> QString {
                if (i + 1 >= args.size())
                    throw CliBadArgument(a + QStringLiteral(" needs a value"));
                return args.at(++i);
            };
            // Maps each rule option to its TAutoMarkItem: --keep-newest to Older, --keep-oldest to
            // Newer, --keep-biggest to Smaller and --keep-smallest to Bigger. The int value of the
            // item is what a Step stores.
            static const QList<QPair<QString, TAutoMarkItem>> rules = {
                {QStringLiteral("--all"), TAutoMarkItem::All},
                {QStringLiteral("--none"), TAutoMarkItem::None},
                {QStringLiteral("--invert"), TAutoMarkItem::Invert},
                {QStringLiteral("--keep-newest"), TAutoMarkItem::Older},
                {QStringLiteral("--keep-oldest"), TAutoMarkItem::Newer},
                {QStringLiteral("--keep-biggest"), TAutoMarkItem::Smaller},
                {QStringLiteral("--keep-smallest"), TAutoMarkItem::Bigger},
            };
            bool isRule = false;
            // A repeated rule adds a step each time, so --invert --invert runs twice and leaves
            // the marks as they were.
            for (const auto &rule : rules) {
                if (!optionsEnded && a == rule.first) {
                    steps.emplace_back(int(rule.second));
                    isRule = true;
                }
            }
            if (isRule)
                continue;
            // A bare word, a lone '-' or anything after -- is the session file; a second one is
            // rejected.
            if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
                if (!sessionFile.isEmpty())
                    throw CliBadArgument(QStringLiteral("unexpected argument: ") + a);
                sessionFile = a;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                CliOutput::write(m_out, kMarkUsage);
                return ExitOk;
            } else if (a == QLatin1String("--folder")) {
                const QString dir = value();
                if (dir.isEmpty())
                    throw CliBadArgument(QStringLiteral("--folder needs a folder"));
                // Only the first --folder adds the step; later ones just extend the folder list
                // that this one step uses.
                if (folders.isEmpty())
                    steps.emplace_back(FolderStep{});
                folders << folderLine(dir);
            } else if (a == QLatin1String("--subfolders")) {
                // The modifiers apply to the single folder step wherever they stand on the line,
                // before or after --folder; with several --action options the last one wins.
                folderOptions.includeSubfolders = true;
                folderModifier = true;
            } else if (a == QLatin1String("--action")) {
                folderOptions.action = parseAction(value());
                folderModifier = true;
            } else if (a == QLatin1String("--except-one")) {
                folderOptions.markExceptOne = true;
                folderModifier = true;
            } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
                outputFile = value();
                if (outputFile.isEmpty())
                    throw CliBadArgument(a + QStringLiteral(" needs a file name"));
            } else if (a == QLatin1String("--")) {
                optionsEnded = true;
            } else {
                throw CliBadArgument(QStringLiteral("unknown option: ") + a);
            }
        }
        // These checks run only after the whole line is read, because options may come in any
        // order.
        if (sessionFile.isEmpty())
            throw CliBadArgument(QStringLiteral("no session file given"));
        if (steps.empty())
            throw CliBadArgument(QStringLiteral("no marking rule given"));
        // Folder modifiers given without any --folder are rejected rather than silently ignored.
        if (folderModifier && folders.isEmpty())
            throw CliBadArgument(QStringLiteral("--subfolders, --action and --except-one need --folder"));
        // The folder lines are joined one per line for FolderListFromText. With no --folder this
        // list is built from empty text, but it is never used then, since no FolderStep exists.
        folderOptions.folderList = FolderListFromText(folders.join(QLatin1Char('\n')));

        // The saved application options supply the deleteIfNoPair setting used when loading the
        // session.
        const TKApplicationOption option = CliSession::loadOptions();
        std::unique_ptr<TSession> session =
            CliSession::load(sessionFile, option.deleteIfNoPair, m_err, command);
        // load has already reported its own error on m_err, so only the exit status is returned
        // here.
        if (!session)
            return ExitRuntimeError;

        TResultList &list = session->results;
        // Steps run in order over the whole list, each one seeing the marks that the earlier steps
        // left.
        for (const Step &step : steps) {
            if (std::holds_alternative<int>(step))
                AutoMarkClick(list, std::get<int>(step));
            else
                MarkSameFolder(list, folderOptions);
        }
        // Recounts once after all steps, so the searchInfo that is saved and used for the counter
        // line matches the final marks.
        RecountList(list, session->searchInfo);
        // Without -o the session file itself is overwritten.
        if (!CliSession::save(outputFile.isEmpty() ? sessionFile : outputFile, *session, m_err, command))
            return ExitRuntimeError;
        CliOutput::line(m_out, MarkCounterText(session->searchInfo));
        return ExitOk;
    } catch (const CliBadArgument &e) {
        // Every argument error ends here with the command prefix and exit status 2.
        CliOutput::write(m_err, QByteArray("mirrorcull-cli mark: ") + e.what() + "\n");
        return ExitBadArguments;
    }
}

/*
 * Implements the session subcommand. It takes one session file name and an optional --format,
 * loads the file with the deleteIfNoPair setting from the saved options, and prints its result
 * rows through SearchCommand::printGroups, so the output matches what search prints. Argument
 * errors are caught as CliBadArgument and exit with status 2; a load failure returns the
 * runtime-error status.
 */
#include "SessionCommand.h"

#include "CliApp.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "SearchCommand.h"

namespace {

const char *kSessionUsage =
    "Usage: mirrorcull-cli session SESSION.mcs [--format text|csv|json]\n"
    "\n"
    "Prints the groups of a session file, hidden rows included, as 'search' prints them: one\n"
    "path per line and a blank line between groups (text), or CSV or JSON with sizes, dates and\n"
    "marks. Groups left with one row are not shown when the options say so (deleteIfNoPair).\n"
    "\n"
    "Exit status: 0 done, 1 the file is not a readable session, 2 bad arguments.\n";

} // namespace

int SessionCommand::run(const QStringList &args)
{
    const QString command = QStringLiteral("session");
    QString sessionFile;
    SearchCommand::Format format = SearchCommand::Format::Text;
    try {
        bool optionsEnded = false;
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            // Same operand rule as mark: a bare word, a lone '-' or anything after -- is the
            // session file, and only one is allowed.
            if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
                if (!sessionFile.isEmpty())
                    throw CliBadArgument(QStringLiteral("unexpected argument: ") + a);
                sessionFile = a;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                CliOutput::write(m_out, kSessionUsage);
                return ExitOk;
            } else if (a == QLatin1String("--format")) {
                // --format takes the next argument; a missing or unknown value fails with exit
                // status 2.
                if (i + 1 >= args.size())
                    throw CliBadArgument(a + QStringLiteral(" needs a value"));
                const QString f = args.at(++i);
                if (!SearchCommand::parseFormat(f, format))
                    throw CliBadArgument(QStringLiteral("unknown format: ") + f);
            } else if (a == QLatin1String("--")) {
                optionsEnded = true;
            } else {
                throw CliBadArgument(QStringLiteral("unknown option: ") + a);
            }
        }
        if (sessionFile.isEmpty())
            throw CliBadArgument(QStringLiteral("no session file given"));

        const std::unique_ptr<TSession> session =
            CliSession::load(sessionFile, CliSession::loadOptions().deleteIfNoPair, m_err, command);
        if (!session)
            return ExitRuntimeError;
        // Every row is printed whether marked or not; the marked state appears only in the CSV and
        // JSON output.
        SearchCommand::printGroups(session->results, format, m_out);
        return ExitOk;
    } catch (const CliBadArgument &e) {
        CliOutput::write(m_err, QByteArray("mirrorcull-cli session: ") + e.what() + "\n");
        return ExitBadArguments;
    }
}

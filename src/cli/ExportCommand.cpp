/*
 * Runs the export command on its own, outside FileOpCommand. It parses its arguments, loads the
 * user's options and the session, and hands both to the HTML exporter along with the two group
 * colours taken from the options. Bad arguments leave through CliBadArgument with exit status 2. A
 * session that cannot be loaded, or a TKError from the exporter, gives status 1.
 */
#include "ExportCommand.h"

#include "CliApp.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "foundation/Error.h"
#include "persistence/HtmlExport.h"

namespace {

const char *kExportUsage =
    "Usage: mirrorcull-cli export SESSION.mcs --html OUT.htm [--search] [--result] [--log]\n"
    "\n"
    "Writes the session as an HTML document (UTF-16): the search (folders, types, parameters\n"
    "and figures of a finished search), the result list in its group colours, and the log.\n"
    "  --search, --result, --log   the parts to write; all three when none is given\n"
    "  --help                      this text\n"
    "\n"
    "Exit status: 0 done, 1 the session could not be read or the document not written,\n"
    "2 bad arguments.\n";

} // namespace

int ExportCommand::run(const QStringList &args)
{
    const QString command = QStringLiteral("export");
    QString sessionFile;
    QString htmlFile;
    bool withSearch = false, withResult = false, withLog = false;
    try {
        bool optionsEnded = false;
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            // Treated as the session file: a word not starting with a dash, a lone "-", or
            // anything after "--". Only one is accepted, so a second such word is an error rather
            // than being ignored.
            if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
                if (!sessionFile.isEmpty())
                    throw CliBadArgument(QStringLiteral("unexpected argument: ") + a);
                sessionFile = a;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                CliOutput::write(m_out, kExportUsage);
                return ExitOk;
            } else if (a == QLatin1String("--html")) {
                // The file name must be the next argument and must not be empty. --html given
                // last, or followed by "", is rejected. Given twice, the later name wins.
                if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
                    throw CliBadArgument(a + QStringLiteral(" needs a file name"));
                // The pre-increment consumes the file name, so the loop does not look at it again
                // as an option or as the session file.
                htmlFile = args.at(++i);
            } else if (a == QLatin1String("--search")) {
                withSearch = true;
            } else if (a == QLatin1String("--result")) {
                withResult = true;
            } else if (a == QLatin1String("--log")) {
                withLog = true;
            } else if (a == QLatin1String("--")) {
                optionsEnded = true;
            } else {
                throw CliBadArgument(QStringLiteral("unknown option: ") + a);
            }
        }
        if (sessionFile.isEmpty())
            throw CliBadArgument(QStringLiteral("no session file given"));
        if (htmlFile.isEmpty())
            throw CliBadArgument(QStringLiteral("no --html OUT.htm given"));
        // Naming any part writes only the parts named; naming none writes all three.
        if (!withSearch && !withResult && !withLog)
            withSearch = withResult = withLog = true;

        const TKApplicationOption option = CliSession::loadOptions();
        const std::unique_ptr<TSession> session =
            CliSession::load(sessionFile, option.deleteIfNoPair, m_err, command);
        if (!session)
            return ExitRuntimeError;
        THtmlExportStyle style;
        style.groupColor1 = option.groupColor1;
        style.groupColor2 = option.groupColor2;
        // This inner try catches only the exporter's TKError. A failed write is therefore reported
        // with its own message and status 1 instead of reaching the argument handler below.
        try {
            ExportSessionToHtml(htmlFile, *session, withSearch, withResult, withLog, style);
        } catch (const TKError &e) {
            CliOutput::line(m_err, QStringLiteral("mirrorcull-cli export: ") + e.message());
            return ExitRuntimeError;
        }
        return ExitOk;
    } catch (const CliBadArgument &e) {
        // what() is a byte string, so the message is put together as bytes rather than as a
        // QString.
        CliOutput::write(m_err, QByteArray("mirrorcull-cli export: ") + e.what() + "\n");
        return ExitBadArguments;
    }
}

/*
 * Drives every session file operation. run parses the shared options and leaves the command's own
 * options and operands to the subclass, then loads the options and the session. Under --dry-run it
 * prints the subclass's plan; otherwise it executes the operation with the unattended asker and a
 * null progress sink. After executing, it echoes the errors and recounts and saves the session if
 * the result reports a change. It saves the lifetime counters only when their totals moved, then
 * prints a one-line summary. The exit status reflects failures, write errors and interruption in
 * that order.
 */
#include "FileOpCommand.h"

#include "CliApp.h"
#include "CliAsker.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "fileops/Counter.h"
#include "fileops/OperationLog.h"
#include "foundation/Error.h"
#include "results/ResultOps.h"

#include <QSet>

namespace {

// Compares only the four lifetime totals. The counters file is rewritten only when one of them
// differs from what was loaded.
bool sameCounts(const TKCounter &a, const TKCounter &b)
{
    return a.AllSessionDeleted == b.AllSessionDeleted && a.AllSessionMoved == b.AllSessionMoved &&
           a.AllSessionDeletedFz == b.AllSessionDeletedFz && a.AllSessionMovedFz == b.AllSessionMovedFz;
}

} // namespace

qint64 FileOpCommand::plannedBytesDone(const TFileOpPlan &plan, TPlannedStep::Action action,
                                       const TFileOpResult &result)
{
    // Error lines read "Can't <verb> " + source, then a carriage return for the destination.
    QSet<QString> failed;
    for (const QString &line : result.errors) {
        // Example: for "Can't copy /a/b.txt\r to /d/b.txt", the search for a space from index 6
        // finds the one after the verb, and the cut stops before "\r to ", leaving "/a/b.txt". A
        // line with no destination part keeps everything up to its end.
        const qsizetype start = line.indexOf(QLatin1Char(' '), 6) + 1;
        const qsizetype end = line.lastIndexOf(QStringLiteral("\r to "));
        failed.insert(line.mid(start, end < 0 ? -1 : end - start));
    }
    qint64 bytes = 0;
    // Only steps of the given action whose path matches no failed source are counted. Planned
    // copies of 100 and 200 bytes, with the first failing, give 200.
    for (const TPlannedStep &step : plan.steps) {
        if (step.action == action && !failed.contains(step.path))
            bytes += step.bytes;
    }
    return bytes;
}

void FileOpCommand::say(const QString &text)
{
    CliOutput::line(m_err, QStringLiteral("mirrorcull-cli ") + m_name + QStringLiteral(": ") + text);
}

int FileOpCommand::run(const QStringList &args)
{
    QString sessionFile;
    QStringList operands;
    try {
        bool optionsEnded = false;
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            // The lambda captures i by reference. An option that reads its value therefore moves
            // the outer loop past that value, and a value missing at the end is an argument error.
            const std::function<QString()> value = [&]() -> QString {
                if (i + 1 >= args.size())
                    throw CliBadArgument(a + QStringLiteral(" needs a value"));
                return args.at(++i);
            };
            // The first plain word is the session file. Every later one is collected for
            // takeOperands, which decides whether it fits.
            if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
                if (sessionFile.isEmpty())
                    sessionFile = a;
                else
                    operands << a;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                CliOutput::write(m_out, usage());
                return ExitOk;
            } else if (a == QLatin1String("--dry-run") || a == QLatin1String("-n")) {
                m_dryRun = true;
            } else if (m_acceptsYesToAllGroups && a == QLatin1String("--yes-to-all-groups")) {
                m_yesToAllGroups = true;
            } else if (a == QLatin1String("--")) {
                optionsEnded = true;
            } else if (!parseOption(a, value)) {
                throw CliBadArgument(QStringLiteral("unknown option: ") + a);
            }
        }
        if (sessionFile.isEmpty())
            throw CliBadArgument(QStringLiteral("no session file given"));
        takeOperands(operands);

        TKApplicationOption option = CliSession::loadOptions();
        // prepare runs before the session is loaded, so both the loading and the run see the
        // command's adjusted options.
        prepare(option);
        std::unique_ptr<TSession> session =
            CliSession::load(sessionFile, option.deleteIfNoPair, m_err, m_name);
        if (!session)
            return ExitRuntimeError;
        TResultList &list = session->results;

        // The dry run plans from the list as loaded and returns before the counters are read or
        // anything is written. It always exits 0, even when some steps would fail.
        if (m_dryRun) {
            const TFileOpPlan planned = plan(list);
            for (const QString &line : planned.lines())
                CliOutput::line(m_out, line);
            QString tail = QString::number(planned.kept) + QLatin1Char(' ') + leftAloneWord();
            if (planned.failed > 0)
                tail +=
                    QStringLiteral(", ") + QString::number(planned.failed) + QStringLiteral(" would fail");
            CliOutput::line(m_out,
                            CliSession::summary(summaryHead(true), planned.files, planned.bytes, tail));
            return ExitOk;
        }

        // Only a command whose planBeforeRun is true plans here, while the disk and the list are
        // still untouched. Every other command passes an empty plan to bytesDone.
        const TFileOpPlan planned = planBeforeRun() ? plan(list) : TFileOpPlan();
        TKCounter counter;
        counter.LoadFromFile(CliSession::counterFile());
        // A copy of the loaded counters, kept so that only a real change is written back.
        const TKCounter counterBefore = counter;
        TInfo &info = session->searchInfo;
        // The counter is a local, lent to the run through info for the length of execute and
        // detached right after, so info never keeps a pointer to it.
        info.lifetimeCounter = &counter;
        // The space figures before the run, from which bytesDone derives what this run added.
        const Totals before{info.DeletedSpace, info.MovedSpace};

        TformLog log(&option);
        // The session's saved log is replayed into the log first, so the run appends to it and
        // log.lines() can write the whole log back.
        for (const QString &line : session->log)
            log.AddRaw(line);
        CliAsker asker(m_err, m_name, m_yesToAllGroups);
        TNullProgressSink sink;
        TFileOpContext ctx{list, option, info, log, asker, sink};
        // Each time the run shows a row, the asker is given that row's path.
        ctx.showRow = [&asker, &list](std::size_t row) { asker.setCurrentRow(list[row].path); };

        // Counted before the run, which may remove rows from the list.
        const qint64 marked = FileOpRun::countMarkedShown(list);
        // Cleared so that an interrupt left from earlier does not cancel this run at once.
        cancelFlag.store(false);
        const TFileOpResult result = execute(ctx);
        info.lifetimeCounter = nullptr;

        // The error window's lines, each carriage return breaking its line as the window shows it.
        for (const QString &line : result.errors)
            CliOutput::line(m_err, QString(line).replace(QLatin1Char('\r'), QLatin1Char('\n')));

        bool written = true;
        // Only a changed result recounts the list into info, takes the extended log and rewrites
        // the session file. A failed save sets the exit status to 1.
        if (result.changed) {
            RecountList(list, info);
            session->log = log.lines();
            written = CliSession::save(sessionFile, *session, m_err, m_name);
        }
        if (!sameCounts(counter, counterBefore)) {
            try {
                counter.SaveToFile(CliSession::counterFile());
            } catch (const TKError &e) {
                say(CliSession::counterFile() + QStringLiteral(": ") + e.message());
                written = false;
            }
        }

        const qint64 failed = result.errors.size();
        // Marked files neither done nor failed were left alone: 10 marked, 6 done and 1 failed
        // gives 3. qMax keeps the figure from going below 0.
        QString tail = QString::number(qMax<qint64>(0, marked - result.done - failed)) + QLatin1Char(' ') +
                       leftAloneWord() + QStringLiteral(", ") + QString::number(failed) +
                       QStringLiteral(" failed");
        if (result.cancelled)
            tail += QStringLiteral(", interrupted");
        CliOutput::line(m_out, CliSession::summary(summaryHead(false), result.done,
                                                   bytesDone(before, info, planned, result), tail));
        // Failures and write errors come before an interruption, so an interrupted run with one
        // failure exits 1, not 130.
        if (failed > 0 || !written)
            return ExitRuntimeError;
        return result.cancelled ? ExitCancelled : ExitOk;
    } catch (const CliBadArgument &e) {
        // An empty text: the reason has been printed already.
        if (*e.what())
            CliOutput::write(m_err, QByteArray("mirrorcull-cli ") + m_name.toUtf8() + ": " + e.what() + "\n");
        return ExitBadArguments;
    }
}

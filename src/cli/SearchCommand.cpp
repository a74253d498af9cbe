/*
 * Implements the search subcommand. run parses the options into search criteria, folders and
 * output choices, then builds a search context with one entry per folder and the system folders as
 * exclusions. It runs the engine headless, prints the groups, and optionally saves a session.
 * CliObserver receives the engine's callbacks, writing throttled progress lines to stderr and
 * timing each phase for --timings. printGroups and parseFormat are static so the session command
 * can print stored results the same way. Argument errors exit with status 2, and an interrupted
 * search still prints what was proven and exits with ExitCancelled.
 */
#include "SearchCommand.h"

#include "CliApp.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "SearchSession.h"
#include "engine/SearchContext.h"
#include "engine/ThreadExecutor.h"
#include "foundation/DateTime.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFileInfo>
#include <mutex>

namespace {

// Printed verbatim for --help; the option names here must match the ones run compares against.
const char *kSearchUsage =
    "Usage: mirrorcull-cli search [options] FOLDER...\n"
    "\n"
    "Finds duplicate files in the folders (and their subfolders) and prints the groups:\n"
    "one path per line, a blank line between groups.\n"
    "\n"
    "What makes two files duplicates (default: content):\n"
    "  --same LIST           comma-separated: content (byte by byte, implies size), size,\n"
    "                        name (file name without extension), type (with name: the\n"
    "                        extension too), date (modification time)\n"
    "Which files count:\n"
    "  --types LIST          only these types, e.g. \"jpg,png\" or \"*.JPG;*.PNG;\" (default: all)\n"
    "  --hidden              include hidden files and folders (names starting with \".\")\n"
    "  --min-size SIZE       at least SIZE bytes (suffixes K, M, G: powers of 1024)\n"
    "  --max-size SIZE       at most SIZE bytes\n"
    "  --min-date YYYY-MM-DD modified on or after that day\n"
    "  --max-date YYYY-MM-DD modified on or before that day\n"
    "  --include-system-folders  do not leave out /usr, /etc, /opt and the other system folders\n"
    "  --zero                include empty files\n"
    "Output:\n"
    "  --format FORMAT       text (default), csv or json\n"
    "  --quiet               no progress on stderr\n"
    "  --timings             phase times on stderr\n"
    "  --save-session FILE   also keep the result in a session file (.mcs) that the desktop\n"
    "                        program opens as a finished search\n"
    "  --help                this text\n"
    "\n"
    "Exit status: 0 done, 1 runtime error, 2 bad arguments, 130 interrupted (Ctrl+C; the groups\n"
    "proven so far are printed).\n";

// Local exception for argument errors; run prints its message after the command name and exits
// with ExitBadArguments.
class BadArgument : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Case-insensitive: takes an optional trailing B after an optional K, M or G, then a decimal
// number. For example "1.5k" gives 1.5 × 1024 = 1536 and "2MB" gives 2097152; a fraction of a byte
// is truncated toward zero.
qint64 parseSize(const QString &text)
{
    QString t = text.trimmed().toUpper();
    qint64 mult = 1;
    if (t.endsWith('B'))
        t.chop(1);
    if (t.endsWith('K')) {
        mult = 1024;
        t.chop(1);
    } else if (t.endsWith('M')) {
        mult = 1024 * 1024;
        t.chop(1);
    } else if (t.endsWith('G')) {
        mult = qint64(1024) * 1024 * 1024;
        t.chop(1);
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0 || v * double(mult) > 9.0e18)
        throw BadArgument("not a size: " + text.toStdString());
    return qint64(v * double(mult));
}

// Parses strict ISO YYYY-MM-DD and returns the start of that day, local midnight, converted to the
// engine's date value by DateTimeFromQt.
double parseDay(const QString &text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        throw BadArgument("not a date (YYYY-MM-DD): " + text.toStdString());
    return DateTimeFromQt(QDateTime(d, QTime(0, 0)));
}

// Turns a list split on commas or semicolons into the engine's mask string. Each item loses a
// leading "*." or ".", is upper-cased and written as "*.X;", so "jpg, .png" becomes
// "*.JPG;*.PNG;". Empty items are skipped, and if none remain the argument is rejected.
QString parseTypes(const QString &text)
{
    QString masks;
    const QStringList items = text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (QString item : items) {
        item = item.trimmed();
        if (item.startsWith(QLatin1String("*.")))
            item = item.mid(2);
        else if (item.startsWith('.'))
            item = item.mid(1);
        if (item.isEmpty())
            continue;
        masks += QStringLiteral("*.") + item.toUpper() + ';';
    }
    if (masks.isEmpty())
        throw BadArgument("no file type in --types");
    return masks;
}

// Progress on stderr, and the phase clock for --timings.
class CliObserver : public TCollectingObserver
{
public:
    // Both clocks start here, so the total time counts from when run builds the observer, before
    // the search starts.
    CliObserver(TResultList &results, QIODevice &err, bool quiet)
        : TCollectingObserver(results), m_err(err), m_quiet(quiet)
    {
        m_clock.start();
        m_phaseClock.start();
    }

    // The scan phase gets a fixed title, which endPhase reports under the label "scan".
    void WMBEGINFILESEARCH() override { beginPhase(QStringLiteral("Searching for file")); }
    // An empty folder name carries the final file count and is printed without throttling;
    // per-folder updates go through the half-second throttle.
    void scanProgress(const QString &folder, qint64 found) override
    {
        if (folder.isEmpty())
            say(QStringLiteral("Found            : %1 files").arg(found), true);
        else if (throttle())
            say(QStringLiteral("Found            : %1 files   Folder : %2").arg(found).arg(folder), false);
    }
    // Each new process form closes the running phase and opens one named by the form's title.
    void WMSHOWPROCESSFORM(bool, const QString &title) override
    {
        endPhase();
        beginPhase(title);
    }
    void WMCLOSEPROCESSFORM() override { endPhase(); }
    void updateProgressMsg(qint64 total, qint64 done) override
    {
        if (throttle())
            say(QStringLiteral("%1/%2").arg(done).arg(total), false);
    }
    void WMCHECKCONTENT() override { beginPhase(QStringLiteral("(4/4) Comparing content ")); }
    void overallProgress(int percent) override
    {
        if (throttle())
            say(QStringLiteral("Overall progress : %1%").arg(percent), false);
    }
    void WMENDSEARCH() override { endPhase(); }
    void finish() override { endPhase(); }

    // Records the open phase's elapsed time to the millisecond and closes the phase. Called again
    // with no open phase, it adds nothing, so the several callbacks that end a phase never create
    // duplicate entries.
    void endPhase()
    {
        std::lock_guard lock(m_mutex);
        if (m_phase.isEmpty())
            return;
        const QString label = m_phase == QLatin1String("Searching for file") ? QStringLiteral("scan") : m_phase.trimmed();
        m_timings << QStringLiteral("%1: %2 s").arg(label).arg(m_phaseClock.nsecsElapsed() / 1e9, 0, 'f', 3);
        m_phase.clear();
    }
    // Closes any open phase first, then appends the time since construction as the total line.
    QStringList timings()
    {
        endPhase();
        std::lock_guard lock(m_mutex);
        return m_timings + QStringList{QStringLiteral("total: %1 s").arg(m_clock.nsecsElapsed() / 1e9, 0, 'f', 3)};
    }

private:
    // The phase and its clock change under the lock, and the title is printed only after the lock
    // is released, because say takes the same non-recursive mutex.
    void beginPhase(const QString &title)
    {
        {
            std::lock_guard lock(m_mutex);
            m_phase = title;
            m_phaseClock.restart();
        }
        say(title, true);
    }
    // Lets at most one message through every 500 ms across all callers; the first call always
    // passes because the timer starts invalid.
    bool throttle()
    {
        std::lock_guard lock(m_mutex);
        if (m_lastSay.isValid() && m_lastSay.elapsed() < 500)
            return false;
        m_lastSay.start();
        return true;
    }
    // --quiet suppresses every progress line. Writes are serialised by the mutex, and the text is
    // encoded with PathCodec because it may contain paths.
    void say(const QString &text, bool always)
    {
        (void)always;
        if (m_quiet)
            return;
        std::lock_guard lock(m_mutex);
        m_err.write(PathCodec::encode(text) + '\n');
    }

    QIODevice &m_err;
    bool m_quiet;
    // Guards the phase state, the throttle timer and the writes to m_err against concurrent
    // callbacks.
    std::mutex m_mutex;
    QElapsedTimer m_clock;
    QElapsedTimer m_phaseClock;
    QElapsedTimer m_lastSay;
    QString m_phase;
    QStringList m_timings;
};

} // namespace

// Leaves format unchanged and returns false for an unknown name.
bool SearchCommand::parseFormat(const QString &text, Format &format)
{
    if (text == QLatin1String("text"))
        format = Format::Text;
    else if (text == QLatin1String("csv"))
        format = Format::Csv;
    else if (text == QLatin1String("json"))
        format = Format::Json;
    else
        return false;
    return true;
}

// A group is a run of adjacent rows with the same groupId, so rows must come grouped. Each format
// builds its output in a buffer that is flushed whenever it passes 64 KiB and once more at the
// end.
void SearchCommand::printGroups(const TResultList &rows, Format format, QIODevice &out)
{
    using namespace CliOutput;
    // Row times are DOS date-time values, printed as ISO 8601 text.
    auto modified = [](quint32 t) { return DosDateTimeToQt(t).toString(Qt::ISODate).toUtf8(); };
    switch (format) {
    case Format::Text: {
        qint32 last = 0;
        bool first = true;
        QByteArray buf;
        for (const TNodeDataResult &r : rows) {
            // A blank line goes between runs and never before the first row; last starts at 0, but
            // the first flag keeps that initial value from causing a break.
            if (!first && r.groupId != last)
                buf += '\n';
            first = false;
            last = r.groupId;
            buf += pathBytes(r.path) + '\n';
            if (buf.size() > 1 << 16) {
                write(out, buf);
                buf.clear();
            }
        }
        write(out, buf);
        break;
    }
    case Format::Csv: {
        // CSV uses CRLF line ends and a header row; paths are quoted through csvField, and marked
        // is written as 1 or 0.
        QByteArray buf = "group,path,size,modified,marked\r\n";
        for (const TNodeDataResult &r : rows) {
            buf += QByteArray::number(r.groupId) + ',' + csvField(pathBytes(r.path)) + ','
                + QByteArray::number(r.size) + ',' + modified(r.time) + ',' + (r.checked ? "1" : "0") + "\r\n";
            if (buf.size() > 1 << 16) {
                write(out, buf);
                buf.clear();
            }
        }
        write(out, buf);
        break;
    }
    case Format::Json: {
        // Each new groupId opens a group object, after closing the previous group's files array
        // and object with "]},". The group's size is taken from its first row.
        QByteArray buf = "{\"groups\":[";
        qint32 last = 0;
        bool firstGroup = true;
        for (size_t i = 0; i < rows.size(); ++i) {
            const TNodeDataResult &r = rows[i];
            if (firstGroup || r.groupId != last) {
                if (!firstGroup)
                    buf += "]},";
                buf += "\n{\"id\":" + QByteArray::number(r.groupId) + ",\"size\":" + QByteArray::number(r.size)
                    + ",\"files\":[";
                firstGroup = false;
            } else {
                buf += ',';
            }
            last = r.groupId;
            buf += "{\"path\":" + jsonString(r.path) + ",\"size\":" + QByteArray::number(r.size)
                + ",\"modified\":\"" + modified(r.time) + "\",\"marked\":" + (r.checked ? "true" : "false") + "}";
            if (buf.size() > 1 << 16) {
                write(out, buf);
                buf.clear();
            }
        }
        // An empty list yields {"groups":[ followed by a newline and ]}; otherwise the last group
        // is closed first.
        if (!firstGroup)
            buf += "]}";
        buf += "\n]}\n";
        write(out, buf);
        break;
    }
    }
}

int SearchCommand::run(const QStringList &args)
{
    TSearchCriteria criteria;
    QStringList folders;
    QString masks;
    Format format = Format::Text;
    bool quiet = false;
    bool timings = false;
    QString sessionFile;
    try {
        // Tracks an explicit --same, so that the type-needs-name check applies only to a list the
        // user gave.
        bool sameGiven = false;
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            auto value = [&]() -> QString {
                if (i + 1 >= args.size())
                    throw BadArgument(a.toStdString() + " needs a value");
                return args.at(++i);
            };
            if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                CliOutput::write(m_out, kSearchUsage);
                return ExitOk;
            } else if (a == QLatin1String("--same")) {
                sameGiven = true;
                // --same replaces all criteria, so a later --same overrides an earlier one;
                // content also turns on size.
                criteria.isCompareFileContent = criteria.isCompareFileSize = criteria.isCompareFilename =
                    criteria.isCompareFileExt = criteria.isCompareFileDate = false;
                for (const QString &item : value().split(',', Qt::SkipEmptyParts)) {
                    const QString k = item.trimmed();
                    if (k == QLatin1String("content"))
                        criteria.isCompareFileContent = criteria.isCompareFileSize = true;
                    else if (k == QLatin1String("size"))
                        criteria.isCompareFileSize = true;
                    else if (k == QLatin1String("name"))
                        criteria.isCompareFilename = true;
                    else if (k == QLatin1String("type"))
                        criteria.isCompareFileExt = true;
                    else if (k == QLatin1String("date"))
                        criteria.isCompareFileDate = true;
                    else
                        throw BadArgument("unknown criterion: " + k.toStdString());
                }
            } else if (a == QLatin1String("--types")) {
                masks = parseTypes(value());
            } else if (a == QLatin1String("--hidden")) {
                criteria.isSearchHidden = true;
            } else if (a == QLatin1String("--min-size")) {
                criteria.minFileSize = parseSize(value());
            } else if (a == QLatin1String("--max-size")) {
                criteria.maxFileSize = parseSize(value());
            } else if (a == QLatin1String("--min-date")) {
                criteria.minFileDate = parseDay(value());
            } else if (a == QLatin1String("--max-date")) {
                criteria.maxFileDate = parseDay(value());
            } else if (a == QLatin1String("--include-system-folders")) {
                criteria.isExcludeSysFolder = false;
            } else if (a == QLatin1String("--zero")) {
                criteria.isSkipZeroFile = false;
            } else if (a == QLatin1String("--format")) {
                const QString f = value();
                if (!parseFormat(f, format))
                    throw BadArgument("unknown format: " + f.toStdString());
            } else if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
                quiet = true;
            } else if (a == QLatin1String("--timings")) {
                timings = true;
            } else if (a == QLatin1String("--save-session")) {
                sessionFile = value();
                if (sessionFile.isEmpty())
                    throw BadArgument("--save-session needs a file name");
            } else if (a == QLatin1String("--")) {
                // Every argument after -- is a folder, even one that starts with '-'.
                folders << args.mid(i + 1);
                break;
            } else if (a.startsWith('-') && a.size() > 1) {
                throw BadArgument("unknown option: " + a.toStdString());
            } else {
                folders << a;
            }
        }
        if (sameGiven && criteria.isCompareFileExt && !criteria.isCompareFilename)
            throw BadArgument("--same type needs name as well");
        // Extension alone does not count as a criterion; the check above has already rejected that
        // case with its own message.
        if (!criteria.isCompareFileContent && !criteria.isCompareFileSize && !criteria.isCompareFilename
            && !criteria.isCompareFileDate)
            throw BadArgument("Please select at least a criteria");
        // Zero means no limit, so the order check applies only when both sizes are set.
        if (criteria.minFileSize > 0 && criteria.maxFileSize > 0 && criteria.minFileSize > criteria.maxFileSize)
            throw BadArgument("--min-size is larger than --max-size");
        if (folders.isEmpty())
            throw BadArgument("Please select a folder first");
        // Each folder must be an existing directory before the search starts.
        for (const QString &f : folders) {
            if (!Platform::statPath(f).isDir)
                throw BadArgument("not a folder: " + PathCodec::encode(f).toStdString());
        }
    } catch (const BadArgument &e) {
        CliOutput::write(m_err, QByteArray("mirrorcull-cli search: ") + e.what() + "\n");
        return ExitBadArguments;
    }

    // The desktop program needs whole paths in the rows it opens.
    if (!sessionFile.isEmpty()) {
        for (QString &f : folders)
            f = CliSession::absolutePath(f);
    }
    TInfo info;
    TSearchLists lists;
    TResultList results;
    CliObserver observer(results, m_err, quiet);
    // The context ties together the criteria, the scan totals in info, the engine's lists and the
    // observer; the search fills results.
    TSearchContext ctx(criteria, info, lists, observer);
    for (const QString &f : folders) {
        TNodeDataSearch e;
        e.folder = f;
        e.masks = masks;
        e.allTypes = masks.isEmpty();
        // Every folder is searched with its subfolders and shares one mask string, where empty
        // means all types.
        e.withSubfolders = true;
        ctx.entries.push_back(e);
    }
    // System folders become exclusions unless --include-system-folders cleared the flag.
    if (criteria.isExcludeSysFolder) {
        for (const QString &f : Platform::systemFolders()) {
            TNodeDataSearch e;
            e.folder = f;
            ctx.exclusions.push_back(e);
        }
    }
    // Clears the shared cancel flag before the run, so an earlier interrupt does not end this
    // search.
    cancelFlag.store(false);
    const double startTime = NowDateTime();
    // completed is false when the search was interrupted; results then holds the groups proven so
    // far, which are still printed.
    const bool completed = RunSearchHeadless(ctx, results);
    const double finishTime = NowDateTime();
    // Only errors while printing count as runtime errors here.
    try {
        printGroups(results, format, m_out);
    } catch (const std::exception &e) {
        CliOutput::write(m_err, QByteArray("mirrorcull-cli search: ") + e.what() + "\n");
        return ExitRuntimeError;
    }
    // Timings go to stderr after the groups, so they never mix into the printed result.
    if (timings) {
        for (const QString &t : observer.timings())
            CliOutput::line(m_err, t);
    }
    if (!sessionFile.isEmpty()) {
        // An interrupted search writes no session, though its partial groups were printed.
        if (!completed)
            CliOutput::line(m_err, QStringLiteral("mirrorcull-cli search: interrupted, no session written"));
        else if (!SaveSearchSession(sessionFile, criteria, folders, masks, info, results, startTime, finishTime, m_err))
            return ExitRuntimeError;
    }
    return completed ? ExitOk : ExitCancelled;
}

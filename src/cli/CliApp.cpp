/*
 * Dispatches the command line of the command-line tool. runCliMain limits glibc's malloc arenas,
 * builds the Qt application, decodes each argument through PathCodec, routes SIGINT to onInterrupt
 * and opens unbuffered devices on stdout and stderr before handing over to runCli. runCli picks a
 * command object by the first argument and gives it the rest. Help goes to out with ExitOk; a
 * missing or unknown command goes to err with ExitBadArguments. Any std::exception escaping a
 * command, a failed write included, becomes one line on err and ExitRuntimeError.
 */
#include "CliApp.h"

#include "CliOutput.h"
#include "CopyMoveCommand.h"
#include "DeleteCommand.h"
#include "ExportCommand.h"
#include "MarkCommand.h"
#include "RemoveCommand.h"
#include "SearchCommand.h"
#include "SessionCommand.h"
#include "foundation/Records.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const char *kUsage =
    "Usage: mirrorcull-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  search [options] FOLDER...   find duplicate files (see 'search --help')\n"
    "  mark SESSION RULE...         mark rows of a session file by rules\n"
    "  delete SESSION               delete the marked files\n"
    "  move SESSION DEST            move the marked files into a folder\n"
    "  copy SESSION DEST            copy the marked files into a folder\n"
    "  remove SESSION               take the marked rows out of the session\n"
    "  session SESSION              print the groups of a session file\n"
    "  export SESSION --html OUT    write the session as an HTML document\n"
    "  --help                       show this text\n";

extern "C" void onInterrupt(int)
{
    // The first Ctrl+C asks the run to stop and print what is proven; a second one ends the
    // process the usual way.
    cancelFlag.store(true, std::memory_order_relaxed);
    std::signal(SIGINT, SIG_DFL);
}

} // namespace

int runCli(const QStringList &args, QIODevice &out, QIODevice &err)
{
    try {
        if (args.isEmpty()) {
            CliOutput::write(err, kUsage);
            return ExitBadArguments;
        }
        const QString command = args.first();
        // Three spellings of help are accepted, and only as the first argument.
        if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
            CliOutput::write(out, kUsage);
            return ExitOk;
        }
        if (command == QLatin1String("search"))
            return SearchCommand(out, err).run(args.mid(1));
        if (command == QLatin1String("mark"))
            return MarkCommand(out, err).run(args.mid(1));
        if (command == QLatin1String("delete"))
            return DeleteCommand(out, err).run(args.mid(1));
        if (command == QLatin1String("move"))
            return CopyMoveCommand(TCopyMoveKind::Move, out, err).run(args.mid(1));
        if (command == QLatin1String("copy"))
            return CopyMoveCommand(TCopyMoveKind::Copy, out, err).run(args.mid(1));
        if (command == QLatin1String("remove"))
            return RemoveCommand(out, err).run(args.mid(1));
        if (command == QLatin1String("session"))
            return SessionCommand(out, err).run(args.mid(1));
        if (command == QLatin1String("export"))
            return ExportCommand(out, err).run(args.mid(1));
        // The command name is encoded back with PathCodec, so an argument that was not valid text
        // is echoed as its original bytes.
        CliOutput::write(err, "mirrorcull-cli: unknown command '" + PathCodec::encode(command) + "' (try --help)\n");
        return ExitBadArguments;
    } catch (const std::exception &e) {
        // Only std::exception and its subclasses are caught here; CliBadArgument has already
        // encoded its text into bytes in what().
        err.write(QByteArray("mirrorcull-cli: ") + e.what() + "\n");
        return ExitRuntimeError;
    }
}

int runCliMain(int argc, char **argv)
{
#if defined(__GLIBC__)
    // Reader threads would each get a malloc arena of their own; a whole-disk scan is mostly one
    // thread's allocations, and two arenas keep the peak close to what is really in use.
    mallopt(M_ARENA_MAX, 2);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mirrorcull-cli"));
    QStringList args;
    // Starts at 1 to skip the program name; each argument is decoded from its raw bytes.
    for (int i = 1; i < argc; ++i)
        args << PathCodec::decode(QByteArray(argv[i]));
    std::signal(SIGINT, onInterrupt);
    QFile out;
    QFile err;
    // Unbuffered, so each write reaches the stream at once and lines on out and err keep the order
    // they were written in.
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return runCli(args, out, err);
}

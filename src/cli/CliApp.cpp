#include "CliApp.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char *kUsage =
    "Usage: mirrorcull-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  search [options] FOLDER...   find duplicate files (see 'search --help')\n"
    "  --help                       show this text\n";

} // namespace

int runCli(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out << kUsage;
        return args.isEmpty() ? ExitBadArguments : ExitOk;
    }
    err << "mirrorcull-cli: unknown command '" << args.first() << "' (try --help)\n";
    return ExitBadArguments;
}

int runCliMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mirrorcull-cli"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = runCli(args, out, err);
    out.flush();
    err.flush();
    return rc;
}

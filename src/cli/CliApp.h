#pragma once

#include <QStringList>
#include <QTextStream>

// Exit codes of every sub-command.
enum CliExit { ExitOk = 0, ExitRuntimeError = 1, ExitBadArguments = 2 };

// Runs one command line (without the program name) with the given output streams; in-process
// entry for tests.
int runCli(const QStringList &args, QTextStream &out, QTextStream &err);

// Process entry: builds the application object, wires stdout/stderr, installs Ctrl+C handling.
int runCliMain(int argc, char **argv);

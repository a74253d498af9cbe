#pragma once

#include <QIODevice>
#include <QStringList>

// Exit codes of every sub-command.
enum CliExit { ExitOk = 0, ExitRuntimeError = 1, ExitBadArguments = 2, ExitCancelled = 130 };

// Runs one command line (without the program name) writing to the given devices; the in-process
// entry for tests. Arguments are decoded with the lossless path codec, so any folder name works.
int runCli(const QStringList &args, QIODevice &out, QIODevice &err);

// Process entry: builds the application object, wires stdout/stderr, makes Ctrl+C cancel the run.
int runCliMain(int argc, char **argv);

#pragma once

#include "foundation/ApplicationOption.h"
#include "persistence/SessionFile.h"

#include <QIODevice>
#include <QString>
#include <memory>
#include <stdexcept>

// A command line that cannot be run as given (exit code 2).
class CliBadArgument : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // Paths in the text keep their exact bytes.
    explicit CliBadArgument(const QString &text);
};

// What the commands that edit a session file share: the user's options and counters in the data
// folder, reading and writing the session, the summary line.
namespace CliSession {

// "mirrorcull.ini" and "mirrorcull.cnt" in the per-user data folder.
QString optionsFile();
QString counterFile();
// The user's options; a missing file gives the defaults.
TKApplicationOption loadOptions();

// An argument naming a file or folder, made absolute against the working folder (the file
// operations act on absolute paths only). Empty stays empty.
QString absolutePath(const QString &argument);

// Reads a session file, pruning single-row groups as deleteIfNoPair says. Raises CliBadArgument
// when no file of that name exists; on a file that cannot be read, says why on `err` and returns
// null.
std::unique_ptr<TSession> load(const QString &fileName, bool deleteIfNoPair, QIODevice &err,
                               const QString &command);
// Writes the session file atomically; false, after saying why on `err`, when it cannot.
bool save(const QString &fileName, const TSession &session, QIODevice &err, const QString &command);

// "<what>: N files, B bytes (size text)" followed by "; <tail>" when a tail is given.
QString summary(const QString &what, qint64 files, qint64 bytes, const QString &tail = {});

} // namespace CliSession

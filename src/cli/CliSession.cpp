/*
 * Helpers shared by the commands that work on a session file: the paths of the user's options and
 * counter files, making arguments absolute, loading and saving sessions, and the summary line.
 * Failures fall in two kinds. A session name that is missing or names a folder throws
 * CliBadArgument. A file that cannot be read or written is reported on err with the command name
 * and gives null or false, leaving the exit status to the caller.
 */
#include "CliSession.h"

#include "CliOutput.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QDir>
#include <climits>
#include <unistd.h>

// The text is encoded with PathCodec, so what() carries a path's exact bytes.
CliBadArgument::CliBadArgument(const QString &text)
    : std::runtime_error(PathCodec::encode(text).toStdString())
{}

namespace CliSession {

QString optionsFile()
{
    // The file name is appended to the folder path with no separator added.
    return Platform::appDataFolder() + QStringLiteral("mirrorcull.ini");
}

QString counterFile()
{
    return Platform::appDataFolder() + QStringLiteral("mirrorcull.cnt");
}

TKApplicationOption loadOptions()
{
    TKApplicationOption option;
    option.LoadFromFile(optionsFile());
    return option;
}

QString absolutePath(const QString &argument)
{
    // Empty and already absolute arguments come back as they are.
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('/')))
        return argument;
    // getcwd gives the folder's own bytes, which QDir::currentPath would decode lossily.
    char buffer[PATH_MAX];
    // When the working folder cannot be read, e.g. its path is longer than PATH_MAX, the relative
    // argument is returned unchanged.
    if (!::getcwd(buffer, sizeof buffer))
        return argument;
    // cleanPath folds "." and "..": in /home/u, "../x/./y" becomes /home/x/y.
    return QDir::cleanPath(PathCodec::decode(QByteArray(buffer)) + QLatin1Char('/') + argument);
}

std::unique_ptr<TSession> load(const QString &fileName, bool deleteIfNoPair, QIODevice &err,
                               const QString &command)
{
    const Platform::FileInfo info = Platform::statPath(fileName);
    // A folder named as the session is rejected as a bad argument, like a missing file.
    if (!info.exists || info.isDir)
        throw CliBadArgument(QStringLiteral("no session file ") + fileName);
    TSessionLoad loaded = LoadSession(fileName, deleteIfNoPair);
    if (!loaded.ok || !loaded.session) {
        CliOutput::line(err, QStringLiteral("mirrorcull-cli ") + command + QStringLiteral(": ") + fileName +
                                 QStringLiteral(": ") + loaded.error);
        return nullptr;
    }
    return std::move(loaded.session);
}

bool save(const QString &fileName, const TSession &session, QIODevice &err, const QString &command)
{
    try {
        SaveSession(fileName, session);
        return true;
    } catch (const TKError &e) {
        CliOutput::line(err,
                        QStringLiteral("mirrorcull-cli ") + command + QStringLiteral(": ") + e.message());
    }
    return false;
}

QString summary(const QString &what, qint64 files, qint64 bytes, const QString &tail)
{
    // The singular is used for exactly 1 only, so 0 files gives "0 files".
    QString line = what + QStringLiteral(": ") + QString::number(files) +
                   (files == 1 ? QStringLiteral(" file, ") : QStringLiteral(" files, ")) +
                   QString::number(bytes) +
                   (bytes == 1 ? QStringLiteral(" byte (") : QStringLiteral(" bytes (")) + SizeToText(bytes) +
                   QLatin1Char(')');
    if (!tail.isEmpty())
        line += QStringLiteral("; ") + tail;
    return line;
}

} // namespace CliSession

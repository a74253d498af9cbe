/*
 * Test setup helpers: a process-wide fake home folder with XDG variables pointing into it, and
 * per-test temp folders with writers that create files with given bytes and modification times.
 * The fake home is created once and kept until the process ends, so a later call to isolate leaves
 * the first setup in place.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include <sys/stat.h>
#include <utime.h>

namespace {
// A function-local static keeps the folder alive until exit and lets isolate tell whether it has
// already run.
std::unique_ptr<QTemporaryDir> &homeDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
}

namespace TestEnv {

void isolate()
{
    auto &dir = homeDir();
    if (dir)
        return;
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so parallel runs get
    // separate homes.
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/mirrorcull-test-home-XXXXXX");
    const QByteArray home = QFile::encodeName(dir->path());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    // Dropping the session bus address keeps the tests off the user's desktop bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QDir().mkpath(dir->path() + "/.local/share");
    // Test mode sends QStandardPaths lookups to test-only locations instead of the user's real
    // ones.
    QStandardPaths::setTestModeEnabled(true);
}

QString fakeHome()
{
    // Before isolate has run this returns an empty string.
    return homeDir() ? homeDir()->path() : QString();
}

} // namespace TestEnv

TestDir::TestDir() : m_dir(QDir::tempPath() + "/mirrorcull-test-XXXXXX") {}

QString TestDir::file(const QString &rel) const
{
    return m_dir.path() + "/" + rel;
}

QString TestDir::write(const QString &rel, const QByteArray &bytes)
{
    const QString full = file(rel);
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    // A file that cannot be created ends the whole run, since the test would otherwise go on
    // without its input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("TestDir: cannot write %s", qPrintable(full));
    f.write(bytes);
    return full;
}

QString TestDir::write(const QString &rel, const QByteArray &bytes, const QDateTime &mtime)
{
    const QString full = write(rel, bytes);
    setMTime(full, mtime);
    return full;
}

QString TestDir::mkdir(const QString &rel)
{
    const QString full = file(rel);
    QDir().mkpath(full);
    return full;
}

void TestDir::setMTime(const QString &path, const QDateTime &mtime)
{
    struct utimbuf times;
    // Access and modification times get the same value, in whole seconds, so any milliseconds in
    // mtime are dropped.
    times.actime = times.modtime = static_cast<time_t>(mtime.toSecsSinceEpoch());
    utime(QFile::encodeName(path).constData(), &times);
}

QByteArray TestDir::read(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file reads as an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

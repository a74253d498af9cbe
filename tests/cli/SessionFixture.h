#pragma once

#include "CliApp.h"
#include "TestEnv.h"
#include "fileops/Counter.h"
#include "foundation/ApplicationOption.h"
#include "persistence/SessionFile.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

// Shared by the tests of the commands that work on a session file.
namespace SessionTest {

struct CliResult
{
    int code = -1;
    QByteArray out;
    QByteArray err;
    QList<QByteArray> outLines() const { return out.trimmed().split('\n'); }
};

inline CliResult inProcess(const QStringList &args)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    cancelFlag.store(false);
    CliResult r;
    r.code = runCli(args, out, err);
    r.out = out.data();
    r.err = err.data();
    return r;
}

inline CliResult binary(const QStringList &args)
{
    QProcess proc;
    proc.setProgram(QStringLiteral(MIRRORCULL_CLI_BINARY));
    proc.setArguments(args);
    proc.start();
    CliResult r;
    if (!proc.waitForFinished(60000) || proc.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = proc.exitCode();
    r.out = proc.readAllStandardOutput();
    r.err = proc.readAllStandardError();
    return r;
}

inline bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(PathCodec::encode(path).constData(), &st) == 0;
}

// Every file below `root` with its bytes and modification time, to show that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        bytes += '@' + QByteArray::number(Platform::statPath(path).mtime);
        out.insert(path, bytes);
    }
    return out;
}

inline TKCounter lifetimeCounter()
{
    TKCounter c;
    c.LoadFromFile(Platform::appDataFolder() + QStringLiteral("mirrorcull.cnt"));
    return c;
}

// Writes the user's options file for one test and takes it away afterwards.
struct OptionsFile
{
    explicit OptionsFile(const TKApplicationOption &option) { option.SaveToFile(path()); }
    ~OptionsFile() { QFile::remove(path()); }
    static QString path() { return Platform::appDataFolder() + QStringLiteral("mirrorcull.ini"); }
};

// A session over real files in a temp folder. Rows are listed with the size and date the files
// have when they are added, as a search would list them.
struct Fixture
{
    TestDir dir;
    TSession session;
    QString file = dir.file(QStringLiteral("session.mcs"));

    QString add(qint32 group, const QString &rel, const QByteArray &bytes, bool marked,
                const QDateTime &mtime = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)))
    {
        const QString path = dir.write(rel, bytes, mtime);
        addPath(group, path, marked);
        return path;
    }
    void addPath(qint32 group, const QString &path, bool marked)
    {
        const Platform::FileInfo fi = Platform::statPath(path);
        addRow(group, path, fi.size, fi.dosTime, marked);
    }
    // A row with a recorded size and date of its own; the file need not exist.
    void addRow(qint32 group, const QString &path, qint64 size, quint32 time, bool marked)
    {
        TNodeDataResult row;
        row.groupId = group;
        row.path = path;
        row.size = size;
        row.time = time;
        row.checked = marked;
        session.results.push_back(row);
    }
    QString save()
    {
        SaveSession(file, session);
        return file;
    }
    std::unique_ptr<TSession> load() const { return loadSession(file); }
    static std::unique_ptr<TSession> loadSession(const QString &path)
    {
        TSessionLoad load = LoadSession(path, false);
        EXPECT_TRUE(load.ok) << load.error.toStdString();
        return std::move(load.session);
    }
};

inline QStringList paths(const TResultList &list)
{
    QStringList out;
    for (const TNodeDataResult &r : list)
        out << r.path;
    return out;
}

inline QList<bool> marks(const TResultList &list)
{
    QList<bool> out;
    for (const TNodeDataResult &r : list)
        out << r.checked;
    return out;
}

inline QByteArray bytes(const QString &text)
{
    return PathCodec::encode(text);
}

} // namespace SessionTest

#pragma once

#include "ResultRowsFixture.h"
#include "TestEnv.h"
#include "fileops/Counter.h"
#include "fileops/FileOpRun.h"
#include "fileops/OperationLog.h"
#include "foundation/ApplicationOption.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Counts what a run reports and can press "Abort" at a given row.
class RecordingSink : public TProgressSink
{
public:
    QList<int> percents;
    QList<qint64> totals;
    QStringList items;
    int pumps = 0;
    int abortAtPump = -1; // sets cancelFlag on this pump (1 = first)

    void onProgress(int percent, qint64 total, qint64) override
    {
        percents << percent;
        totals << total;
    }
    void onItem(const QString &path) override { items << path; }
    void pump() override
    {
        if (++pumps == abortAtPump)
            cancelFlag.store(true);
    }
};

// A results list over real files in a temp folder, with everything a file operation needs.
struct FileOpsHarness
{
    TestDir dir;
    TResultList list;
    TKApplicationOption option;
    TInfo info;
    TKCounter counter;
    TformLog log{&option};
    TScriptedAsker asker;
    RecordingSink sink;
    TFileOpContext ctx{list, option, info, log, asker, sink};

    FileOpsHarness()
    {
        info.lifetimeCounter = &counter;
        option.logWriteDate = false;
        option.logWriteTime = false;
        cancelFlag.store(false);
    }
    ~FileOpsHarness() { cancelFlag.store(false); }

    // Writes the file and lists it with the size and date it has now, as a search would.
    QString add(qint32 group, const QString &rel, const QByteArray &bytes, bool marked, bool shown = true)
    {
        const QString path = dir.write(rel, bytes, QDateTime(QDate(2020, 5, 17), QTime(10, 30, 0)));
        addRow(group, path, marked, shown);
        return path;
    }
    // Lists an existing path (or one that is not there: size 0, time 0).
    void addRow(qint32 group, const QString &path, bool marked, bool shown = true)
    {
        TNodeDataResult row;
        row.groupId = group;
        row.path = path;
        const Platform::FileInfo fi = Platform::statPath(path);
        row.size = fi.exists ? fi.size : 0;
        row.time = fi.exists ? fi.dosTime : 0;
        row.checked = marked;
        row.shown = shown;
        list.push_back(row);
    }
    QStringList paths() const
    {
        QStringList out;
        for (const TNodeDataResult &r : list)
            out << r.path;
        return out;
    }
};

inline bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(PathCodec::encode(path).constData(), &st) == 0;
}

inline QString trashFolder()
{
    return Platform::homeTrashFolder();
}

// Names in the trash's "files" folder.
inline QStringList trashedNames()
{
    return QDir(trashFolder() + "/files").entryList(QDir::Files | QDir::Hidden | QDir::System);
}

inline void emptyTrash()
{
    QDir(trashFolder()).removeRecursively();
}

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The row of `path` is still the first row of the list, and still marked.
inline ::testing::AssertionResult firstRowMarked(const TResultList &list, const QString &path)
{
    if (list.empty())
        return ::testing::AssertionFailure() << "the list is empty";
    if (list.front().path != path)
        return ::testing::AssertionFailure() << "first row is " << list.front().path.toStdString();
    if (!list.front().checked)
        return ::testing::AssertionFailure() << "first row lost its mark";
    return ::testing::AssertionSuccess();
}

// Removes files by their raw names at the end of a test: the temp folder's own cleanup goes through
// Qt's name encoding and cannot remove names that are not UTF-8.
struct RawNameCleanup
{
    QList<QByteArray> names;
    ~RawNameCleanup()
    {
        for (const QByteArray &n : names)
            ::unlink(n.constData());
    }
};

#pragma once

#include "engine/SearchTypes.h"

#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

class TzFileScanW;

// The scan thread: walks the folders depth first and appends an entry per accepted file.
class TSearchThread
{
public:
    explicit TSearchThread(TzFileScanW &owner);
    ~TSearchThread();
    void run();

private:
    struct State;
    std::unique_ptr<State> d;
};

// Folder scanner: one per search. Start() runs the scan on its own thread; Wait() blocks until it
// has ended. A file reached by a second path (hard link, bind mount, a file system mounted twice) is
// taken once, on its first path.
class TzFileScanW
{
public:
    using TOnUpdateProgress = std::function<void(qint64 filecount, const QString &path)>;
    using TOnReadyEvent = std::function<void(std::deque<dataTp> &resultList)>;

    TzFileScanW(const TSearchCriteria &criteria, TInfo &info);
    ~TzFileScanW();
    TzFileScanW(const TzFileScanW &) = delete;
    TzFileScanW &operator=(const TzFileScanW &) = delete;

    QStringList Paths;
    int UpdateInterval = 500;
    TOnUpdateProgress OnUpdateProgress; // called on the scan thread
    TOnReadyEvent OnReady;              // called on the scan thread after the last report
    TNodeDataSearch firstEntry;
    std::vector<TNodeDataSearch> exclusions;
    std::deque<dataTp> *resultList = nullptr;
    std::deque<QString> *folderList = nullptr; // receives the folder texts the entries point to

    // False when a scan is already running. Runs the scan on the calling thread when no thread can
    // be started.
    bool Start();
    void Wait();
    bool busy() const { return m_busy; }

    // The type key of a file name: "*." + extension in upper case, "*.." without extension.
    static QString TypeKey(const QString &name);

private:
    friend class TSearchThread;

    const TSearchCriteria &m_criteria;
    TInfo &m_info;
    bool m_busy = false;
    std::thread m_thread;
};

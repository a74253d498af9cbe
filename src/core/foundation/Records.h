#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TKCounter;

// What the user asked for; every field is stored in the session file under its own key.
class TSearchCriteria
{
public:
    bool isSearchReadOnly = true;
    bool isSearchHidden = false;
    bool isSearchSystem = false;
    bool isExcludeSysFolder = true;
    bool isSkipZeroFile = true;
    qint64 minFileSize = 0;
    qint64 maxFileSize = 0;
    double minFileDate = -1.0;
    double maxFileDate = -1.0;
    bool isCompareFilename = false;
    bool isCompareFileExt = false;
    bool isCompareFileDate = false;
    bool isCompareFileContent = true;
    bool isCompareFileSize = true;
    bool isSavenShut = false;
    bool isForceShutdown = false;
    bool isImmediateSearch = true;
    bool isSearchFinish = false;

    void Assign(const TSearchCriteria &source) { *this = source; }
    bool operator==(const TSearchCriteria &) const = default;
};

// One file accepted by the scan. The folder text is shared by every file of a folder (a search
// holds one string per folder, not one full path per file), which keeps a scan of a whole disk small.
struct dataTp
{
    const QString *folder = nullptr; // with its trailing separator
    QString name;
    qint64 size = 0;
    quint32 time = 0; // packed DOS date-time, local time, date word high
    quint32 index = 0;
    quint32 crc = 0xFFFFFFFFu;
    // Inode number, so that reads go in inode order.
    quint64 ino = 0;
    // Digest of the first and last bytes of a content candidate: entries whose samples differ
    // cannot be equal, so they are never compared.
    quint64 sample = 0;

    QString path() const { return folder ? *folder + name : name; }
};

// One row of the results list. Rows of a group are adjacent and share groupId. `checked` is the
// mark and `shown` is false for rows the group filter hides.
struct TNodeDataResult
{
    QString path;
    qint64 size = 0;
    quint32 time = 0;
    qint32 groupId = 0;
    bool colorBand = false;
    qint32 imageIndex = -1;
    qint64 thumbId = -1;
    bool checked = false;
    bool shown = true;
};

// The results list: a plain ordered container, the single source the results view reads.
using TResultList = std::vector<TNodeDataResult>;

// Statistics of the current session.
class TInfo
{
public:
    TInfo();

    std::function<void(TInfo &)> OnChange;
    // Lifetime counters fed by AddDeleted/AddMoved; owned by the main window, may be null.
    TKCounter *lifetimeCounter = nullptr;

    qint32 DeletedFile = 0;
    qint32 MovedFile = 0;
    qint32 groupsShown = 0;
    qint64 listedSize = 0;
    qint32 listedFiles = 0;
    qint32 markedFiles = 0;
    qint64 markedSize = 0;
    qint32 totalGroups = 0;
    qint64 totalSize = 0;
    qint32 totalFiles = 0;
    qint64 DeletedSpace = 0;
    qint64 MovedSpace = 0;
    // Written by the scan thread while the main thread reads them for display.
    std::atomic<qint32> SrcTotalFile{0};
    std::atomic<qint64> SrcTotalSpace{0};
    qint32 SrcTotalGroup = 0;
    double SrcStartTime = 0;
    double SrcFinishTime = 0;
    qint32 SrcResTotalFile = 0;
    qint64 SrcResTotalSpace = 0;
    qint64 SrcResWastedSpace = 0;
    qint64 SrcResBiggestFileSize = 0;
    qint64 SrcResSmallesFileSize = 0;

    void Changed();
    void AddDeleted(qint32 count, qint64 bytes);
    void AddMoved(qint32 count, qint64 bytes);
    void ResetListStats();
};

// Set by every "Abort"; each long run clears it when it starts and polls it.
extern std::atomic<bool> cancelFlag;

inline bool isCancelled()
{
    return cancelFlag.load(std::memory_order_relaxed);
}

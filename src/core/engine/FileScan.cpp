/*
 * Walks the chosen folders depth first on a scan thread and appends one entry per accepted regular
 * file to the owner's result list; entries of one folder share a single folder string held in the
 * owner's folder list. TzFileScanW::Start creates the thread, whose body builds a TSearchThread.
 * That constructor copies the paths, parses the type masks and prepares the exclusions, and then
 * run() walks each path. Folders and multi-link files are remembered by device and inode, so a
 * second path to them is skipped. Progress reports are throttled by UpdateInterval, and a final
 * report and OnReady follow the walk.
 */
#include "engine/FileScan.h"

#include "foundation/DateTime.h"
#include "foundation/Helpers.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <chrono>
#include <cstring>
#include <unordered_set>

namespace {

qint64 tickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct FileId
{
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId &) const = default;
};

struct FileIdHash
{
    size_t operator()(const FileId &id) const noexcept
    {
        // Multiplying the inode spreads its bits before the device is folded in with xor.
        return std::hash<quint64>()(quint64(id.ino) * 0x9E3779B97F4A7C15ull ^ quint64(id.dev));
    }
};

QSet<QString> parseMasks(const QString &masks)
{
    QSet<QString> out;
    // The loop stops at the first field that is empty after trimming, so anything after an empty
    // field is ignored. Items are upper-cased to match the keys TypeKey builds.
    for (int n = 1;; ++n) {
        const QString item = GetField(masks, n, QLatin1Char(';')).trimmed();
        if (item.isEmpty())
            break;
        out.insert(item.toUpper());
    }
    return out;
}

} // namespace

struct TSearchThread::State
{
    TzFileScanW &owner;
    QStringList paths;
    qint64 lastReport = 0;
    QSet<QString> masks;
    // Files with more than one link, and folders: a second path to either is never taken. Files
    // with a single link can only be met twice through a folder met twice.
    std::unordered_set<FileId, FileIdHash> seenFiles;
    std::unordered_set<FileId, FileIdHash> seenFolders;
    std::vector<QString> exclusionFolders; // with trailing separator
    std::vector<QSet<QString>> exclusionMasks;

    explicit State(TzFileScanW &o) : owner(o) {}

    // Indices of the exclusion entries that cover a folder; worked out once per folder.
    std::vector<size_t> exclusionsFor(const QString &folderPart) const;
    bool excluded(const std::vector<size_t> &applying, const QString &name) const;
    bool passes(const QString &name, const Platform::FileInfo &info) const;
    void scanFolder(const QString &folder);
    void report(const QString &folder);
};

TSearchThread::TSearchThread(TzFileScanW &owner) : d(std::make_unique<State>(owner))
{
    d->paths = owner.Paths;
    // Starting the clock here means the first progress report waits one full interval.
    d->lastReport = tickMs();
    d->masks = parseMasks(owner.firstEntry.masks);
    for (const TNodeDataSearch &e : owner.exclusions) {
        // The trailing separator keeps the prefix test in exclusionsFor from matching siblings:
        // "/a/b/" does not match "/a/bc/".
        d->exclusionFolders.push_back(AddTrailingBackslash(e.folder));
        d->exclusionMasks.push_back(parseMasks(e.masks));
    }
}

TSearchThread::~TSearchThread() = default;

void TSearchThread::run()
{
    for (QString path : std::as_const(d->paths)) {
        if (isCancelled())
            break;
        // scanFolder and exclusionsFor need the trailing separator, because names and subfolders
        // are appended directly.
        if (!path.endsWith(Platform::Separator))
            path += Platform::Separator;
        d->scanFolder(path);
    }
    if (d->owner.OnUpdateProgress)
        d->owner.OnUpdateProgress(d->owner.m_info.SrcTotalFile.load(std::memory_order_relaxed), QString());
    if (d->owner.OnReady && d->owner.resultList)
        d->owner.OnReady(*d->owner.resultList);
}

void TSearchThread::State::report(const QString &folder)
{
    const qint64 now = tickMs();
    // Reports are posted at most once per UpdateInterval milliseconds, naming the folder about to
    // be listed.
    if (qint32(now - lastReport) >= owner.UpdateInterval) {
        if (owner.OnUpdateProgress)
            owner.OnUpdateProgress(owner.m_info.SrcTotalFile.load(std::memory_order_relaxed), folder);
        lastReport = now;
    }
}

std::vector<size_t> TSearchThread::State::exclusionsFor(const QString &folderPart) const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < exclusionFolders.size(); ++i) {
        const QString &g = exclusionFolders[i];
        // Equal, or (with subfolders) strictly below: with g ending in a separator both reduce to
        // a prefix test. Case matters.
        if (owner.exclusions[i].withSubfolders ? folderPart.startsWith(g) : folderPart == g)
            out.push_back(i);
    }
    return out;
}

bool TSearchThread::State::excluded(const std::vector<size_t> &applying, const QString &name) const
{
    for (size_t i : applying) {
        if (owner.exclusions[i].allTypes || exclusionMasks[i].contains(TzFileScanW::TypeKey(name)))
            return true;
    }
    return false;
}

bool TSearchThread::State::passes(const QString &name, const Platform::FileInfo &info) const
{
    const TSearchCriteria &c = owner.m_criteria;
    if ((info.attr & Platform::faSysFile) && !c.isSearchSystem)
        return false;
    if ((info.attr & Platform::faHidden) && !c.isSearchHidden)
        return false;
    if ((info.attr & Platform::faReadOnly) && !c.isSearchReadOnly)
        return false;
    if (!owner.firstEntry.allTypes && !masks.contains(TzFileScanW::TypeKey(name)))
        return false;
    // A zero bound means no limit, both for sizes and for dates.
    if (c.minFileSize > 0 && info.size < c.minFileSize)
        return false;
    if (c.maxFileSize > 0 && info.size > c.maxFileSize)
        return false;
    if (c.minFileDate > 0 || c.maxFileDate > 0) {
        const double day = DosDateToDays(info.dosTime);
        if (c.minFileDate > 0 && day < c.minFileDate)
            return false;
        if (c.maxFileDate > 0 && day > c.maxFileDate)
            return false;
    }
    return true;
}

void TSearchThread::State::scanFolder(const QString &folder)
{
    report(folder);
    const Platform::FileInfo self = Platform::statPath(folder);
    // A bind mount or a loop reaches a folder already seen with the same device and inode, and it
    // is skipped. A folder whose stat fails is not recorded but is still listed.
    if (self.exists && !seenFolders.insert(FileId{self.dev, self.ino}).second)
        return;

    // The whole listing is read before descending, so the number of open folders stays at one
    // however deep the tree is; the order is still the order the file system returns.
    struct Item
    {
        QString name;
        Platform::FileInfo info;
    };
    std::vector<Item> items;
    {
        Platform::DirReader reader(folder);
        if (!reader.isOpen())
            return;
        Platform::DirReader::Entry entry;
        while (reader.next(entry)) {
            if (isCancelled())
                return;
            const size_t len = std::strlen(entry.name);
            items.push_back({PathCodec::decode(entry.name, qsizetype(len)), entry.info});
        }
    }

    const TSearchCriteria &c = owner.m_criteria;
    const QString *shared = nullptr;
    // Exclusions are applied to files only; subfolders are still entered and get their own check
    // when they are listed.
    const std::vector<size_t> applying = exclusionsFor(folder);
    for (const Item &item : items) {
        if (isCancelled())
            return;
        const Platform::FileInfo &info = item.info;
        if (info.isDir) {
            if (!owner.firstEntry.withSubfolders)
                continue;
            if ((info.attr & Platform::faHidden) && !c.isSearchHidden)
                continue;
            // Pseudo file systems are never entered, whatever the system flag says.
            if (info.attr & Platform::faSysFile)
                continue;
            // The recursion depth follows the depth of the tree.
            scanFolder(folder + item.name + Platform::Separator);
            continue;
        }
        // Links, devices, FIFOs and sockets are never read.
        if (!info.isRegular)
            continue;
        if (!applying.empty() && excluded(applying, item.name))
            continue;
        if (!passes(item.name, info))
            continue;
        if (c.isSkipZeroFile && info.size == 0)
            continue;
        // Only multi-link files are recorded, which keeps the set small; single-link files are
        // covered by the folder check.
        if (info.nlink > 1 && !seenFiles.insert(FileId{info.dev, info.ino}).second)
            continue;
        TInfo &stats = owner.m_info;
        // fetch_add returns the old total, so `count` is the new total. The index `count - 1` is
        // the zero-based discovery order, which the grouping sorts use to break ties.
        const qint32 count = stats.SrcTotalFile.fetch_add(1, std::memory_order_relaxed) + 1;
        stats.SrcTotalSpace.fetch_add(info.size, std::memory_order_relaxed);
        // The folder text is stored only once a file of this folder is accepted. A deque keeps
        // references to its elements valid across push_back, so earlier entries keep pointing at
        // their text.
        if (!shared) {
            owner.folderList->push_back(folder);
            shared = &owner.folderList->back();
        }
        dataTp e;
        e.folder = shared;
        e.name = item.name;
        e.size = info.size;
        e.time = info.dosTime;
        e.index = quint32(count - 1);
        e.ino = info.ino;
        owner.resultList->push_back(std::move(e));
    }
}

TzFileScanW::TzFileScanW(const TSearchCriteria &criteria, TInfo &info) : m_criteria(criteria), m_info(info) {}

TzFileScanW::~TzFileScanW()
{
    Wait();
}

bool TzFileScanW::Start()
{
    if (m_busy || !resultList || !folderList)
        return false;
    m_busy = true;
    // The TSearchThread is built inside the body, on whichever thread runs it.
    auto body = [this] {
        TSearchThread thread(*this);
        thread.run();
    };
    try {
        m_thread = std::thread(body);
    } catch (const std::system_error &) {
        // No thread to be had: scanning on the caller's thread is slower to cancel but still correct.
        body();
        // The scan has already finished synchronously and there is no thread to join, so the
        // object is free again, and the call still returns true.
        m_busy = false;
    }
    return true;
}

void TzFileScanW::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
}

QString TzFileScanW::TypeKey(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator or colon belongs to a folder name: "x.d/file" has no
    // extension and gives "*..", while "a.txt" gives "*.TXT".
    const qsizetype sep = qMax(name.lastIndexOf(Platform::Separator), name.lastIndexOf(QLatin1Char(':')));
    if (dot < 0 || dot < sep)
        return QStringLiteral("*..");
    return QStringLiteral("*.") + name.mid(dot + 1).toUpper();
}

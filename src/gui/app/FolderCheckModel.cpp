/*
 * Presents a check-box tree of folders on top of a QFileSystemModel. Its top level is a list of
 * roots, and each index carries an id that is a slot in m_nodes: roots hold slots 0 to n-1, so a
 * root's id equals its row, and other nodes are added on demand by nodeFor. Check states are kept
 * by cleaned path in m_explicit. A folder without an entry inherits from its nearest ancestor that
 * has one. setCheckStateOf writes one path, drops the entries below it and then folds the result
 * up through recomputeAncestors. Structural changes of the source are passed on as layout changes,
 * with persistent indexes remapped through their node ids.
 */
#include "app/FolderCheckModel.h"

#include "app/SearchInputs.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QSet>
#include <QStorageInfo>
#include <cstring>
#include <iterator>

namespace {

// Empty for an empty path, for "/" and for a path with no separator, which ends the ancestor
// walks; "/a" gives "/" and "/a/b" gives "/a".
QString parentPath(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return QString();
    const qsizetype cut = path.lastIndexOf(Platform::Separator);
    if (cut < 0)
        return QString();
    return cut == 0 ? QStringLiteral("/") : path.left(cut);
}

// The trailing separator keeps "/ab" from counting as lying under "/a"; "/" is returned unchanged.
QString descendantPrefix(const QString &path)
{
    return path.endsWith(Platform::Separator) ? path : path + Platform::Separator;
}

// True when any component starts with a dot, for example "/home/u/.cache/x".
bool hasHiddenPart(const QString &path)
{
    for (const QString &part : path.split(Platform::Separator, Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('.')))
            return true;
    return false;
}

// An empty path stays empty, so callers can keep treating empty as no path.
QString cleanFolder(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

// Matches a system folder itself or anything below it.
bool insideSystemFolder(const QString &path)
{
    for (const QString &sys : Platform::systemFolders())
        if (path == sys || path.startsWith(descendantPrefix(sys)))
            return true;
    return false;
}

} // namespace

TFolderCheckModel::TFolderCheckModel(QObject *parent)
    : QAbstractItemModel(parent), m_fs(new QFileSystemModel(this))
{
    m_fs->setReadOnly(true);
    m_fs->setResolveSymlinks(false);
    // The filter is set before the root path, so the first load already lists folders only.
    applyFilter();
    m_fs->setRootPath(QStringLiteral("/"));

    // Row insertions, removals, moves and layout changes of the source all become one layout
    // change of this model, because node ids do not follow source rows and views must have their
    // persistent indexes remapped.
    connect(m_fs, &QAbstractItemModel::rowsAboutToBeInserted, this, &TFolderCheckModel::sourceAboutToChange);
    connect(m_fs, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TFolderCheckModel::sourceAboutToChange);
    connect(m_fs, &QAbstractItemModel::rowsAboutToBeMoved, this, &TFolderCheckModel::sourceAboutToChange);
    connect(m_fs, &QAbstractItemModel::layoutAboutToBeChanged, this, &TFolderCheckModel::sourceAboutToChange);
    connect(m_fs, &QAbstractItemModel::rowsInserted, this, &TFolderCheckModel::sourceChanged);
    connect(m_fs, &QAbstractItemModel::rowsRemoved, this, &TFolderCheckModel::sourceChanged);
    connect(m_fs, &QAbstractItemModel::rowsMoved, this, &TFolderCheckModel::sourceChanged);
    connect(m_fs, &QAbstractItemModel::layoutChanged, this, &TFolderCheckModel::sourceChanged);
    connect(m_fs, &QAbstractItemModel::dataChanged, this, &TFolderCheckModel::sourceDataChanged);
    // A source reset resets this model too; every node id becomes void, and only the root nodes
    // are rebuilt.
    connect(m_fs, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_fs, &QAbstractItemModel::modelReset, this, [this] {
        m_nodes.clear();
        m_nodeIds.clear();
        rebuildRoots();
        endResetModel();
    });
}

TFolderCheckModel::~TFolderCheckModel() = default;

// Home comes first and "/" second, so indexForPath maps paths under the home folder to Home. A
// mounted volume is added only when it is valid and ready, is neither "/" nor the home folder,
// sits on a /dev device or a network file system, is not a pseudo file system, lies outside the
// system folders and /boot, and is a directory. Its name falls back to its path.
QList<TFolderCheckModel::Root> TFolderCheckModel::defaultRoots()
{
    QFileIconProvider icons;
    QList<Root> roots;
    const QString home = cleanFolder(QDir::homePath());
    roots << Root{home, QStringLiteral("Home"),
                  QIcon::fromTheme(QStringLiteral("user-home"), icons.icon(QFileIconProvider::Folder))};
    roots << Root{QStringLiteral("/"), QStringLiteral("Computer"),
                  QIcon::fromTheme(QStringLiteral("drive-harddisk"), icons.icon(QFileIconProvider::Drive))};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString path = cleanFolder(volume.rootPath());
        if (!volume.isValid() || !volume.isReady() || path == QLatin1String("/") || path == home)
            continue;
        const QString type = QString::fromLatin1(volume.fileSystemType());
        const bool real = volume.device().startsWith("/dev/") || Platform::isNetworkFileSystemType(type);
        if (!real || Platform::isPseudoFileSystemType(type) || insideSystemFolder(path) ||
            path.startsWith(QLatin1String("/boot")) || !Platform::statPath(path).isDir)
            continue;
        const QString name = volume.displayName().isEmpty() ? path : volume.displayName();
        roots << Root{
            path, name,
            QIcon::fromTheme(QStringLiteral("drive-removable-media"), icons.icon(QFileIconProvider::Drive))};
    }
    return roots;
}

void TFolderCheckModel::setRoots(const QList<Root> &roots)
{
    // Root paths are cleaned so they compare equal to the cleaned paths used by indexForPath and
    // the check states.
    QList<Root> cleaned = roots;
    for (Root &r : cleaned)
        r.path = cleanFolder(r.path);
    // Looking the folders up may load them, which the source reports before the reset begins.
    for (const Root &r : cleaned)
        m_fs->index(r.path);
    // The node ids are cleared with the reset because existing ids may stand for folders under the
    // old roots.
    beginResetModel();
    m_roots = cleaned;
    m_nodes.clear();
    m_nodeIds.clear();
    rebuildRoots();
    endResetModel();
}

// Root r is placed at slot r; index, parent, rootSource and notifyCheckStates all rely on a root's
// id being its row. Roots are not entered in m_nodeIds, so they are found through rootSource.
void TFolderCheckModel::rebuildRoots()
{
    m_nodes.clear();
    m_nodeIds.clear();
    for (int r = 0; r < m_roots.size(); ++r) {
        Node node;
        node.root = r;
        node.isRoot = true;
        node.src = m_fs->index(m_roots.at(r).path);
        m_nodes.push_back(node);
    }
}

void TFolderCheckModel::applyFilter()
{
    // Folders only, without "." and "..", and without symbolic links; hidden folders are added
    // only when they are shown.
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (m_showHidden)
        filter |= QDir::Hidden;
    m_fs->setFilter(filter);
}

void TFolderCheckModel::setShowHidden(bool show)
{
    if (show == m_showHidden)
        return;
    m_showHidden = show;
    applyFilter();
    if (show)
        return;
    // When hidden folders are hidden again, every check entry at or below a hidden component is
    // dropped. Ancestors are recomputed from the topmost dropped paths only, and false is passed
    // so a dropped folder counts for its parent only if the source still lists it.
    QStringList dropped;
    for (auto it = m_explicit.begin(); it != m_explicit.end();) {
        if (hasHiddenPart(it.key())) {
            dropped << it.key();
            it = m_explicit.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString &path : dropped)
        if (!hasHiddenPart(parentPath(path)))
            recomputeAncestors(path, false);
    notifyCheckStates();
}

// The key pairs the root with the source record, so one folder reachable under two roots (the home
// folder under Home and under "/") gets a separate node for each. Ids are positions in m_nodes
// that only grow until a reset, so every id handed out stays in range.
quintptr TFolderCheckModel::nodeFor(int root, const QModelIndex &src) const
{
    const QPair<int, const void *> key(root, src.internalPointer());
    const auto it = m_nodeIds.constFind(key);
    if (it != m_nodeIds.cend()) {
        Node &existing = m_nodes[*it];
        if (existing.src.isValid() && existing.src == src)
            return *it;
        // The source dropped that folder and reused its record: the entry now stands for the new one.
        existing.src = QPersistentModelIndex(src);
        return *it;
    }
    Node node;
    node.root = root;
    node.src = QPersistentModelIndex(src);
    m_nodes.push_back(node);
    const quintptr id = m_nodes.size() - 1;
    m_nodeIds.insert(key, id);
    return id;
}

QModelIndex TFolderCheckModel::sourceOf(const QModelIndex &index) const
{
    // Any id past the node list yields an invalid index instead of reading out of range.
    if (!index.isValid() || index.internalId() >= m_nodes.size())
        return QModelIndex();
    return m_nodes[index.internalId()].src;
}

QModelIndex TFolderCheckModel::rootSource(int root) const
{
    return root >= 0 && size_t(root) < m_nodes.size() ? QModelIndex(m_nodes[size_t(root)].src)
                                                      : QModelIndex();
}

QString TFolderCheckModel::filePath(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() >= m_nodes.size())
        return QString();
    const Node &node = m_nodes[index.internalId()];
    // Roots report their configured path, not the source's, so the path compares equal to check
    // entries and root paths.
    if (node.isRoot)
        return m_roots.at(node.root).path;
    return node.src.isValid() ? m_fs->filePath(node.src) : QString();
}

QModelIndex TFolderCheckModel::indexForPath(const QString &rawPath)
{
    const QString path = cleanFolder(rawPath);
    for (int r = 0; r < m_roots.size(); ++r) {
        const QString &rootPath = m_roots.at(r).path;
        if (path == rootPath)
            return createIndex(r, 0, quintptr(r));
        // The first root that contains the path wins, which makes the order of the roots matter.
        if (!path.startsWith(descendantPrefix(rootPath)))
            continue;
        const QModelIndex src = m_fs->index(path);
        // Invalid when the source does not know the path.
        if (!src.isValid())
            return QModelIndex();
        return createIndex(src.row(), 0, nodeFor(r, src));
    }
    return QModelIndex();
}

QModelIndex TFolderCheckModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    // Top-level rows are roots, and child rows match the source rows one to one.
    if (!parent.isValid())
        return row < m_roots.size() ? createIndex(row, 0, quintptr(row)) : QModelIndex();
    const QModelIndex srcParent = sourceOf(parent);
    if (!srcParent.isValid())
        return QModelIndex();
    const QModelIndex src = m_fs->index(row, 0, srcParent);
    if (!src.isValid())
        return QModelIndex();
    return createIndex(row, 0, nodeFor(m_nodes[parent.internalId()].root, src));
}

QModelIndex TFolderCheckModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() >= m_nodes.size())
        return QModelIndex();
    // The node is copied because nodeFor below may append to m_nodes and invalidate a reference.
    const Node node = m_nodes[child.internalId()];
    if (node.isRoot || !node.src.isValid())
        return QModelIndex();
    const QModelIndex srcParent = node.src.parent();
    if (!srcParent.isValid())
        return QModelIndex();
    // A parent whose source is a root's source maps to that root's own top-level index rather than
    // to a new node.
    if (srcParent == rootSource(node.root))
        return createIndex(node.root, 0, quintptr(node.root));
    return createIndex(srcParent.row(), 0, nodeFor(node.root, srcParent));
}

int TFolderCheckModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_roots.size());
    const QModelIndex src = sourceOf(parent);
    return src.isValid() ? m_fs->rowCount(src) : 0;
}

int TFolderCheckModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TFolderCheckModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_roots.isEmpty();
    const QModelIndex src = sourceOf(parent);
    return src.isValid() && m_fs->hasChildren(src);
}

// An invalid parent has no source, so the top level itself is never fetched.
bool TFolderCheckModel::canFetchMore(const QModelIndex &parent) const
{
    const QModelIndex src = sourceOf(parent);
    return src.isValid() && m_fs->canFetchMore(src);
}

void TFolderCheckModel::fetchMore(const QModelIndex &parent)
{
    const QModelIndex src = sourceOf(parent);
    if (src.isValid())
        m_fs->fetchMore(src);
}

QVariant TFolderCheckModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.internalId() >= m_nodes.size())
        return QVariant();
    const Node &node = m_nodes[index.internalId()];
    switch (role) {
    case Qt::DisplayRole:
        if (node.isRoot)
            return m_roots.at(node.root).name;
        return node.src.isValid() ? m_fs->data(node.src, Qt::DisplayRole) : QVariant();
    case Qt::DecorationRole:
        if (node.isRoot)
            return m_roots.at(node.root).icon;
        return node.src.isValid() ? m_fs->data(node.src, QFileSystemModel::FileIconRole) : QVariant();
    case Qt::ToolTipRole:
        return filePath(index);
    case Qt::CheckStateRole:
        // The check state comes from the path, so a folder listed under two roots shows the same
        // state under both.
        return int(checkStateOf(filePath(index)));
    default:
        return QVariant();
    }
}

Qt::ItemFlags TFolderCheckModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A name that is not valid text cannot be handed back to the file system by its displayed
    // form; such a folder is searched only through a checked parent, whose scan reads raw names.
    if (!filePath(index).contains(QChar::ReplacementCharacter))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TFolderCheckModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    // A partial state cannot be set by hand; it arises only from the subfolders.
    const auto state = Qt::CheckState(value.toInt());
    if (state == Qt::PartiallyChecked)
        return false;
    setCheckStateOf(filePath(index), state);
    return true;
}

Qt::CheckState TFolderCheckModel::effectiveState(const QString &path) const
{
    const auto own = m_explicit.constFind(path);
    // A folder's own entry wins, including a partial one.
    if (own != m_explicit.cend())
        return *own;
    // Folders loaded after their parent was ticked or cleared take the parent's state; under a
    // mixed parent they start clear.
    for (QString p = parentPath(path); !p.isEmpty(); p = parentPath(p)) {
        const auto it = m_explicit.constFind(p);
        if (it != m_explicit.cend())
            return *it == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    }
    return Qt::Unchecked;
}

Qt::CheckState TFolderCheckModel::checkStateOf(const QString &path) const
{
    return effectiveState(cleanFolder(path));
}

// Only the subfolders the source has already loaded; empty when the source does not know the
// folder.
QStringList TFolderCheckModel::loadedChildren(const QString &path) const
{
    QStringList out;
    const QModelIndex parent = m_fs->index(path);
    if (!parent.isValid())
        return out;
    const int rows = m_fs->rowCount(parent);
    for (int r = 0; r < rows; ++r)
        out << m_fs->filePath(m_fs->index(r, 0, parent));
    return out;
}

// Reads the folder from disk to see whether the loaded list is complete. A folder that cannot be
// opened counts as fully listed, and hidden entries are skipped unless they are shown.
bool TFolderCheckModel::allSubfoldersListed(const QString &folder, const QStringList &listed) const
{
    Platform::DirReader reader(folder);
    if (!reader.isOpen())
        return true;
    const QString prefix = descendantPrefix(folder);
    const QSet<QString> known(listed.cbegin(), listed.cend());
    Platform::DirReader::Entry entry;
    while (reader.next(entry)) {
        if (!entry.info.isDir || (!m_showHidden && entry.name[0] == '.'))
            continue;
        if (!known.contains(prefix + PathCodec::decode(entry.name, qsizetype(strlen(entry.name)))))
            return false;
    }
    return true;
}

// Walks from the parent of path up to "/". At each level the folder's state is derived from its
// loaded subfolders plus the child coming from below. For example, ticking /a/b when /a lists b
// and c, with c clear, leaves b Checked and c Unchecked, so /a becomes partly checked and b and c
// keep their own entries.
void TFolderCheckModel::recomputeAncestors(const QString &path, bool includePath)
{
    QString child = path;
    bool includeChild = includePath;
    for (QString folder = parentPath(path); !folder.isEmpty(); child = folder, folder = parentPath(folder)) {
        QStringList kids = loadedChildren(folder);
        // The changed child is added even when the source has not loaded it, so its state still
        // counts. This applies at the first level only when includePath is set, and always further
        // up.
        if (includeChild && !kids.contains(child))
            kids << child;
        includeChild = true;
        if (kids.isEmpty())
            continue;
        QList<Qt::CheckState> states;
        states.reserve(kids.size());
        for (const QString &k : kids)
            states << effectiveState(k);
        bool allChecked = true;
        bool allClear = true;
        for (Qt::CheckState s : states) {
            allChecked = allChecked && s == Qt::Checked;
            allClear = allClear && s == Qt::Unchecked;
        }
        // A folder is ticked through its subfolders only when every one of them is listed: ticking
        // the only loaded subfolder of a folder not yet read must not tick all the others.
        const Qt::CheckState folderState = allChecked && allSubfoldersListed(folder, kids)
                                               ? Qt::Checked
                                               : (allClear ? Qt::Unchecked : Qt::PartiallyChecked);
        if (folderState == Qt::PartiallyChecked) {
            // The subfolders keep the states they showed before their parent stops being uniform.
            for (qsizetype i = 0; i < kids.size(); ++i)
                m_explicit.insert(kids.at(i), states.at(i));
        } else {
            // A uniform folder state covers its descendants through inheritance, so their own
            // entries are removed.
            const QString prefix = descendantPrefix(folder);
            for (auto it = m_explicit.begin(); it != m_explicit.end();)
                it = it.key().startsWith(prefix) ? m_explicit.erase(it) : std::next(it);
        }
        m_explicit.insert(folder, folderState);
    }
}

void TFolderCheckModel::setCheckStateOf(const QString &rawPath, Qt::CheckState state)
{
    if (state == Qt::PartiallyChecked)
        return;
    const QString path = cleanFolder(rawPath);
    if (path.isEmpty())
        return;
    const QString prefix = descendantPrefix(path);
    // Entries below the path are dropped because the path's new state now covers them by
    // inheritance.
    for (auto it = m_explicit.begin(); it != m_explicit.end();)
        it = it.key().startsWith(prefix) ? m_explicit.erase(it) : std::next(it);
    m_explicit.insert(path, state);
    recomputeAncestors(path, true);
    notifyCheckStates();
}

void TFolderCheckModel::clearChecks()
{
    m_explicit.clear();
    notifyCheckStates();
}

QStringList TFolderCheckModel::checkedFolders() const
{
    QStringList checked;
    // Only paths with an explicit Checked entry are collected; folders that are checked through
    // inheritance are covered by their ancestor's path.
    for (auto it = m_explicit.cbegin(); it != m_explicit.cend(); ++it)
        if (it.value() == Qt::Checked)
            checked << it.key();
    return ResolveCheckedFolders(checked);
}

void TFolderCheckModel::notifyCheckStates()
{
    const QList<int> roles{Qt::CheckStateRole};
    // Signals each known node one by one, since the nodes are not contiguous rows. Nodes whose
    // source folder is gone are skipped.
    for (size_t id = 0; id < m_nodes.size(); ++id) {
        const Node &node = m_nodes[id];
        QModelIndex index;
        if (node.isRoot)
            index = createIndex(node.root, 0, quintptr(id));
        else if (node.src.isValid())
            index = createIndex(node.src.row(), 0, quintptr(id));
        if (index.isValid())
            Q_EMIT dataChanged(index, index, roles);
    }
}

void TFolderCheckModel::sourceAboutToChange()
{
    // Several about-to-change signals may come before the matching after-signal; the flag makes
    // them open a single layout change.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    Q_EMIT layoutAboutToBeChanged();
    // The persistent indexes are taken after the signal so that those views store in reaction to
    // it are included.
    m_pendingPersistent = persistentIndexList();
}

void TFolderCheckModel::sourceChanged()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    QModelIndexList updated;
    updated.reserve(m_pendingPersistent.size());
    // Each persistent index is remapped through its node id to the node's current source row; a
    // node whose folder is gone maps to an invalid index.
    for (const QModelIndex &old : std::as_const(m_pendingPersistent)) {
        const quintptr id = old.internalId();
        QModelIndex now;
        if (id < m_nodes.size()) {
            const Node &node = m_nodes[id];
            if (node.isRoot)
                now = createIndex(node.root, old.column(), id);
            else if (node.src.isValid())
                now = createIndex(node.src.row(), old.column(), id);
        }
        updated << now;
    }
    changePersistentIndexList(m_pendingPersistent, updated);
    m_pendingPersistent.clear();
    Q_EMIT layoutChanged();
}

void TFolderCheckModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                          const QList<int> &roles)
{
    // Changes during a pending layout change are dropped, since the layoutChanged that follows
    // refreshes the views anyway.
    if (!topLeft.isValid() || m_layoutPending)
        return;
    const QModelIndex srcParent = topLeft.parent();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex src = m_fs->index(row, 0, srcParent);
        // A changed source row is passed on under every root where it is that root or already has
        // a node; rows without a node have no index in this model to update.
        for (int r = 0; r < m_roots.size(); ++r) {
            QModelIndex index;
            if (src == rootSource(r)) {
                index = createIndex(r, 0, quintptr(r));
            } else {
                const auto it =
                    m_nodeIds.constFind(qMakePair(r, static_cast<const void *>(src.internalPointer())));
                if (it != m_nodeIds.cend() && m_nodes[*it].src == src)
                    index = createIndex(row, 0, *it);
            }
            if (index.isValid())
                Q_EMIT dataChanged(index, index, roles);
        }
    }
}

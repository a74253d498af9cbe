#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QStringList>
#include <vector>

class QFileSystemModel;

// The folder tree of the search panel: folders only, under several top-level folders (home, the
// file system root, mounted volumes), each with a tri-state check box. Ticking a folder ticks its
// subfolders and puts its parents into the mixed state; a parent whose loaded subfolders all share
// one state takes it. States belong to paths, so a folder reachable under two top-level entries
// (home is also inside "/") shows one state in both places.
class TFolderCheckModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    struct Root
    {
        QString path;
        QString name;
        QIcon icon;
    };

    explicit TFolderCheckModel(QObject *parent = nullptr);
    ~TFolderCheckModel() override;

    // Home, "/" and the mounted volumes that are neither system folders nor pseudo file systems.
    static QList<Root> defaultRoots();
    void setRoots(const QList<Root> &roots);
    QList<Root> roots() const { return m_roots; }

    // Hidden folders are listed only when shown; hiding them drops their check states.
    void setShowHidden(bool show);
    bool showHidden() const { return m_showHidden; }

    QString filePath(const QModelIndex &index) const;
    // The entry of a folder under the first top-level folder that holds it; loads the folders on
    // the way. Invalid when no top-level folder holds it.
    QModelIndex indexForPath(const QString &path);

    Qt::CheckState checkStateOf(const QString &path) const;
    void setCheckStateOf(const QString &path, Qt::CheckState state);
    void clearChecks();
    // The fully checked folders, resolved into the list of folders to search.
    QStringList checkedFolders() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node
    {
        int root = 0;
        bool isRoot = false;
        QPersistentModelIndex src;
    };

    quintptr nodeFor(int root, const QModelIndex &src) const;
    QModelIndex sourceOf(const QModelIndex &index) const;
    QModelIndex rootSource(int root) const;
    void rebuildRoots();
    void applyFilter();
    Qt::CheckState effectiveState(const QString &path) const;
    QStringList loadedChildren(const QString &path) const;
    bool allSubfoldersListed(const QString &folder, const QStringList &listed) const;
    void recomputeAncestors(const QString &path, bool includePath);
    void notifyCheckStates();

    void sourceAboutToChange();
    void sourceChanged();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);

    QFileSystemModel *m_fs;
    QList<Root> m_roots;
    bool m_showHidden = false;
    bool m_layoutPending = false;
    QModelIndexList m_pendingPersistent;
    mutable std::vector<Node> m_nodes;
    mutable QHash<QPair<int, const void *>, quintptr> m_nodeIds;
    QHash<QString, Qt::CheckState> m_explicit;
};

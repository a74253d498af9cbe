/*
 * Shows a TResultList as a flat table model whose rows are the list's shown rows. While every row
 * is shown, a view row equals its list row and no map is kept. Otherwise m_shownRows holds the
 * list index of each shown row in ascending order; it is rebuilt when the outermost batch ends and
 * after each sort. Changes to the row set must go between beginBatch and endBatch, which wrap a
 * model reset. sortRows sorts the list in place and moves persistent indexes, such as the
 * selection and the current row, so they stay on the same rows.
 */
#include "results/ResultModel.h"

#include "results/IconCache.h"
#include "results/ResultSort.h"

#include <QHash>
#include <QPixmap>
#include <algorithm>

namespace {

constexpr int ThumbSlotSize = 70;

TResultColumn columnOf(int column)
{
    // No range check is done here; callers check the column first, through validColumn or index().
    return TResultColumn(column);
}

bool validColumn(int column)
{
    return column >= 0 && column < ResultColumnCount;
}

// Rows are told apart across a sort by path and group: a path appears once per list in practice,
// and where it does not, the stable sort keeps equal rows in order, so the k-th occurrence before
// is the k-th occurrence after.
struct RowKey
{
    QString path;
    qint32 groupId;
    bool operator==(const RowKey &) const = default;
};

// Hashes the same two fields that == compares, so keys that are equal also hash equally.
size_t qHash(const RowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.path, key.groupId);
}

} // namespace

TResultModel::TResultModel(TResultList &list, QObject *parent) : QAbstractItemModel(parent), m_list(list)
{
    // A transparent pixmap reserves a 70×70 area in thumbnail mode without drawing anything.
    QPixmap empty(ThumbSlotSize, ThumbSlotSize);
    empty.fill(Qt::transparent);
    m_thumbSlot = QIcon(empty);
    rebuildShownRows();
}

QString TResultModel::columnHeader(TResultColumn column)
{
    return ResultColumnCaption(column);
}

int TResultModel::columnWidth(TResultColumn column)
{
    switch (column) {
    case TResultColumn::Name:
        return 200;
    case TResultColumn::Folder:
        return 250;
    case TResultColumn::Size:
        return 60;
    case TResultColumn::DateModified:
        return 150;
    case TResultColumn::GroupId:
        return 65;
    }
    // Used only for a value outside the enum.
    return 100;
}

Qt::Alignment TResultModel::columnAlignment(TResultColumn column)
{
    const bool right = column == TResultColumn::Size || column == TResultColumn::GroupId;
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QModelIndex TResultModel::index(int row, int column, const QModelIndex &parent) const
{
    // The model is flat: an index exists only at top level and only for a row and column in range.
    if (parent.isValid() || row < 0 || row >= rowCount() || !validColumn(column))
        return {};
    return createIndex(row, column);
}

QModelIndex TResultModel::parent(const QModelIndex &) const
{
    return {};
}

int TResultModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_allShown ? m_list.size() : m_shownRows.size());
}

int TResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ResultColumnCount;
}

std::size_t TResultModel::listRow(int viewRow) const
{
    // No bounds check is done here; callers must pass a view row below rowCount().
    return m_allShown ? std::size_t(viewRow) : m_shownRows[std::size_t(viewRow)];
}

std::optional<int> TResultModel::viewRow(std::size_t listRow) const
{
    if (listRow >= m_list.size())
        return std::nullopt;
    if (m_allShown)
        return int(listRow);
    // The binary search relies on m_shownRows being ascending. For shown rows {0,2,5}, list row 5
    // gives view row 2, while list row 3 finds 5, which is not 3, so the result is nullopt.
    const auto it = std::lower_bound(m_shownRows.begin(), m_shownRows.end(), listRow);
    if (it == m_shownRows.end() || *it != listRow)
        return std::nullopt;
    return int(it - m_shownRows.begin());
}

QModelIndex TResultModel::indexOfListRow(std::size_t listRow, int column) const
{
    const std::optional<int> row = viewRow(listRow);
    return row ? index(*row, column) : QModelIndex();
}

QVariant TResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t at = listRow(index.row());
    // A list changed outside a batch and not yet announced must not be read past its end.
    if (at >= m_list.size())
        return {};
    const TNodeDataResult &row = m_list[at];
    const TResultColumn column = columnOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return ResultCellText(row, column, m_dates);
    case Qt::CheckStateRole:
        if (column == TResultColumn::Name)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(column));
    case Qt::DecorationRole:
        if (column != TResultColumn::Name)
            return {};
        // In thumbnail mode every row shows the same empty slot.
        if (m_viewMode == 2)
            return m_thumbSlot;
        if (m_viewMode == 1 && m_icons) {
            // Looked up just before the row is painted; the index is kept in the row.
            TNodeDataResult &mutableRow = m_list[at];
            if (mutableRow.imageIndex == -1)
                mutableRow.imageIndex = m_icons->GetIconIndex(row.path);
            return m_icons->icon(mutableRow.imageIndex);
        }
        return {};
    case ColumnRole:
        return index.column();
    // Gives values in their own types, so logic can compare them without parsing the cell text.
    case RawValueRole:
        switch (column) {
        case TResultColumn::Name:
            return row.path;
        case TResultColumn::Folder:
            return FolderPart(row.path).toString();
        case TResultColumn::Size:
            return row.size;
        case TResultColumn::DateModified:
            return row.time;
        case TResultColumn::GroupId:
            return row.groupId;
        }
        return {};
    case ListRowRole:
        return qulonglong(at);
    case ColorBandRole:
        return row.colorBand;
    default:
        break;
    }
    return {};
}

bool TResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || columnOf(index.column()) != TResultColumn::Name)
        return false;
    const std::size_t at = listRow(index.row());
    if (at >= m_list.size())
        return false;
    // Any state other than Unchecked, including PartiallyChecked, counts as marked.
    m_list[at].checked = value.value<Qt::CheckState>() != Qt::Unchecked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    // Sent after dataChanged, once the row's flag has already changed.
    Q_EMIT markToggled(at);
    return true;
}

Qt::ItemFlags TResultModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (columnOf(index.column()) == TResultColumn::Name)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !validColumn(section))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return columnHeader(columnOf(section));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(columnOf(section)));
    case Qt::InitialSortOrderRole:
        return Qt::AscendingOrder;
    case ColumnRole:
        return section;
    default:
        break;
    }
    return {};
}

void TResultModel::rebuildShownRows()
{
    // An empty list counts as all shown, because all_of is true for an empty range.
    m_allShown = std::all_of(m_list.begin(), m_list.end(), [](const TNodeDataResult &r) { return r.shown; });
    m_shownRows.clear();
    if (m_allShown) {
        // Releases the memory of an earlier map that has just been cleared.
        m_shownRows.shrink_to_fit();
        return;
    }
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        if (m_list[i].shown)
            m_shownRows.push_back(i);
    }
}

void TResultModel::beginBatch()
{
    // Only the outermost bracket starts the reset; nested brackets only count depth.
    if (m_batchDepth++ == 0)
        beginResetModel();
}

void TResultModel::endBatch()
{
    // An endBatch without a matching beginBatch is ignored rather than driving the depth negative.
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0) {
        // The map must be rebuilt before endResetModel, so the view reads the new row count.
        rebuildShownRows();
        endResetModel();
    }
}

void TResultModel::marksChanged()
{
    // Inside a batch, the reset at its end repaints everything anyway.
    if (m_batchDepth > 0 || rowCount() == 0)
        return;
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ResultColumnCount - 1),
                       {Qt::CheckStateRole, ColorBandRole});
}

void TResultModel::setViewMode(int mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    // Only column 0 carries a decoration, so only that column is announced.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void TResultModel::sortRows(TResultColumn column, Qt::SortOrder order)
{
    // Inside a batch there are no layout signals. The pending reset refreshes the view, and
    // endBatch rebuilds the map.
    if (m_batchDepth > 0) {
        SortResultList(m_list, column, order);
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, as the view expects, while the indexes still point at the
    // old rows.
    const QModelIndexList persistent = persistentIndexList();

    // Every occurrence of a key that a persistent index points at, in list order, before the sort.
    QHash<RowKey, std::vector<std::size_t>> before;
    for (const QModelIndex &idx : persistent) {
        const TNodeDataResult &row = m_list[listRow(idx.row())];
        // Only keys that some persistent index uses are tracked, so a large list with a small
        // selection stays cheap.
        before.insert(RowKey{row.path, row.groupId}, {});
    }
    if (!before.isEmpty()) {
        // One pass in list order, so each key's positions are ascending.
        for (std::size_t i = 0; i < m_list.size(); ++i) {
            const auto it = before.find(RowKey{m_list[i].path, m_list[i].groupId});
            if (it != before.end())
                it->push_back(i);
        }
    }
    struct Where
    {
        RowKey key;
        std::size_t occurrence;
        int column;
    };
    std::vector<Where> where;
    where.reserve(std::size_t(persistent.size()));
    for (const QModelIndex &idx : persistent) {
        const std::size_t at = listRow(idx.row());
        const TNodeDataResult &row = m_list[at];
        RowKey key{row.path, row.groupId};
        // occurrence is the rank of this row among the rows sharing its key. If a key sits at list
        // rows 3, 8 and 12, the index on row 8 has occurrence 1.
        const std::vector<std::size_t> &rows = before[key];
        const std::size_t occurrence =
            std::size_t(std::lower_bound(rows.begin(), rows.end(), at) - rows.begin());
        where.push_back({std::move(key), occurrence, idx.column()});
    }

    SortResultList(m_list, column, order);
    // Sorting moves shown rows to new list positions, so the map is rebuilt before new indexes are
    // made.
    rebuildShownRows();

    QHash<RowKey, std::vector<std::size_t>> after;
    if (!before.isEmpty()) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            after.insert(it.key(), {});
        // Continuing the example: if the key now sits at rows 1, 4 and 20, occurrence 1 maps to
        // list row 4.
        for (std::size_t i = 0; i < m_list.size(); ++i) {
            const auto it = after.find(RowKey{m_list[i].path, m_list[i].groupId});
            if (it != after.end())
                it->push_back(i);
        }
    }
    QModelIndexList to;
    to.reserve(persistent.size());
    for (const Where &w : where) {
        const std::vector<std::size_t> &rows = after[w.key];
        // If the occurrence is gone, or the row is hidden, the persistent index becomes invalid.
        to.append(w.occurrence < rows.size() ? indexOfListRow(rows[w.occurrence], w.column) : QModelIndex());
    }
    changePersistentIndexList(persistent, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

#pragma once

#include "foundation/Records.h"
#include "results/ResultText.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <optional>
#include <vector>

class TIconCachers;

// The results list as seen by the view. The rows of the view are the shown rows of the list, in
// list order; hidden rows have no view row. Cell texts are made on demand in data(), so the model
// stores nothing per row beyond the list itself (and, while rows are hidden, one index per shown
// row).
class TResultModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        // The TResultColumn of the cell, as an int.
        ColumnRole = Qt::UserRole + 1,
        // The value logic reads: the full path (Name), the folder part (Folder), the size as
        // qint64, the packed date as quint32, the group number as qint32.
        RawValueRole,
        // Index of the row in the results list.
        ListRowRole,
        // The group colour band of the row, as a bool.
        ColorBandRole,
    };

    explicit TResultModel(TResultList &list, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    TResultList &list() { return m_list; }
    const TResultList &list() const { return m_list; }

    // Brackets any change of the row set (rows added, removed, shown or hidden). Nested brackets
    // reset the view once, when the outermost one ends.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }

    // Tells the view that marks (or bands) of many rows changed outside setData.
    void marksChanged();

    // Sorts the list by a column and keeps the view's selection and current row on the same rows.
    void sortRows(TResultColumn column, Qt::SortOrder order);

    std::size_t listRow(int viewRow) const;
    // The view row of a list row; nullopt for a hidden or out-of-range row.
    std::optional<int> viewRow(std::size_t listRow) const;
    QModelIndex indexOfListRow(std::size_t listRow, int column = 0) const;

    // 0 text only, 1 file-type icons, 2 an empty thumbnail slot of 70 pixels.
    void setViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    void setIconCache(TIconCachers *cache) { m_icons = cache; }

    static QString columnHeader(TResultColumn column);
    static int columnWidth(TResultColumn column);
    static Qt::Alignment columnAlignment(TResultColumn column);

Q_SIGNALS:
    // A row's mark was toggled through its check box.
    void markToggled(std::size_t listRow);

private:
    void rebuildShownRows();

    TResultList &m_list;
    // Empty while every row is shown: the view row is the list row.
    std::vector<std::size_t> m_shownRows;
    bool m_allShown = true;
    int m_batchDepth = 0;
    int m_viewMode = 0;
    TIconCachers *m_icons = nullptr;
    TDosDateFormatter m_dates;
    QIcon m_thumbSlot;
};

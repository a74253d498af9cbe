#pragma once

#include "foundation/Records.h"
#include "results/ResultText.h"

#include <Qt>
#include <optional>

// Three-way comparison of two rows by a column: negative, zero or positive. Rows of different
// groups compare equal except by Group ID, so that sorting only reorders rows inside their group.
// Name, Folder and Date Modified treat a row of unknown size as equal to any other.
int CompareResultRows(const TNodeDataResult &a, const TNodeDataResult &b, TResultColumn column);

// Sorts every row, shown and hidden, by the column. The sort is stable in both directions: rows
// that compare equal keep their relative order. Group ID moves whole groups and keeps the order
// inside each group; every other column keeps the order of the groups.
void SortResultList(TResultList &list, TResultColumn column, Qt::SortOrder order);

// The header's sort state: none, or one column with its direction.
struct TResultSortState
{
    std::optional<TResultColumn> column;
    Qt::SortOrder order = Qt::AscendingOrder;

    // A click on another column sorts ascending by it; a click on the sort column inverts the
    // direction.
    void click(TResultColumn clicked);
    void reset()
    {
        column.reset();
        order = Qt::AscendingOrder;
    }
};

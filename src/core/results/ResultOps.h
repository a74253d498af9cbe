#pragma once

#include "foundation/Records.h"

#include <QString>

// Operations on the whole results list that the window and the file operations share.

// Alternates colorBand from one shown group to the next, starting with true for the first shown
// group. Hidden rows keep their band.
void RestripeGroups(TResultList &list);

// Recounts the list statistics of `info` over the shown rows in one pass (no allocation), copies
// the search totals and notifies through info.Changed().
void RecountList(const TResultList &list, TInfo &info);

// With `enabled`, removes every row that is alone in its run of equal group numbers (shown or
// hidden); then restripes in every case. Returns the number of rows removed.
qsizetype PruneSingleFileGroups(TResultList &list, bool enabled);

// "Delete", "Remove", "Copy To" and "Move To" need a marked shown row. Recounts `info` on the way,
// so that the mark counter follows every change of marks; returns whether the four are enabled.
bool deleteCheckEnable(const TResultList &list, TInfo &info);

// "Mark", "List View", "Export result", "Find", "Find next", the filter and the mark counter need a
// list with at least one row, shown or hidden.
bool checkEnable(const TResultList &list);

// The mark counter line of the status strip.
QString MarkCounterText(const TInfo &info);

// Header and row heights in pixels for a font whose "W" is `textHeight` pixels high, in view mode
// 0 (text only), 1 (icon) or 2 (thumbnail).
struct TRowHeights
{
    int header;
    int row;
};
TRowHeights RowHeightsFor(int textHeight, int viewMode);

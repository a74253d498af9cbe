#pragma once

#include "engine/SearchTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// The rules of the search panel's inputs, kept apart from the widgets so they can be checked alone.

// Applies the typed text (already in upper case) to the type list as the "Add" button does and
// returns the entries it appended. Text of more than two characters that starts with "*." is split
// at ";" into trimmed pieces up to the first empty one; any other text becomes one entry with "*."
// in front. Entries already in the list are not added again.
QStringList AddTypeText(QStringList &list, const QString &text);

// The folders to search from the fully checked folders of the tree: sorted without regard to case,
// every folder that lies inside one already listed left out.
QStringList ResolveCheckedFolders(QStringList checked);

// The masks field of a search entry: every list entry followed by ";"; empty for all types.
QString MasksFromTypeList(const QStringList &types, bool allTypes);

// One search entry per folder, in order.
std::vector<TNodeDataSearch> BuildSearchEntries(const QStringList &folders, const QStringList &types,
                                                bool allTypes);

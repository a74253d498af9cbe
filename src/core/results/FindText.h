#pragma once

#include "foundation/Records.h"

#include <QString>
#include <optional>

enum class TFindDirection { Forward, Backward };

struct TFindResult
{
    bool found = false;
    // The focused row afterwards: the hit, or, when nothing was focused before, the first shown row
    // even without a hit.
    std::optional<std::size_t> focused;
};

// "Find next": from the shown row after (Forward) or before (Backward) the focused one, or from the
// first shown row itself when none is focused, the first shown row whose full path contains the
// text, ignoring letter case. Hidden rows are never found; there is no wrap-around.
TFindResult FindTextInTree(const TResultList &list, const QString &text, TFindDirection direction,
                           std::optional<std::size_t> focused);

// The message shown when "Find next" finds nothing.
QString FindNotFoundMessage(const QString &text);

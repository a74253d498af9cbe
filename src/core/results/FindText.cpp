/*
 * Finds the next shown row whose full path contains a text, ignoring letter case. The search steps
 * forward or backward from the focused row and never wraps. The file also builds the message shown
 * when nothing is found.
 */
#include "results/FindText.h"

TFindResult FindTextInTree(const TResultList &list, const QString &text, TFindDirection direction,
                           std::optional<std::size_t> focused)
{
    TFindResult result;
    result.focused = focused;
    const std::size_t n = list.size();
    std::size_t firstShown = 0;
    while (firstShown < n && !list[firstShown].shown)
        ++firstShown;
    // With an empty text or no shown row, the focus comes back unchanged and found stays false.
    if (text.isEmpty() || firstShown == n)
        return result;

    const auto hit = [&](std::size_t i) {
        return list[i].shown && QStringView(list[i].path).contains(text, Qt::CaseInsensitive);
    };

    // A focus past the end counts as no focus. For example, focus 5 in a 3-row list starts at the
    // first shown row.
    if (!focused || *focused >= n) {
        result.focused = firstShown;
        if (hit(firstShown)) {
            result.found = true;
            return result;
        }
        // Every row before the first shown row is hidden, so a backward search has nothing left to
        // find.
        if (direction == TFindDirection::Backward)
            return result;
        focused = firstShown;
    }

    if (direction == TFindDirection::Forward) {
        for (std::size_t i = *focused + 1; i < n; ++i) {
            if (hit(i)) {
                result.found = true;
                result.focused = i;
                return result;
            }
        }
    } else {
        // The post-decrement starts at focused - 1 and stops after row 0 without the unsigned
        // index wrapping.
        for (std::size_t i = *focused; i-- > 0;) {
            if (hit(i)) {
                result.found = true;
                result.focused = i;
                return result;
            }
        }
    }
    return result;
}

QString FindNotFoundMessage(const QString &text)
{
    return u'"' + text + QStringLiteral("\" not Found");
}

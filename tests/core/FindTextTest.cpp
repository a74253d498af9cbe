#include "results/FindText.h"

#include "ResultRowsFixture.h"

#include <gtest/gtest.h>

namespace {

TResultList findFixture()
{
    return makeList({
        {1, "/Photos/Summer/IMG_001.JPG"},
        {1, "/backup/photos/img_001.jpg"},
        {2, "/music/track.mp3"},
        {2, "/old/photos/secret.png", 1, 0, false, false},
        {3, "/docs/report.pdf"},
        {3, "/docs/copy/report.pdf"},
    });
}

} // namespace

TEST(FindText, WalksShownRowsWithoutWrapping)
{
    const TResultList list = findFixture();
    struct Case
    {
        QString text;
        TFindDirection direction;
        std::optional<std::size_t> focused;
        bool found;
        std::optional<std::size_t> focusAfter;
    };
    const auto F = TFindDirection::Forward;
    const auto B = TFindDirection::Backward;
    const Case cases[] = {
        // Forward from the focused row: the row itself is not tested.
        {"photos", F, 0, true, 1},
        {"photos", F, 1, false, 1},
        {"report", F, 2, true, 4},
        {"report", F, 4, true, 5},
        // From the last shown row forward nothing is found, even though earlier rows match.
        {"report", F, 5, false, 5},
        {"photos", B, 5, true, 1},
        {"photos", B, 1, true, 0},
        {"photos", B, 0, false, 0},
        // No focused row: the first shown row itself is tested, and it is focused either way.
        {"img_001", F, std::nullopt, true, 0},
        {"img_001", B, std::nullopt, true, 0},
        {"report", F, std::nullopt, true, 4},
        {"report", B, std::nullopt, false, 0},
        {"nowhere", F, std::nullopt, false, 0},
        // Upper-case text finds a lower-case path and the other way round; folder parts count.
        {"BACKUP/PHOTOS", F, 0, true, 1},
        {"summer/img", F, std::nullopt, true, 0},
        // The hidden row is never found.
        {"secret", F, 0, false, 0},
        {"secret", B, 5, false, 5},
        // An empty text finds nothing and leaves the focus alone.
        {"", F, std::nullopt, false, std::nullopt},
        {"", F, 2, false, 2},
    };
    for (const Case &c : cases) {
        const TFindResult r = FindTextInTree(list, c.text, c.direction, c.focused);
        EXPECT_EQ(r.found, c.found) << c.text.toStdString() << " from " << c.focused.value_or(99);
        EXPECT_EQ(r.focused, c.focusAfter) << c.text.toStdString() << " from " << c.focused.value_or(99);
    }
}

TEST(FindText, ListsWithoutShownRowsFindNothing)
{
    TResultList list = findFixture();
    for (TNodeDataResult &row : list)
        row.shown = false;
    EXPECT_FALSE(FindTextInTree(list, "docs", TFindDirection::Forward, std::nullopt).found);
    EXPECT_EQ(FindTextInTree(list, "docs", TFindDirection::Forward, std::nullopt).focused, std::nullopt);
    EXPECT_FALSE(FindTextInTree(TResultList(), "docs", TFindDirection::Backward, 3).found);
}

TEST(FindText, FocusOnAHiddenRowStartsFromItsNeighbours)
{
    const TResultList list = findFixture();
    EXPECT_EQ(FindTextInTree(list, "docs", TFindDirection::Forward, 3).focused, 4u);
    EXPECT_EQ(FindTextInTree(list, "track", TFindDirection::Backward, 3).focused, 2u);
}

TEST(FindText, NotFoundMessage)
{
    EXPECT_EQ(FindNotFoundMessage("abc"), "\"abc\" not Found");
    EXPECT_EQ(FindNotFoundMessage(""), "\"\" not Found");
}

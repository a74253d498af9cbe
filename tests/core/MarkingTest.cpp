/*
 * Tests the marking of duplicate result rows, where a row's checked flag is its mark. The group
 * keep rules (Older, Newer, Smaller, Bigger) mark every shown row of a group but one, while All,
 * None and Invert act on shown rows and leave hidden rows as they were. Further tests cover
 * toggling a selection, KeepOneUnmarked, folder matching with optMultifolderCheck, and
 * MarkSameFolder with its progress reports and the undo of a cancelled run. Lists come from
 * makeList and are read and set through marks and setMarks, which give one '0' or '1' per row in
 * list order.
 */
#include "results/Marking.h"

#include "ResultRowsFixture.h"
#include "foundation/ProgressSink.h"
#include "results/ResultSort.h"

#include <gtest/gtest.h>

namespace {

// t1 is earlier than t2, which gives the time-based rules an order to work on.
const quint32 t1 = dosTime(2001, 1, 1);
const quint32 t2 = dosTime(2002, 1, 1);

} // namespace

// Older and Smaller keep the newest or biggest row, Newer and Bigger keep the oldest or smallest,
// and a tie keeps the first such row; for example, Bigger over sizes 0, 0, 5 keeps the first 0 and
// gives "011".
TEST(Marking, GeneralItemsKeepOneRowPerGroupWithTiesGoingToTheFirst)
{
    struct Case
    {
        TAutoMarkItem item;
        std::vector<std::pair<qint64, quint32>> rows; // size, time; one group
        std::string expected;
    };
    // The sizes past 4 GiB and past 32 bits check that comparisons use all 64 bits, and a group of
    // one row is left unmarked.
    const Case cases[] = {
        // t1 < t2 = t3: the first of the two newest stays.
        {TAutoMarkItem::Older, {{1, t1}, {1, t2}, {1, t2}}, "101"},
        {TAutoMarkItem::Newer, {{1, t2}, {1, t1}, {1, t1}}, "101"},
        {TAutoMarkItem::Newer, {{1, t2}, {1, t2}, {1, t2}}, "011"},
        {TAutoMarkItem::Bigger, {{0, t1}, {0, t1}, {5, t1}}, "011"},
        {TAutoMarkItem::Smaller, {{3, t1}, {3, t1}, {3, t1}}, "011"},
        {TAutoMarkItem::Smaller, {{3, t1}, {9, t1}, {5LL << 32, t1}}, "110"},
        {TAutoMarkItem::Bigger, {{(4LL << 30) + 1, t1}, {2, t1}}, "10"},
        // Dates from 2044 on have the top bit of the packed value set and are still the newest.
        {TAutoMarkItem::Older, {{1, dosTime(2050, 6, 1)}, {1, dosTime(2020, 6, 1)}}, "01"},
        {TAutoMarkItem::Newer, {{1, dosTime(2050, 6, 1)}, {1, dosTime(2020, 6, 1)}}, "10"},
        {TAutoMarkItem::Older, {{1, t1}}, "0"},
    };
    for (const Case &c : cases) {
        TResultList list;
        for (const auto &[size, time] : c.rows) {
            TNodeDataResult row;
            row.groupId = 1;
            row.size = size;
            row.time = time;
            // Gives each row a distinct path.
            row.path = QStringLiteral("/x/%1").arg(list.size());
            list.push_back(row);
        }
        // The item is passed as an int, and the return value tells whether the tag was handled.
        ASSERT_TRUE(AutoMarkClick(list, int(c.item)));
        EXPECT_EQ(marks(list), c.expected) << int(c.item);
    }
}

TEST(Marking, KeepRulesWorkPerGroupAndFollowTheListOrder)
{
    // Group 1 holds three rows of size 3, so Smaller keeps the first, /b; group 2 keeps /d, size
    // 8, which gives "011" followed by "10".
    TResultList list = makeList({{1, "/b", 3}, {1, "/a", 3}, {1, "/c", 3}, {2, "/e", 7}, {2, "/d", 8}});
    ASSERT_TRUE(AutoMarkClick(list, int(TAutoMarkItem::Smaller)));
    EXPECT_EQ(marks(list), "01110");
    // After the sort, group 1 reads /c, /b, /a, so the tie now keeps /c; the string matches only
    // because the positions moved with the rows.
    SortResultList(list, TResultColumn::Name, Qt::DescendingOrder);
    ASSERT_TRUE(AutoMarkClick(list, int(TAutoMarkItem::Smaller)));
    EXPECT_EQ(list[0].path, "/c");
    EXPECT_EQ(marks(list), "01110");

    // The keep rules alone only unmark.
    setMarks(list, "00000");
    AutoMark(list, TAutoMarkRule::KeepNewest);
    EXPECT_EQ(marks(list), "00000");
}

// Invert flips only the shown rows, rows 0, 1, 4 and 6, giving "1010111"; hidden rows 2, 3 and 5
// keep 1, 0 and 1 in every case.
TEST(Marking, HiddenRowsKeepTheirMarks)
{
    // Group 2 is hidden; group 3 has a hidden row in the middle that a keep rule must skip.
    TResultList base = makeList({{1, {}, 5, t1},
                                 {1, {}, 6, t2, true},
                                 {2, {}, 9, t1, true, false},
                                 {2, {}, 1, t1, false, false},
                                 {3, {}, 4, t1},
                                 {3, {}, 1, t1, true, false},
                                 {3, {}, 2, t2}});
    struct Case
    {
        int tag;
        std::string expected;
    };
    // For Older, group 3 compares only rows 4 (t1) and 6 (t2) and keeps row 6, so row 4 ends up
    // marked.
    const Case cases[] = {
        {int(TAutoMarkItem::All), "1110111"},    {int(TAutoMarkItem::None), "0010010"},
        {int(TAutoMarkItem::Invert), "1010111"}, {int(TAutoMarkItem::Older), "1010110"},
        {int(TAutoMarkItem::Newer), "0110011"},  {int(TAutoMarkItem::Smaller), "1010011"},
        {int(TAutoMarkItem::Bigger), "0110110"},
    };
    for (const Case &c : cases) {
        TResultList list = base;
        ASSERT_TRUE(AutoMarkClick(list, c.tag));
        EXPECT_EQ(marks(list), c.expected) << c.tag;
    }
    // Advanced and unknown tags return false and leave every mark untouched, while an empty list
    // is still handled.
    TResultList list = base;
    EXPECT_FALSE(AutoMarkClick(list, int(TAutoMarkItem::Advanced)));
    EXPECT_FALSE(AutoMarkClick(list, 99));
    EXPECT_EQ(marks(list), marks(base));

    TResultList empty;
    EXPECT_TRUE(AutoMarkClick(empty, int(TAutoMarkItem::Older)));
}

TEST(Marking, InvertOfAFullyMarkedGroupUnmarksEveryRow)
{
    // Invert does not apply the keep-one rule, so a fully marked group ends fully unmarked, and
    // inverting again restores it.
    TResultList list = makeList({{1, {}, 1, 0, true}, {1, {}, 1, 0, true}, {1, {}, 1, 0, true}});
    AutoMark(list, TAutoMarkRule::Invert);
    EXPECT_EQ(marks(list), "000");
    AutoMark(list, TAutoMarkRule::Invert);
    EXPECT_EQ(marks(list), "111");
}

TEST(Marking, SpaceTogglesTheSelection)
{
    TResultList list =
        makeList({{1, {}, 1, 0, true}, {1}, {2}, {2, {}, 1, 0, true}, {3, {}, 1, 0, false, false}});
    // One marked and one unmarked: both become marked; again: both unmarked.
    EXPECT_TRUE(ToggleSelection(list, {0, 1}));
    EXPECT_EQ(marks(list), "11010");
    EXPECT_FALSE(ToggleSelection(list, {0, 1}));
    EXPECT_EQ(marks(list), "00010");
    // An empty selection changes nothing.
    EXPECT_FALSE(ToggleSelection(list, {}));
    EXPECT_EQ(marks(list), "00010");
    // Hidden rows and indexes past the end are left alone.
    EXPECT_FALSE(ToggleSelection(list, {3, 4, 17}));
    EXPECT_EQ(marks(list), "00000");
    // Row 4 is hidden and 17 is out of range, so only row 3 follows the toggle.
    EXPECT_TRUE(ToggleSelection(list, {3, 4, 17}));
    EXPECT_EQ(marks(list), "00010");
}

TEST(Marking, KeepOneUnmarked)
{
    TResultList list = makeList({{1, {}, 1, 0, true}, {1, {}, 1, 0, true}, {1, {}, 1, 0, true}});
    // When a selected row is already unmarked, nothing changes and the call returns false;
    // otherwise the first selected row is unmarked.
    EXPECT_FALSE(KeepOneUnmarked(list, {}));
    EXPECT_EQ(marks(list), "111");
    EXPECT_TRUE(KeepOneUnmarked(list, {1, 2}));
    EXPECT_EQ(marks(list), "101");
    EXPECT_FALSE(KeepOneUnmarked(list, {0, 1, 2}));
    EXPECT_EQ(marks(list), "101");
}

// Matching ignores ASCII case; a line ending in a separator matches files directly in that folder,
// and with subfolders also anything below it.
TEST(Marking, FolderTest)
{
    struct Case
    {
        QString path;
        QStringList folders;
        bool subfolders;
        bool expected;
    };
    const Case cases[] = {
        {"/data/pics/a.jpg", {"/data/pics/"}, false, true},
        {"/Data/Pics/a.jpg", {"/data/pics/"}, false, true},
        {"/data/pics/a.jpg", {"/DATA/PICS/"}, false, true},
        {"/data/pics/sub/a.jpg", {"/data/pics/"}, false, false},
        {"/data/pics/sub/a.jpg", {"/data/pics/"}, true, true},
        {"/data/pics/a.jpg", {"/data/pics/"}, true, true},
        // Without its trailing separator a line matches the folders below it, never itself.
        {"/data/pics/a.jpg", {"/data/pics"}, false, false},
        {"/data/pics/a.jpg", {"/data/pics"}, true, false},
        {"/data/pics/sub/a.jpg", {"/data/pics"}, true, true},
        {"/data/pics/sub/deeper/a.jpg", {"/data/pics"}, true, true},
        // A prefix that stops inside a folder name is not a parent.
        {"/data/picsold/a.jpg", {"/data/pics"}, true, false},
        {"/data/pics/a.jpg", {"/other/", "/data/"}, true, true},
        {"/data/pics/a.jpg", {"/other/", "/data/"}, false, false},
        {"/a.jpg", {"/"}, false, true},
        {"/x/a.jpg", {"/"}, true, true},
        {"/x/a.jpg", {}, true, false},
    };
    for (const Case &c : cases) {
        const TResultList list = makeList({{1, c.path}});
        EXPECT_EQ(optMultifolderCheck(list[0], c.folders, c.subfolders), c.expected)
            << c.path.toStdString() << " " << c.folders.join(';').toStdString() << " " << c.subfolders;
    }
}

TEST(Marking, FolderLinesOfTheSelectionAndOfTheEditedText)
{
    // Rows 2 and 3 differ only in case.
    const TResultList list = makeList({{1, "/b/x"}, {1, "/a/y"}, {2, "/b/z"}, {2, "/B/z"}, {3, "/a/q/r"}});
    // Gives the folder of each selected row with a trailing slash, in first-seen order, dropping
    // exact duplicates only (so /b/ and /B/ are both kept) and ignoring out-of-range indexes.
    EXPECT_EQ(SelectedFolderLines(list, {0, 1, 2, 3, 4, 99}), QStringList({"/b/", "/a/", "/B/", "/a/q/"}));
    EXPECT_EQ(SelectedFolderLines(list, {}), QStringList());
    // The text is split at CR and LF, empty lines are dropped, and letters are lowercased, but a
    // line of blanks is kept as it is.
    EXPECT_EQ(FolderListFromText("/Data/One/\r\n\r\n/two\n \r/Three/\n"),
              QStringList({"/data/one/", "/two", " ", "/three/"}));
    EXPECT_EQ(FolderListFromText(""), QStringList());
}

namespace {

// Rows of three groups over two folders; group 3 is hidden.
TResultList folderFixture()
{
    // Rows 2, 6 and 7 start marked ("001000110"); rows 5 and 6 are hidden.
    return makeList({
        {1, "/keep/a1"},
        {1, "/dup/a2"},
        {1, "/dup/sub/a3", 100, 0, true},
        {2, "/dup/b1"},
        {2, "/dup/b2"},
        {3, "/dup/c1", 100, 0, false, false},
        {3, "/keep/c2", 100, 0, true, false},
        {4, "/keep/d1", 100, 0, true},
        {4, "/keep/d2"},
    });
}

} // namespace

TEST(Marking, MarkSameFolderActions)
{
    struct Case
    {
        TFolderMarkAction action;
        bool subfolders;
        bool exceptOne;
        std::string expected;
    };
    // For MarkMatched, the rows in /dup/ become marked, while rows outside it and the hidden rows
    // keep their marks; without subfolders, /dup/sub/a3 only keeps the mark it already had.
    const Case cases[] = {
        {TFolderMarkAction::MarkMatched, true, false, "011110110"},
        {TFolderMarkAction::MarkMatched, false, false, "011110110"},
        {TFolderMarkAction::MarkMatchedUnmarkOthers, false, false, "010110100"},
        // Group 2 lies wholly in the folder: its first row stays unmarked.
        {TFolderMarkAction::MarkMatchedUnmarkOthers, true, true, "011010100"},
        {TFolderMarkAction::UnmarkMatched, false, false, "001000110"},
        // Every row of group 4 is outside the folder and the first pass marks them all.
        {TFolderMarkAction::UnmarkMatchedMarkOthers, true, true, "100000101"},
        {TFolderMarkAction::UnmarkMatchedMarkOthers, false, false, "101000111"},
    };
    // A fresh fixture is used for each case, so no case sees the marks left by another.
    for (const Case &c : cases) {
        TResultList list = folderFixture();
        TFolderMarkOptions options;
        options.folderList = {"/dup/"};
        options.includeSubfolders = c.subfolders;
        options.action = c.action;
        options.markExceptOne = c.exceptOne;
        EXPECT_TRUE(MarkSameFolder(list, options));
        EXPECT_EQ(marks(list), c.expected) << int(c.action) << " " << c.subfolders << " " << c.exceptOne;
    }
}

TEST(Marking, MarkSameFolderWithATypedLineWithoutSeparator)
{
    TFolderMarkOptions options;
    // The typed "/DUP" becomes "/dup" with no trailing separator.
    options.folderList = FolderListFromText("/DUP");
    options.action = TFolderMarkAction::MarkMatched;
    TResultList list = folderFixture();
    setMarks(list, "000000000");
    options.includeSubfolders = false;
    EXPECT_TRUE(MarkSameFolder(list, options));
    EXPECT_EQ(marks(list), "000000000");
    // Only the folder below the typed one matches, not the typed folder itself.
    options.includeSubfolders = true;
    EXPECT_TRUE(MarkSameFolder(list, options));
    EXPECT_EQ(marks(list), "001000000");
}

namespace {

// Records each progress report and counts pumps; it reports cancellation once the pump count
// passes the given number, and a negative number never cancels.
class CancellingSink : public TProgressSink
{
public:
    explicit CancellingSink(int cancelAtPump) : m_cancelAtPump(cancelAtPump) {}
    void onProgress(int percent, qint64 total, qint64 done) override
    {
        percents.push_back(percent);
        lastTotal = total;
        lastDone = done;
    }
    void pump() override { ++pumps; }
    bool cancelled() const override { return m_cancelAtPump >= 0 && pumps > m_cancelAtPump; }

    std::vector<int> percents;
    qint64 lastTotal = -1, lastDone = -1;
    int pumps = 0;

private:
    int m_cancelAtPump;
};

} // namespace

TEST(Marking, MarkSameFolderReportsProgressAndUndoesACancelledRun)
{
    // 2000 rows in groups of four, with paths alternating between /f0/ and /f1/, every third row
    // marked, and every fifth group hidden.
    const auto build = [] {
        TResultList list;
        for (int i = 0; i < 2000; ++i) {
            TNodeDataResult row;
            row.groupId = 1 + i / 4;
            row.path = QStringLiteral("/f%1/n%2").arg(i % 2).arg(i);
            row.checked = i % 3 == 0;
            row.shown = (row.groupId % 5) != 0;
            list.push_back(row);
        }
        return list;
    };
    TFolderMarkOptions options;
    options.folderList = {"/f0/"};
    options.action = TFolderMarkAction::MarkMatchedUnmarkOthers;
    // Each group holds two rows in /f0/ and two in /f1/, so no group lies wholly inside the folder
    // for markExceptOne to act on.
    options.markExceptOne = true;

    TResultList list = build();
    const std::string before = marks(list);
    CancellingSink cancelling(2);
    // A cancelled run returns false, and every mark must be back as it was before the run.
    EXPECT_FALSE(MarkSameFolder(list, options, &cancelling));
    EXPECT_EQ(marks(list), before);

    TResultList plain = build();
    cancelFlag.store(true); // left over from an earlier Abort: the run starts by clearing it
    EXPECT_TRUE(MarkSameFolder(plain, options));
    EXPECT_FALSE(isCancelled());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Shown rows: marked exactly in /f0/; hidden groups (every fifth) keep their marks.
        const bool expected = plain[i].shown ? i % 2 == 0 : before[i] == '1';
        EXPECT_EQ(plain[i].checked, expected) << i;
    }

    CancellingSink full(-1);
    // This reruns the list restored after the cancelled run, which must now end like the plain
    // run.
    EXPECT_TRUE(MarkSameFolder(list, options, &full));
    EXPECT_EQ(marks(list), marks(plain));
    ASSERT_FALSE(full.percents.empty());
    EXPECT_EQ(full.percents.back(), 100);
    // Progress counts only shown rows: 100 of the 500 groups are hidden, which leaves 1600 of the
    // 2000 rows.
    EXPECT_EQ(full.lastTotal, 1600);
    EXPECT_EQ(full.lastDone, 1600);
    EXPECT_TRUE(std::is_sorted(full.percents.begin(), full.percents.end()));
    EXPECT_GT(full.pumps, 1);
}

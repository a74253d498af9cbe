/*
 * Tests three helpers that turn search form inputs into search entries. AddTypeText appends typed
 * type masks to a list, ResolveCheckedFolders reduces ticked folders to the outermost ones, and
 * BuildSearchEntries makes one TNodeDataSearch per folder carrying the masks.
 */
#include "app/SearchInputs.h"

#include <gtest/gtest.h>

namespace {

struct AddCase
{
    const char *name;
    QStringList before;
    QString typed;
    QStringList after;
};

class AddTypeTextTest : public testing::TestWithParam<AddCase>
{
};

TEST_P(AddTypeTextTest, AppliesTheTypedText)
{
    const AddCase &c = GetParam();
    QStringList list = c.before;
    // AddTypeText changes the list in place and returns only what it appended, which is the tail
    // of the new list.
    const QStringList added = AddTypeText(list, c.typed);
    EXPECT_EQ(list, c.after);
    EXPECT_EQ(added, c.after.mid(c.before.size()));
}

// Text with ';' is split and trimmed up to the first empty or blank piece, and masks already
// listed or repeated are skipped. Text without a leading "*." is taken whole and prefixed, so
// "JPG;PNG" stays one entry and "*" becomes "*.*".
INSTANTIATE_TEST_SUITE_P(
    Rules, AddTypeTextTest,
    testing::Values(AddCase{"SplitsAndTrimsMasks", {}, "*.JPG; *.PNG", {"*.JPG", "*.PNG"}},
                    AddCase{"TrailingSeparatorAddsNothingMore", {}, "*.JPG;", {"*.JPG"}},
                    AddCase{"StopsAtTheFirstEmptyPiece", {}, "*.A;;*.B", {"*.A"}},
                    AddCase{"BlankPieceCountsAsEmpty", {}, "*.A; ;*.B", {"*.A"}},
                    AddCase{"SkipsEntriesAlreadyListed", {"*.JPG"}, "*.JPG;*.GIF", {"*.JPG", "*.GIF"}},
                    AddCase{"SameMaskTwiceInOneText", {}, "*.JPG;*.JPG", {"*.JPG"}},
                    AddCase{"AgainAddsNothing", {"*.JPG"}, "*.JPG", {"*.JPG"}},
                    AddCase{"BareExtensionGetsThePrefix", {}, "MP3", {"*.MP3"}},
                    AddCase{"BareListIsOneEntry", {}, "JPG;PNG", {"*.JPG;PNG"}},
                    AddCase{"TwoCharacterMaskIsNotSplit", {}, "*.", {"*."}},
                    AddCase{"PrefixAloneIsOneEntry", {}, "*", {"*.*"}},
                    AddCase{"EmptyTextDoesNothing", {"*.A"}, "", {"*.A"}}),
    [](const testing::TestParamInfo<AddCase> &info) { return std::string(info.param.name); });

struct ResolveCase
{
    const char *name;
    QStringList checked;
    QStringList folders;
};

class ResolveCheckedFoldersTest : public testing::TestWithParam<ResolveCase>
{
};

TEST_P(ResolveCheckedFoldersTest, ListsOuterFoldersInCaseBlindOrder)
{
    // The result is sorted without regard to case and keeps a folder only if no other listed
    // folder contains it.
    EXPECT_EQ(ResolveCheckedFolders(GetParam().checked), GetParam().folders);
}

// "/a b" sorts between "/a" and "/a/c" because a space comes before '/', so the containment check
// must not look only at the neighbour. "/data2" is kept because containment needs a '/' after the
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveCheckedFoldersTest,
    testing::Values(ResolveCase{"Empty", {}, {}},
                    ResolveCase{"SortedWithoutRegardToCase", {"/b", "/A", "/c"}, {"/A", "/b", "/c"}},
                    ResolveCase{"SubfolderOfATickedFolderIsDropped", {"/data/x", "/data"}, {"/data"}},
                    ResolveCase{"DeepSubfolderIsDropped", {"/data", "/data/x/y/z"}, {"/data"}},
                    ResolveCase{"SiblingWithTheSamePrefixStays", {"/data", "/data2"}, {"/data", "/data2"}},
                    ResolveCase{
                        "SiblingSortedBetweenKeepsTheSubfolderOut", {"/a", "/a b", "/a/c"}, {"/a", "/a b"}},
                    ResolveCase{"RootHoldsEverything", {"/home/u", "/", "/tmp"}, {"/"}},
                    ResolveCase{"SamePathTwice", {"/x", "/x"}, {"/x"}}),
    [](const testing::TestParamInfo<ResolveCase> &info) { return std::string(info.param.name); });

TEST(SearchEntries, OnePerFolderWithTheTypeMasks)
{
    // Each mask is followed by ';', including the last.
    const std::vector<TNodeDataSearch> entries =
        BuildSearchEntries({"/one", "/two"}, {"*.JPG", "*.PNG"}, false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].folder, "/one");
    EXPECT_EQ(entries[1].folder, "/two");
    for (const TNodeDataSearch &e : entries) {
        EXPECT_EQ(e.masks, "*.JPG;*.PNG;");
        EXPECT_TRUE(e.withSubfolders);
        EXPECT_FALSE(e.allTypes);
    }
}

TEST(SearchEntries, AllTypesLeavesTheMasksEmpty)
{
    // With all types on, the masks passed in are dropped.
    const std::vector<TNodeDataSearch> entries = BuildSearchEntries({"/one"}, {"*.JPG"}, true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].masks.isEmpty());
    EXPECT_TRUE(entries[0].allTypes);
}

} // namespace

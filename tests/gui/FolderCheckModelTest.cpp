/*
 * Tests the folder tree model with checkboxes against a small temporary directory tree. Each test
 * lists folders the way expanding the tree would, ticks or unticks some by path or through
 * setData, and then checks two things: the tri-state shown at every level and the compact list
 * returned by checkedFolders. The fixture builds root with a, a/a1, a/a2, b, a hidden .hid/inner
 * and a plain file a/file.txt, and makes root the model's only top-level entry. Listing happens
 * while events run, so load must come before any step that counts rows or depends on the siblings
 * being known.
 */
#include "app/FolderCheckModel.h"

#include "GuiTestUtil.h"
#include "TestEnv.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// root/{a/{a1,a2},b,.hid}
class FolderCheckModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *f : {"a/a1", "a/a2", "b", ".hid/inner"})
            dir.mkdir(f);
        // A plain file inside a checks that files never appear as rows, because only folders are
        // listed.
        dir.write("a/file.txt", "x");
        // Cleaned so it compares equal to the paths the model reports through filePath and
        // indexForPath.
        root = QDir::cleanPath(dir.path());
        model.setRoots({{root, QStringLiteral("Root"), QIcon()}});
    }

    QString p(const QString &rel) const { return root + "/" + rel; }

    // Lists a folder's subfolders completely, as expanding it in the tree does.
    void load(const QString &folder, int expected)
    {
        const QModelIndex index = model.indexForPath(folder);
        ASSERT_TRUE(index.isValid()) << folder.toStdString();
        // Asks for a listing only if the model has not fetched one yet. The wait then runs events
        // until the row count reaches expected, and it looks the index up again on each poll
        // rather than reusing index.
        if (model.canFetchMore(index))
            model.fetchMore(index);
        ASSERT_TRUE(GuiTest::waitFor([&] { return model.rowCount(model.indexForPath(folder)) == expected; }))
            << folder.toStdString() << " has " << model.rowCount(model.indexForPath(folder));
    }

    Qt::CheckState state(const QString &rel) const
    {
        // An empty relative path stands for root itself.
        return model.checkStateOf(rel.isEmpty() ? root : p(rel));
    }

    TestDir dir;
    QString root;
    TFolderCheckModel model;
};

TEST_F(FolderCheckModelTest, RootsAreTheTopLevelEntries)
{
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex top = model.index(0, 0);
    EXPECT_EQ(top.data().toString(), "Root");
    EXPECT_EQ(model.filePath(top), root);
    EXPECT_FALSE(model.parent(top).isValid());
    // Root shows two rows, a and b; .hid is hidden and a/file.txt is a file.
    load(root, 2);
    QStringList names;
    for (int r = 0; r < model.rowCount(top); ++r) {
        const QModelIndex child = model.index(r, 0, top);
        names << child.data().toString();
        EXPECT_EQ(model.parent(child), top);
        EXPECT_TRUE(model.flags(child) & Qt::ItemIsUserCheckable);
    }
    names.sort();
    // Folders only, hidden ones left out.
    EXPECT_EQ(names, (QStringList{"a", "b"}));
}

TEST_F(FolderCheckModelTest, DefaultRootsStartWithHomeAndTheFileSystem)
{
    // Home comes first, then the filesystem root, and "/" must not reappear among any later
    // entries.
    const QList<TFolderCheckModel::Root> roots = TFolderCheckModel::defaultRoots();
    ASSERT_GE(roots.size(), 2);
    EXPECT_EQ(roots.at(0).path, QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(roots.at(1).path, "/");
    for (const TFolderCheckModel::Root &r : roots.mid(2))
        EXPECT_NE(r.path, "/");
}

TEST_F(FolderCheckModelTest, TickingAFolderTicksItsSubfoldersAndMixesItsParent)
{
    load(root, 2);
    load(p("a"), 2);
    model.setCheckStateOf(p("a"), Qt::Checked);
    EXPECT_EQ(state("a"), Qt::Checked);
    EXPECT_EQ(state("a/a1"), Qt::Checked);
    EXPECT_EQ(state("a/a2"), Qt::Checked);
    // Root is only partial because its other listed subfolder, b, stays unticked.
    EXPECT_EQ(state(""), Qt::PartiallyChecked);
    EXPECT_EQ(state("b"), Qt::Unchecked);
    // Only the topmost fully ticked folder is reported, not a1 and a2 as well.
    EXPECT_EQ(model.checkedFolders(), QStringList{p("a")});
}

TEST_F(FolderCheckModelTest, AllSubfoldersTickedTickTheParent)
{
    load(root, 2);
    model.setCheckStateOf(p("a"), Qt::Checked);
    model.setCheckStateOf(p("b"), Qt::Checked);
    EXPECT_EQ(state(""), Qt::Checked);
    // Once every listed subfolder is ticked, the parent becomes Checked and the list collapses to
    // root alone.
    EXPECT_EQ(model.checkedFolders(), QStringList{root});
    model.setCheckStateOf(p("b"), Qt::Unchecked);
    EXPECT_EQ(state(""), Qt::PartiallyChecked);
    model.setCheckStateOf(p("a"), Qt::Unchecked);
    EXPECT_EQ(state(""), Qt::Unchecked);
    EXPECT_TRUE(model.checkedFolders().isEmpty());
}

TEST_F(FolderCheckModelTest, SubfoldersNotYetListedKeepTheParentMixed)
{
    // Only "a" is known (its parent was never read): ticking it must not tick the whole root.
    model.indexForPath(p("a"));
    model.setCheckStateOf(p("a"), Qt::Checked);
    EXPECT_EQ(state(""), Qt::PartiallyChecked);
    EXPECT_EQ(model.checkedFolders(), QStringList{p("a")});
    // Nor anything above the top-level folder.
    EXPECT_NE(model.checkStateOf(QDir::cleanPath(dir.path() + "/..")), Qt::Checked);
}

TEST_F(FolderCheckModelTest, UntickingOneSubfolderOfATickedFolderListsTheOthers)
{
    load(root, 2);
    load(p("a"), 2);
    model.setCheckStateOf(root, Qt::Checked);
    // Unticking one leaf under a ticked root splits the tick: root and a turn partial, and the
    // list names the remaining ticked folders a/a2 and b instead of root.
    model.setCheckStateOf(p("a/a1"), Qt::Unchecked);
    EXPECT_EQ(state(""), Qt::PartiallyChecked);
    EXPECT_EQ(state("a"), Qt::PartiallyChecked);
    EXPECT_EQ(state("a/a2"), Qt::Checked);
    EXPECT_EQ(state("b"), Qt::Checked);
    EXPECT_EQ(model.checkedFolders(), (QStringList{p("a/a2"), p("b")}));
}

TEST_F(FolderCheckModelTest, FolderListedLaterTakesItsParentsState)
{
    // Ticked before anything is listed, so the subfolders that load afterwards must take Checked
    // from their parent, both through checkStateOf and through CheckStateRole data.
    model.setCheckStateOf(root, Qt::Checked);
    load(root, 2);
    load(p("a"), 2);
    EXPECT_EQ(state("a/a1"), Qt::Checked);
    const QModelIndex a1 = model.indexForPath(p("a/a1"));
    EXPECT_EQ(a1.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST_F(FolderCheckModelTest, FolderTickedWithItsSubfolderGivesOneEntry)
{
    load(root, 2);
    load(p("a"), 2);
    model.setCheckStateOf(p("a/a1"), Qt::Checked);
    // Ticking the parent after its child absorbs the child's entry, so a/a1 is not listed
    // separately.
    model.setCheckStateOf(p("a"), Qt::Checked);
    EXPECT_EQ(model.checkedFolders(), QStringList{p("a")});
}

TEST_F(FolderCheckModelTest, ClicksGoThroughSetDataAndRepaintTheTree)
{
    load(root, 2);
    const QModelIndex b = model.indexForPath(p("b"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // PartiallyChecked is refused as a user value and so is any role other than CheckStateRole;
    // neither attempt may emit dataChanged.
    EXPECT_FALSE(model.setData(b, int(Qt::PartiallyChecked), Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(b, int(Qt::Checked), Qt::DisplayRole));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(model.setData(b, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(b.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The top-level row repaints as partial, so a tick on b reaches its parent's displayed state.
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    model.clearChecks();
    EXPECT_EQ(b.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model.checkedFolders().isEmpty());
}

TEST_F(FolderCheckModelTest, HiddenFoldersOnlyWhileShownAndTheirTicksGoWithThem)
{
    load(root, 2);
    // Showing hidden folders adds .hid, which makes three rows under root.
    model.setShowHidden(true);
    load(root, 3);
    model.setCheckStateOf(p(".hid"), Qt::Checked);
    model.setCheckStateOf(p("b"), Qt::Checked);
    EXPECT_EQ(model.checkedFolders(), (QStringList{p(".hid"), p("b")}));
    // Hiding again drops .hid together with its tick, while b keeps root partial.
    model.setShowHidden(false);
    load(root, 2);
    EXPECT_EQ(state(".hid"), Qt::Unchecked);
    EXPECT_EQ(model.checkedFolders(), QStringList{p("b")});
    EXPECT_EQ(state(""), Qt::PartiallyChecked);
}

TEST_F(FolderCheckModelTest, OneFolderUnderTwoTopLevelEntriesShowsOneState)
{
    // a is reachable both under Root and as its own top-level entry "A".
    model.setRoots({{root, "Root", QIcon()}, {p("a"), "A", QIcon()}});
    load(root, 2);
    load(p("a"), 2);
    // First subfolder of a, reached through the second top-level entry.
    const QModelIndex viaSecond = model.index(0, 0, model.index(1, 0));
    ASSERT_TRUE(viaSecond.isValid());
    const QString path = model.filePath(viaSecond);
    EXPECT_TRUE(path.startsWith(p("a/")));
    model.setData(viaSecond, int(Qt::Checked), Qt::CheckStateRole);
    // indexForPath resolves through the first top-level entry, since the grandparent is row 0; the
    // tick set through "A" must show there too.
    const QModelIndex viaFirst = model.indexForPath(path);
    EXPECT_EQ(model.parent(model.parent(viaFirst)), model.index(0, 0));
    EXPECT_EQ(viaFirst.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // "A" is partial because only one of its two subfolders is ticked.
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
}

} // namespace

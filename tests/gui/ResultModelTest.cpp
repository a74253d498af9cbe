/*
 * Tests TResultModel, the table model over a TResultList that it reads and writes in place. Rows
 * whose shown flag is off have no view row, so the model translates between view rows and list
 * rows. Batches defer the reset that rebuilds this mapping until the outermost endBatch. Besides
 * text, cells give raw values, column and list-row roles, a check box in the Name column that
 * writes the row's mark, and icons that depend on the view mode. Sorting reorders the list itself
 * and keeps the selection and current index on the same files.
 */
#include "results/ResultModel.h"

#include "ResultWindowFixture.h"
#include "foundation/Helpers.h"
#include "results/IconCache.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Six rows in three groups of two, with sizes and times that order differently within each group,
// used as the shared sample.
TResultList threeGroups()
{
    return makeRows({
        {1, "/data/a/Beta.txt", 300, dosTime(2021, 3, 4, 10, 20, 30)},
        {1, "/data/b/alpha.txt", 100, dosTime(2020, 1, 1)},
        {2, "/data/c/x.bin", 5000, dosTime(2019, 6, 7, 8, 9, 10)},
        {2, "/data/d/y.bin", 4000, dosTime(2018, 6, 7, 8, 9, 10)},
        {3, "/data/e/one.jpg", 7},
        {3, "/data/f/two.jpg", 9},
    });
}

// Reads one cell of a view row by column enum and role.
QVariant cell(const TResultModel &model, int row, TResultColumn column, int role)
{
    return model.data(model.index(row, int(column)), role);
}

TEST(ResultModel, CellsShowTextAndCarryRawValues)
{
    TResultList list = threeGroups();
    TResultModel model(list);
    const TDosDateFormatter dates;
    struct Case
    {
        TResultColumn column;
        QString text;
        QVariant raw;
        Qt::Alignment horizontal;
    };
    // Expected text, raw value and horizontal alignment of each column for row 0 (Beta.txt). Size
    // and Group ID are right-aligned, Folder keeps its trailing slash, and the raw Name is the
    // full path.
    const Case cases[] = {
        {TResultColumn::Name, "Beta.txt", QString("/data/a/Beta.txt"), Qt::AlignLeft},
        {TResultColumn::Folder, "/data/a/", QString("/data/a/"), Qt::AlignLeft},
        {TResultColumn::Size, SizeToText(300), qint64(300), Qt::AlignRight},
        {TResultColumn::DateModified, dates.text(dosTime(2021, 3, 4, 10, 20, 30)),
         dosTime(2021, 3, 4, 10, 20, 30), Qt::AlignLeft},
        {TResultColumn::GroupId, "1", qint32(1), Qt::AlignRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.column));
        EXPECT_EQ(cell(model, 0, c.column, Qt::DisplayRole).toString(), c.text);
        EXPECT_EQ(cell(model, 0, c.column, TResultModel::RawValueRole), c.raw);
        const auto align = cell(model, 0, c.column, Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, c.horizontal);
        EXPECT_EQ(cell(model, 0, c.column, TResultModel::ColumnRole).toInt(), int(c.column));
        EXPECT_EQ(model.headerData(int(c.column), Qt::Horizontal).toString(),
                  TResultModel::columnHeader(c.column));
    }
    // Guards the date case, where two equal empty strings would otherwise pass unnoticed.
    EXPECT_FALSE(dates.text(dosTime(2021, 3, 4, 10, 20, 30)).isEmpty());
    // Only the Name column carries the check box.
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    // Column 2 is Size.
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(cell(model, 0, TResultColumn::Size, Qt::CheckStateRole).isValid());
}

TEST(ResultModel, HeadersWidthsAndAlignmentAreTheDescribedOnes)
{
    // Headers and widths in column order; both arrays assume ResultColumnCount is five.
    const QStringList headers{"Name", "Folder", "Size", "Date Modified", "Group ID"};
    const int widths[] = {200, 250, 60, 150, 65};
    for (int c = 0; c < ResultColumnCount; ++c) {
        EXPECT_EQ(TResultModel::columnHeader(TResultColumn(c)), headers.at(c));
        EXPECT_EQ(TResultModel::columnWidth(TResultColumn(c)), widths[c]);
    }
}

TEST(ResultModel, UnknownSizeShowsEmptySizeAndDate)
{
    // A size of -1 marks an unknown size, which blanks both the Size and Date text while the raw
    // value stays -1.
    TResultList list = makeRows({{4, "/x/unknown.dat", -1, dosTime(2022, 2, 2, 2, 2, 2)}});
    TResultModel model(list);
    EXPECT_TRUE(cell(model, 0, TResultColumn::Size, Qt::DisplayRole).toString().isEmpty());
    EXPECT_TRUE(cell(model, 0, TResultColumn::DateModified, Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(cell(model, 0, TResultColumn::Name, Qt::DisplayRole).toString(), "unknown.dat");
    EXPECT_EQ(cell(model, 0, TResultColumn::Size, TResultModel::RawValueRole).toLongLong(), -1);
}

TEST(ResultModel, HiddenRowsHaveNoViewRow)
{
    TResultList list = threeGroups();
    // Hiding list rows 2 and 3 leaves view rows 0, 1, 2 and 3 backed by list rows 0, 1, 4 and 5.
    list[2].shown = list[3].shown = false;
    TResultModel model(list);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(cell(model, 2, TResultColumn::Name, Qt::DisplayRole).toString(), "one.jpg");
    EXPECT_EQ(model.listRow(2), 4u);
    EXPECT_EQ(model.viewRow(4), std::optional<int>(2));
    // A hidden list row and an index past the list both map to no view row.
    EXPECT_EQ(model.viewRow(2), std::nullopt);
    EXPECT_EQ(model.viewRow(99), std::nullopt);
    // View row 3 is list row 5.
    EXPECT_EQ(cell(model, 3, TResultColumn::Name, TResultModel::ListRowRole).toULongLong(), 5u);

    // Showing them again inside a batch gives them their rows back.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Nested batches: only the outermost endBatch resets the model and rebuilds the row mapping
    // from the shown flags.
    model.beginBatch();
    model.beginBatch();
    list[2].shown = list[3].shown = true;
    model.endBatch();
    EXPECT_EQ(resets.count(), 0);
    model.endBatch();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.viewRow(2), std::optional<int>(2));
}

TEST(ResultModel, CheckBoxTogglesTheRowBehindAHiddenGap)
{
    TResultList list = threeGroups();
    // With list rows 0 and 1 hidden, view row 1 is list row 3, so checking it sets the fourth
    // character.
    list[0].shown = list[1].shown = false;
    TResultModel model(list);
    QSignalSpy toggled(&model, &TResultModel::markToggled);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(markString(list), "000100");
    ASSERT_EQ(toggled.count(), 1);
    // markToggled carries the list row, not the view row.
    EXPECT_EQ(toggled.at(0).at(0).value<std::size_t>(), 3u);
    // The toggle sends one dataChanged.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell(model, 1, TResultColumn::Name, Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(markString(list), "000000");
    // Other columns and roles are not editable.
    EXPECT_FALSE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 0), "x", Qt::EditRole));
}

TEST(ResultModel, SortKeepsSelectionAndCurrentRowOnTheSameFiles)
{
    TResultList list = threeGroups();
    TResultModel model(list);
    QItemSelectionModel selection(&model);
    // alpha.txt (row 1) current; x.bin (row 2) and two.jpg (row 5) selected.
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);
    selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // By size descending the groups keep their order and rows are ordered inside each: group 3
    // becomes two.jpg (9) then one.jpg (7), while groups 1 and 2 already stood in that order.
    model.sortRows(TResultColumn::Size, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list), QStringList({"/data/a/Beta.txt", "/data/b/alpha.txt", "/data/c/x.bin",
                                          "/data/d/y.bin", "/data/f/two.jpg", "/data/e/one.jpg"}));
    EXPECT_EQ(model.data(selection.currentIndex(), TResultModel::RawValueRole).toString(),
              "/data/b/alpha.txt");
    QStringList selected;
    const QModelIndexList rows = selection.selectedRows(0);
    for (const QModelIndex &i : rows)
        selected << i.data(TResultModel::RawValueRole).toString();
    selected.sort();
    EXPECT_EQ(selected, QStringList({"/data/c/x.bin", "/data/f/two.jpg"}));

    // Descending Group ID puts group 3 first, and rows with equal ids keep their order, so
    // alpha.txt, second in group 1, ends on the last row, 5.
    model.sortRows(TResultColumn::GroupId, Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list).first(), "/data/f/two.jpg");
    EXPECT_EQ(model.data(selection.currentIndex(), TResultModel::RawValueRole).toString(),
              "/data/b/alpha.txt");
    EXPECT_EQ(selection.currentIndex().row(), 5);
}

TEST(ResultModel, SortFollowsTheRightOneOfTwoRowsWithTheSamePath)
{
    // A session may list one path twice in a group; equal rows keep their order, so the second
    // stays the second.
    TResultList list = makeRows({{1, "/d/same", 5}, {1, "/d/other", 1}, {1, "/d/same", 5}});
    TResultModel model(list);
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::NoUpdate);
    list[2].checked = true; // tells the two apart after the sort
    // Ascending by size gives other (1) first, then the two equal rows in their former order, so
    // the marked copy stays last and the current index follows it to row 2.
    model.sortRows(TResultColumn::Size, Qt::AscendingOrder);
    EXPECT_EQ(markString(list), "001");
    EXPECT_EQ(selection.currentIndex().row(), 2);
}

TEST(ResultModel, DecorationFollowsTheViewMode)
{
    TResultList list = makeRows({{1, "/p/a.txt"}, {1, "/p/b.TXT"}, {1, "/p/c.png"}});
    TResultModel model(list);
    QStringList looked;
    TIconCachers icons([&looked](const QString &path) {
        looked << path;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    });
    model.setIconCache(&icons);

    // View mode 0 shows no icon.
    EXPECT_FALSE(cell(model, 0, TResultColumn::Name, Qt::DecorationRole).isValid());

    // Mode 1 fetches icons from the cache given to setIconCache and stores each row's index in
    // imageIndex.
    model.setViewMode(1);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(cell(model, row, TResultColumn::Name, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(cell(model, 0, TResultColumn::Folder, Qt::DecorationRole).isValid());
    // One lookup per extension, ignoring case; the index stays in the row.
    EXPECT_EQ(looked, QStringList({"/p/a.txt", "/p/c.png"}));
    EXPECT_EQ(list[0].imageIndex, list[1].imageIndex);
    EXPECT_NE(list[0].imageIndex, list[2].imageIndex);
    // The index is not -1, so the lookup succeeded.
    EXPECT_NE(list[0].imageIndex, -1);

    // In mode 2 the Name cell's icon has 70 by 70 as its first size.
    model.setViewMode(2);
    const QIcon slot = cell(model, 0, TResultColumn::Name, Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(slot.availableSizes().value(0), QSize(70, 70));
}

} // namespace

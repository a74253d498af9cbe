/*
 * Tests TResultTreeView on real, shown widgets. It checks the row and header heights set by
 * ApplyRowHeight for each font and view mode, and the palette, font and row height set by
 * applyVSTPreferences. It also checks the group colour bands and grid lines painted by its
 * delegate, and the signals sent for keys and mouse. A counting model subclass checks that
 * painting a million-row list asks only for the texts of rows on screen, wherever the view is
 * scrolled.
 */
#include "results/ResultView.h"

#include "ResultWindowFixture.h"
#include "foundation/ApplicationOption.h"
#include "results/ResultModel.h"
#include "results/ResultOps.h"
#include "widgets/FontConvert.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(ResultView, RowAndHeaderHeightsFollowTheFontAndViewMode)
{
    TResultList list = makeRows({{1, "/a/x"}, {1, "/a/y"}, {2, "/b/z"}});
    TResultModel model(list);
    TResultTreeView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();

    // Every pixel size meets every view mode, and each pair must give the heights RowHeightsFor
    // derives from the font's text height.
    for (int pixels : {9, 13, 16, 24}) {
        QFont font;
        font.setPixelSize(pixels);
        const int textHeight = QFontMetrics(font).height();
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(QString("pixels %1 mode %2").arg(pixels).arg(mode).toStdString());
            ApplyRowHeight(&view, mode, font);
            const TRowHeights expected = RowHeightsFor(textHeight, mode);
            EXPECT_EQ(view.visualRect(model.index(1, 0)).height(), expected.row);
            // The distance between the tops of two adjacent rows checks the row spacing, not just
            // the drawn rectangle.
            EXPECT_EQ(view.visualRect(model.index(2, 3)).top() - view.visualRect(model.index(1, 3)).top(),
                      expected.row);
            EXPECT_EQ(view.header()->sizeHint().height(), expected.header);
        }
    }
}

TEST(ResultView, PreferencesGiveSelectionColourFontAndTextColour)
{
    TKApplicationOption option;
    option.selColor = 0x00332211; // red 0x11, green 0x22, blue 0x33
    option.VTFont.name = "DejaVu Sans";
    option.VTFont.size = 14;
    // Colours are packed with red in the low byte, so 0x000000FF is pure red.
    option.VTFont.color = 0x000000FF;
    option.viewMode = 1;
    TResultTreeView view;
    applyVSTPreferences(&view, option);
    // Active and inactive highlight both take the selection colour, so the colour stays when focus
    // is lost.
    EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::Highlight), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(view.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(view.font(), FontFromRecord(option.VTFont));
    // The delegate's row height follows the applied font with viewMode 1.
    EXPECT_EQ(view.resultDelegate()->rowHeight(), RowHeightsFor(QFontMetrics(view.font()).height(), 1).row);
}

// Paints the cells of rows over their group colours, and the grid line only when asked.
TEST(ResultView, CellsArePaintedInTheirGroupColours)
{
    TResultList list = makeRows({{1, "/a/x", 1}, {1, "/a/y", 1}, {2, "/b/z", 1}, {3, "/c/w", 1}});
    // After RestripeGroups, groups 1, 2 and 3 show band1, band0 and band1, so rows 0 and 1 share a
    // colour.
    RestripeGroups(list);
    TResultModel model(list);
    TResultTreeView view;
    view.setModel(&model);
    const QColor band1(255, 255, 255), band0(241, 245, 250);
    view.resultDelegate()->setGroupColors(band1, band0);
    view.resize(700, 300);
    view.show();

    for (bool grid : {true, false}) {
        SCOPED_TRACE(grid);
        view.resultDelegate()->setShowGrid(grid);
        const QImage image = view.viewport()->grab().toImage();
        // A point inside the Group ID cell, left of its right-aligned text.
        const auto colourAt = [&](int row) {
            const QRect r = view.visualRect(model.index(row, int(TResultColumn::GroupId)));
            return image.pixelColor(r.left() + 4, r.center().y());
        };
        EXPECT_EQ(colourAt(0), band1);
        EXPECT_EQ(colourAt(1), band1);
        EXPECT_EQ(colourAt(2), band0);
        EXPECT_EQ(colourAt(3), band1);
        const QRect size = view.visualRect(model.index(2, int(TResultColumn::Size)));
        // The rightmost pixel column of the Size cell holds the grid line when it is shown;
        // without the grid the band colour shows there.
        const QColor edge = image.pixelColor(size.right(), size.top() + 2);
        EXPECT_EQ(edge, grid ? TResultDelegate::gridColor() : band0);
    }
}

// The model of a million rows, counting the texts it is asked for.
class CountingModel : public TResultModel
{
public:
    using TResultModel::TResultModel;
    // Counts display requests and widens the range of rows asked for; other roles pass through
    // uncounted.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            ++texts;
            minRow = std::min(minRow, index.row());
            maxRow = std::max(maxRow, index.row());
        }
        return TResultModel::data(index, role);
    }
    // Call before each measurement so the counts cover one scroll and repaint only.
    void reset()
    {
        texts = 0;
        minRow = INT_MAX;
        maxRow = -1;
    }
    // Mutable because data() is const.
    mutable long texts = 0;
    mutable int minRow = INT_MAX;
    mutable int maxRow = -1;
};

TEST(ResultView, OnlyRowsOnScreenHaveTheirTextMade)
{
    constexpr int Rows = 1000000;
    TResultList list(Rows);
    const QString path = QStringLiteral("/data/folder/some file.bin");
    for (int i = 0; i < Rows; ++i) {
        list[std::size_t(i)].path = path;
        // Pairs of rows share a group, giving 500000 groups.
        list[std::size_t(i)].groupId = i / 2 + 1;
        list[std::size_t(i)].size = 1000;
    }
    CountingModel model(list);
    TResultTreeView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    // Lets the first layout and paint happen before any measurement.
    QApplication::processEvents();
    view.viewport()->repaint();

    // Rows that fit in the viewport plus two partly shown at the edges: a 580-pixel viewport with
    // 20-pixel rows gives 31.
    const int onScreen = view.viewport()->height() / view.resultDelegate()->rowHeight() + 2;
    // Allows three text requests per cell on screen; in the example, 31 × ResultColumnCount × 3.
    const long budget = long(onScreen) * ResultColumnCount * 3;
    for (int target : {Rows / 2, Rows - 1, 1234}) {
        SCOPED_TRACE(target);
        model.reset();
        view.scrollTo(model.index(target, 0), QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        view.viewport()->repaint();
        EXPECT_GT(model.texts, 0);
        EXPECT_LE(model.texts, budget);
        // The rows asked for form one screenful near the target, not a scan from the top.
        EXPECT_LE(model.maxRow - model.minRow, onScreen);
        EXPECT_LE(std::abs(model.minRow - target), onScreen);
    }
    // Scrolling by the bar lands on rows of the same neighbourhood only.
    model.reset();
    // A quarter of the scroll range.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 4);
    QApplication::processEvents();
    view.viewport()->repaint();
    EXPECT_LE(model.texts, budget);
    EXPECT_LE(model.maxRow - model.minRow, onScreen);
}

TEST(ResultView, KeysAndMouseAreReportedToTheWindow)
{
    TResultList list = makeRows({{1, "/a/x"}, {1, "/a/y"}});
    TResultModel model(list);
    TResultTreeView view;
    view.setModel(&model);
    view.resize(600, 300);
    view.show();
    view.setCurrentIndex(model.index(0, 0));
    QSignalSpy space(&view, &TResultTreeView::spacePressed);
    QSignalSpy enter(&view, &TResultTreeView::enterPressed);
    QSignalSpy released(&view, &TResultTreeView::mouseReleased);
    QSignalSpy doubled(&view, &TResultTreeView::rowDoubleClicked);

    // Space, with or without Ctrl, is reported by signal and does not reach the list's own
    // handling.
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(space.count(), 2);
    // The list's own Space handling would have toggled the current row's check box.
    EXPECT_EQ(markString(list), "00");
    QTest::keyClick(&view, Qt::Key_Return);
    // Keypad Enter counts as Enter too.
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(enter.count(), 2);

    const QRect folderCell = view.visualRect(model.index(1, 1));
    // A right click reports its button on release.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, folderCell.center());
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, folderCell.center());
    ASSERT_EQ(doubled.count(), 1);
    // The double-clicked index is row 1 of the model.
    EXPECT_EQ(doubled.at(0).at(0).value<QModelIndex>().row(), 1);
}

} // namespace

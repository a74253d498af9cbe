/*
 * Provides the results list widget with its own header and delegate. TResultHeader reports a fixed
 * height once one is set. TResultDelegate paints each cell over its band colour, with an optional
 * grid line on the right, at one forced row height. TResultTreeView turns key presses, mouse
 * releases, double clicks and keyboard menu requests into signals instead of acting on them.
 * ApplyRowHeight and applyVSTPreferences push font, colours and view mode from the options into
 * all three.
 */
#include "results/ResultView.h"

#include "foundation/ApplicationOption.h"
#include "results/ResultModel.h"
#include "results/ResultOps.h"
#include "widgets/FontConvert.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TResultHeader::TResultHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void TResultHeader::setHeightHint(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    // Makes layouts ask for sizeHint again. The early return avoids a relayout when the height is
    // unchanged.
    updateGeometry();
}

QSize TResultHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    // 0 means no height has been set, and Qt's own hint is used.
    if (m_height > 0)
        hint.setHeight(m_height);
    return hint;
}

TResultDelegate::TResultDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QColor TResultDelegate::gridColor()
{
    return QColor(217, 217, 217);
}

void TResultDelegate::setGroupColors(const QColor &band1, const QColor &band0)
{
    m_band1 = band1;
    m_band0 = band0;
}

void TResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const bool band = index.data(TResultModel::ColorBandRole).toBool();
    // The band is filled first, so the selection highlight, check box and text are drawn on top of
    // it.
    painter->fillRect(option.rect, groupColor(band));
    QStyledItemDelegate::paint(painter, option, index);
    if (m_showGrid) {
        painter->save();
        painter->setPen(gridColor());
        // A line on the right edge of each cell forms the vertical grid between columns.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
}

QSize TResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // The height is forced whatever the content; only the width comes from the base hint.
    hint.setHeight(m_rowHeight);
    return hint;
}

TResultTreeView::TResultTreeView(QWidget *parent)
    : QTreeView(parent), m_header(new TResultHeader(this)), m_delegate(new TResultDelegate(this))
{
    setHeader(m_header);
    setItemDelegate(m_delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAlternatingRowColors(false);
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(true);
    // -1 shows the indicator on no column until a sort is chosen.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setHighlightSections(false);
}

bool TResultTreeView::onCheckIndicator(const QModelIndex &index, const QPoint &pos) const
{
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    // The 2-pixel slack widens the target. A 13×13 box at (4,3) accepts x from 2 to 18 and y from
    // 1 to 17.
    return check.adjusted(-2, -2, 2, 2).contains(pos);
}

void TResultTreeView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Consumed whatever the modifiers: the list's own Space handling would toggle only the
        // current row.
        Q_EMIT spacePressed();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt+Enter is passed on to the base handler.
        if (!(event->modifiers() & Qt::AltModifier)) {
            Q_EMIT enterPressed();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

void TResultTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    // Emitted after the base handler, so the selection already reflects the click when the signal
    // arrives.
    Q_EMIT mouseReleased(event->button(), event->globalPosition().toPoint());
}

void TResultTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The row and the check-box test are taken before the base handler runs, because that handler
    // can act on the click first.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A quick second click on a check box is a second toggle, not a request to open the file.
    const bool open = event->button() == Qt::LeftButton && index.isValid() && !onCheckIndicator(index, pos);
    QTreeView::mouseDoubleClickEvent(event);
    if (open)
        Q_EMIT rowDoubleClicked(index);
}

void TResultTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens the menu on release (see mouseReleased); the menu key opens it at the
    // focused row.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect rect = visualRect(currentIndex());
        // With no current row, the menu opens at the top-left of the viewport.
        const QPoint at = rect.isValid() ? rect.bottomLeft() : QPoint(0, 0);
        Q_EMIT keyboardMenuRequested(viewport()->mapToGlobal(at));
    }
    // Also accepted for mouse requests, so nothing else opens a menu on press.
    event->accept();
}

void TResultTreeView::focusInEvent(QFocusEvent *event)
{
    // Qt makes the first row current when the list gets the focus without one; here no row is
    // focused until the user or a command picks one ("Find next" then starts at the first row
    // itself).
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ApplyRowHeight(TResultTreeView *tree, int viewMode, const QFont &font)
{
    const TRowHeights heights = RowHeightsFor(QFontMetrics(font).height(), viewMode);
    tree->resultHeader()->setHeightHint(heights.header);
    tree->resultDelegate()->setRowHeight(heights.row);
    // Uniform row heights are measured once per layout.
    tree->doItemsLayout();
}

void applyVSTPreferences(TResultTreeView *tree, const TKApplicationOption &option)
{
    QPalette palette = tree->palette();
    // System colours are taken from the application, not from the list's own (already changed)
    // palette.
    const QColor selection = ColorFromValue(option.selColor);
    const QColor text = ColorFromValue(option.VTFont.color);
    // Active and Inactive get the same colours, so the selection looks the same after the list
    // loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, text);
    }
    tree->setPalette(palette);
    const QFont font = FontFromRecord(option.VTFont);
    tree->setFont(font);
    // The header gets the same font as the rows.
    tree->header()->setFont(font);
    ApplyRowHeight(tree, option.viewMode, font);
}

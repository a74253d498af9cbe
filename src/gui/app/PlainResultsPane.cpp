/*
 * Shows the main window's result list as a flat, read-only table with three columns: path, size
 * and group. The list itself is not copied. The model reads it live and is reset as a whole, never
 * row by row. A stacked widget switches between a "Perform Search" placeholder page and the list
 * page with its counter label. beginUpdate and endUpdate nest, so a bulk fill causes one reset at
 * the outermost end. The six actions are created disabled and are kept disabled.
 */
#include "app/PlainResultsPane.h"

#include "foundation/ApplicationOption.h"
#include "foundation/Helpers.h"
#include "results/ResultOps.h"
#include "widgets/FontConvert.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

// Holds references to the result list and the options, so both must outlive the model.
class TPlainResultsModel : public QAbstractTableModel
{
public:
    enum Column { ColPath, ColSize, ColGroup, ColumnCount };

    TPlainResultsModel(const TResultList &rows, const TKApplicationOption &options, QObject *parent)
        : QAbstractTableModel(parent), m_rows(rows), m_options(options)
    {}

    // Nothing changes between begin and end because the rows are read straight from the list. The
    // reset only makes attached views query every count and value again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QVariant();
        if (role == Qt::DisplayRole) {
            switch (section) {
            case ColPath:
                return QStringLiteral("Path");
            case ColSize:
                return QStringLiteral("Size");
            case ColGroup:
                return QStringLiteral("Group ID");
            }
        }
        if (role == Qt::TextAlignmentRole && section != ColPath)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The list can change between resets, so an index at or past its current end yields
        // nothing rather than reading out of range.
        if (!index.isValid() || size_t(index.row()) >= m_rows.size())
            return QVariant();
        const TNodeDataResult &row = m_rows[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case ColPath:
                return row.path;
            case ColSize:
                return SizeToText(row.size);
            case ColGroup:
                return row.groupId;
            }
            break;
        case Qt::TextAlignmentRole:
            if (index.column() != ColPath)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case Qt::BackgroundRole:
            // The colour band of the row, not its position, picks one of the two group colours, so
            // a whole group shares one background.
            return ColorFromValue(row.colorBand ? m_options.groupColor1 : m_options.groupColor2);
        case Qt::ForegroundRole:
            // The text is fixed to black instead of following the palette, because the backgrounds
            // are the option colours.
            return QColor(Qt::black);
        case Qt::ToolTipRole:
            if (index.column() == ColPath)
                return row.path;
            break;
        default:
            break;
        }
        return QVariant();
    }

private:
    const TResultList &m_rows;
    const TKApplicationOption &m_options;
};

namespace {

// Every action starts disabled. An empty key sequence leaves the action without a shortcut.
QAction *makeAction(QObject *owner, const QString &caption, const QString &hint, const QKeySequence &key,
                    const QString &icon)
{
    auto *action = new QAction(caption, owner);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (!key.isEmpty())
        action->setShortcut(key);
    action->setIcon(QIcon::fromTheme(icon));
    action->setEnabled(false);
    return action;
}

} // namespace

TPlainResultsPane::TPlainResultsPane(TResultList &results, const TKApplicationOption &options,
                                     QWidget *parent)
    : QWidget(parent), m_results(results), m_options(options),
      m_model(new TPlainResultsModel(results, options, this)), m_stack(new QStackedWidget(this)),
      m_performPanel(new QWidget),
      m_performLabel(new QLabel(QStringLiteral("Perform Search"), m_performPanel)), m_view(new QTreeView),
      m_counter(new QLabel)
{
    // With zero margins the stack, and so the placeholder panel, covers the whole pane.
    // resizeEvent relies on this when it positions the label in the pane's coordinates.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // The label sits on a panel that has no layout, so its size comes from adjustSize and its
    // position from resizeEvent.
    QFont big = m_performLabel->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    m_performLabel->setFont(big);
    m_performLabel->setForegroundRole(QPalette::PlaceholderText);
    m_performLabel->adjustSize();
    // The placeholder panel is page 0. showList and isListShown depend on the list page being
    // added next as page 1.
    m_stack->addWidget(m_performPanel);

    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(false);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(TPlainResultsModel::ColPath, QHeaderView::Stretch);
    m_view->header()->setSectionResizeMode(TPlainResultsModel::ColSize, QHeaderView::Interactive);
    m_view->header()->setSectionResizeMode(TPlainResultsModel::ColGroup, QHeaderView::Interactive);
    m_view->header()->resizeSection(TPlainResultsModel::ColSize, 110);
    m_view->header()->resizeSection(TPlainResultsModel::ColGroup, 80);
    listLayout->addWidget(m_view, 1);
    m_counter->setContentsMargins(6, 3, 6, 3);
    m_counter->setFrameShape(QFrame::StyledPanel);
    listLayout->addWidget(m_counter);
    m_stack->addWidget(listPage);

    cCheckAct = makeAction(this, QStringLiteral("Mark"), QStringLiteral("Mark automatically"), {},
                           QStringLiteral("object-select"));
    delCheckAct = makeAction(this, QStringLiteral("Delete"), QStringLiteral("Delete marked files"),
                             QKeySequence(Qt::Key_Delete), QStringLiteral("edit-delete"));
    // Only while the list has the focus: the type list of the search panel uses the same key.
    delCheckAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    RemFromListAct =
        makeAction(this, QStringLiteral("Remove"), QStringLiteral("Remove marked files from list"),
                   QKeySequence(Qt::CTRL | Qt::Key_Q), QStringLiteral("list-remove"));
    copyToAct = makeAction(this, QStringLiteral("Copy To"), QStringLiteral("Copy marked file"), {},
                           QStringLiteral("edit-copy"));
    movetoAct = makeAction(this, QStringLiteral("Move To"), QStringLiteral("Move marked files"), {},
                           QStringLiteral("go-jump"));
    listViewAct = makeAction(this, QStringLiteral("List View"), QStringLiteral("List view mode"), {},
                             QStringLiteral("view-list"));
    // Adding the actions to the pane makes their shortcuts work while the pane's window is active.
    // The Delete action is narrowed to the list's focus.
    addActions(allActions());

    showPerformSearch();
    RefreshPref();
}

TPlainResultsPane::~TPlainResultsPane() = default;

QList<QAction *> TPlainResultsPane::toolbarActions() const
{
    // The copy action is the one action left off the toolbar.
    return {cCheckAct, delCheckAct, RemFromListAct, movetoAct, listViewAct};
}

QList<QAction *> TPlainResultsPane::allActions() const
{
    return {cCheckAct, delCheckAct, RemFromListAct, copyToAct, movetoAct, listViewAct};
}

QAbstractItemModel *TPlainResultsPane::model() const
{
    return m_model;
}

void TPlainResultsPane::showPerformSearch()
{
    m_stack->setCurrentWidget(m_performPanel);
}

void TPlainResultsPane::showList()
{
    m_stack->setCurrentIndex(1);
}

bool TPlainResultsPane::isListShown() const
{
    return m_stack->currentIndex() == 1;
}

void TPlainResultsPane::beginUpdate()
{
    // Only the outermost call turns painting off. For example, begin, begin, end leaves the depth
    // at 1 with the view still frozen.
    if (m_updateDepth++ == 0)
        m_view->setUpdatesEnabled(false);
}

void TPlainResultsPane::endUpdate()
{
    // An unmatched end is ignored, so the depth never drops below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        // One reset here covers every change made during the bulk update.
        m_model->reset();
        m_view->setUpdatesEnabled(true);
    }
}

void TPlainResultsPane::listReset()
{
    // During a bulk update the reset is left to the outermost endUpdate.
    if (m_updateDepth == 0)
        m_model->reset();
}

void TPlainResultsPane::updateAllAction()
{
    // The commands behind these actions belong to the full results window; until then they stay off.
    for (QAction *action : allActions())
        action->setEnabled(false);
    listReset();
}

void TPlainResultsPane::setFileActionsEnabled(bool)
{
    // Whatever the argument, these four stay disabled, in line with updateAllAction.
    for (QAction *action : {delCheckAct, RemFromListAct, copyToAct, movetoAct})
        action->setEnabled(false);
}

void TPlainResultsPane::RefreshCounterTexts(TInfo &info)
{
    m_counter->setText(MarkCounterText(info));
}

void TPlainResultsPane::applyBackground(const QColor &color)
{
    QPalette pal = m_performPanel->palette();
    pal.setColor(QPalette::Window, color);
    m_performPanel->setPalette(pal);
    // Without auto-fill the panel would not paint its Window colour, and the new background would
    // not show.
    m_performPanel->setAutoFillBackground(true);
}

void TPlainResultsPane::RefreshPref()
{
    // Repaints the rows so the group colours are read again from the options.
    m_view->viewport()->update();
}

void TPlainResultsPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // "Perform Search" stays centred horizontally, a little below the top.
    m_performLabel->adjustSize();
    // For example, a 800×600 pane with a 300-pixel-wide label places it at (250, 200). When the
    // label is wider than the pane, the left edge is held at 0.
    m_performLabel->move(qMax(0, (width() - m_performLabel->width()) / 2), qMax(0, height() / 3));
}

/*
 * Shows a result list in a tree view through a TResultModel and acts on its rows, with a large
 * "Perform Search" label in the tree's place until results are shown and a status strip below
 * holding the find buttons, the filter button and a mark counter. The constructor builds actions
 * first, then menus and widgets that reuse them. Three methods set which actions are enabled:
 * deleteCheckEnable (marked rows), checkEnable (list content) and VSTChange (current row). Row
 * commands, modal dialogs and the TInfo counters are reached through replaceable members
 * (TRowCommands, a dialog runner, an InfoSource callback), so tests can run without the desktop.
 */
#include "results/TformCheckContentMain.h"

#include "foundation/ApplicationOption.h"
#include "foundation/Asker.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "persistence/ResultExport.h"
#include "results/IconCache.h"
#include "results/ResultModel.h"
#include "results/ResultOps.h"
#include "results/ResultView.h"
#include "results/RowCommands.h"
#include "results/TformFolderMark.h"
#include "results/TformSearch.h"
#include "widgets/Dialogs.h"
#include "widgets/FontConvert.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The counter takes the width of the status strip minus this.
constexpr int CounterMargin = 160;

// A magnifier, with an arrow for "Find next", for desktops without an icon theme.
QIcon paintedFindIcon(bool next)
{
    // The pixmap is filled transparent first, so only the lens, handle and arrow cover the
    // background behind the icon.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.setBrush(QColor(200, 225, 250));
    // The lens is an 8-pixel circle from 1.5 to 9.5; the round-capped handle runs diagonally from
    // its edge at 8.5 to 12.
    p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    p.setPen(QPen(QColor(40, 40, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 8.5), QPointF(12, 12));
    // For "Find next", a green triangle in the top right (x 11 to 16, y 1 to 8) points right.
    if (next) {
        QPainterPath arrow;
        arrow.moveTo(11, 1);
        arrow.lineTo(16, 4.5);
        arrow.lineTo(11, 8);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 40));
        p.drawPath(arrow);
    }
    return QIcon(pixmap);
}

// The themed icon is used when the theme has one under that name; a null icon means there is none,
// so the painted one is used.
QIcon findIcon(bool next)
{
    const QIcon themed =
        QIcon::fromTheme(next ? QStringLiteral("go-down-search") : QStringLiteral("edit-find"));
    return themed.isNull() ? paintedFindIcon(next) : themed;
}

} // namespace

// The InfoSource always returns the same address, so the referenced TInfo must outlive this form
// unless setInfo replaces it.
TformCheckContentMain::TformCheckContentMain(TResultList &list, TInfo &info, TKApplicationOption &appOption,
                                             TAsker &asker, QWidget *parent)
    : TformCheckContentMain(list, InfoSource([info = &info] { return info; }), appOption, asker, parent)
{}

// The lambda holds the address of the unique_ptr, not of its object, so after the owner resets or
// replaces it, currentInfo sees the new object or null.
TformCheckContentMain::TformCheckContentMain(TResultList &list, std::unique_ptr<TInfo> &info,
                                             TKApplicationOption &appOption, TAsker &asker, QWidget *parent)
    : TformCheckContentMain(list, InfoSource([holder = &info] { return holder->get(); }), appOption, asker,
                            parent)
{}

// By default dialogs run modally through exec() and row commands go to the desktop;
// setDialogRunner and setRowCommands replace both.
TformCheckContentMain::TformCheckContentMain(TResultList &list, InfoSource info,
                                             TKApplicationOption &appOption, TAsker &asker, QWidget *parent)
    : QWidget(parent), m_list(list), m_infoSource(std::move(info)), m_option(appOption), m_asker(asker),
      m_model(new TResultModel(list, this)), m_iconCache(std::make_unique<TIconCachers>()),
      m_commands(std::make_unique<TDesktopRowCommands>()),
      m_runDialog([](QDialog &dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("formCheckContentMain"));
    // The model keeps only a pointer to the cache, which this form owns through m_iconCache.
    m_model->setIconCache(m_iconCache.get());
    // The order matters: menus add the actions, and createControls makes them default actions of
    // the find buttons and reads filterAct's tooltip.
    createActions();
    createMenus();
    createControls();
    m_formSearch = new TformSearch(this);
    recreateFolderMarkDialog();

    // The form starts with the tree hidden; RefreshPref applies the stored view mode and
    // updateAllAction sets every enabled state from the list as it is now.
    showPerformSearch();
    RefreshPref();
    updateAllAction();
}

TformCheckContentMain::~TformCheckContentMain() = default;

void TformCheckContentMain::createActions()
{
    // An action with no text gets its hint as icon text, so a toolbar button showing it still has
    // a label.
    const auto make = [this](const QString &text, const QString &hint, const QKeySequence &shortcut = {}) {
        auto *action = new QAction(text, this);
        if (!hint.isEmpty()) {
            action->setToolTip(hint);
            action->setStatusTip(hint);
            if (text.isEmpty())
                action->setIconText(hint);
        }
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        // Active while the focus is inside this window, so that Del in an edit box of the main
        // window stays a key of that box.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to this widget is what makes its shortcut work under the
        // WidgetWithChildrenShortcut context.
        addAction(action);
        return action;
    };

    cCheckAct = make(QStringLiteral("Mark"), QStringLiteral("Mark automatically"));
    delCheckAct =
        make(QStringLiteral("Delete"), QStringLiteral("Delete marked files"), QKeySequence(Qt::Key_Delete));
    RemFromListAct = make(QStringLiteral("Remove"), QStringLiteral("Remove marked files from list"),
                          QKeySequence(Qt::CTRL | Qt::Key_Q));
    copyToAct = make(QStringLiteral("Copy To"), QStringLiteral("Copy marked file"));
    movetoAct = make(QStringLiteral("Move To"), QStringLiteral("Move marked files"));
    OpenFileAct = make(QStringLiteral("Open"), QString());
    OpenFolderAct =
        make(QStringLiteral("Open Containing Folder"), QString(), QKeySequence(Qt::CTRL | Qt::Key_T));
    copyTextAct = make(QStringLiteral("Copy file name"), QString(), QKeySequence(Qt::CTRL | Qt::Key_C));
    copyFldTextAct =
        make(QStringLiteral("Copy folder name"), QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    propertiesAct = make(QStringLiteral("Properties"), QString());
    // Both Return and the keypad Enter open the properties with Alt.
    propertiesAct->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    // The "(Spacebar)" is only label text; the key itself reaches toggleSelection through the
    // view's spacePressed signal.
    toggleSelAct = make(QStringLiteral("Mark / unmark selected  (Spacebar)"), QString());
    markFolderAct = make(QStringLiteral("Mark same folder as selected..."), QString());
    searchFormAct = make(QString(), QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    searchStringAct = make(QString(), QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
    filterAct = make(QString(), QStringLiteral("Filter shown groups (filter is off)"));
    exportAct = make(QString(), QStringLiteral("Export result"));
    listViewAct = make(QStringLiteral("List View"), QStringLiteral("List view mode"));
    startAct = make(QString(), QStringLiteral("Start"));

    searchFormAct->setIcon(findIcon(false));
    searchStringAct->setIcon(findIcon(true));

    // These three actions open a menu below the button that invoked them instead of acting
    // directly.
    connect(cCheckAct, &QAction::triggered, this, [this] { popupBelowInvoker(AutoMarkPopup, cCheckAct); });
    connect(listViewAct, &QAction::triggered, this, [this] { popupBelowInvoker(viewMenu, listViewAct); });
    connect(exportAct, &QAction::triggered, this, [this] { popupBelowInvoker(exportMenu, exportAct); });
    connect(OpenFileAct, &QAction::triggered, this, &TformCheckContentMain::OpenFileActExecute);
    connect(OpenFolderAct, &QAction::triggered, this, &TformCheckContentMain::OpenFolderActExecute);
    connect(copyTextAct, &QAction::triggered, this, &TformCheckContentMain::copyTextActExecute);
    connect(copyFldTextAct, &QAction::triggered, this, &TformCheckContentMain::copyFldTextActExecute);
    connect(propertiesAct, &QAction::triggered, this, &TformCheckContentMain::propertiesActExecute);
    connect(toggleSelAct, &QAction::triggered, this, &TformCheckContentMain::toggleSelection);
    connect(markFolderAct, &QAction::triggered, this, &TformCheckContentMain::markFolderActExecute);
    connect(searchFormAct, &QAction::triggered, this, &TformCheckContentMain::searchFormActExecute);
    connect(searchStringAct, &QAction::triggered, this, &TformCheckContentMain::searchStringActExecute);

    // Each of these six actions shows a "not available yet" message until releasePlaceholder drops
    // that message connection.
    placeholder(delCheckAct, QStringLiteral("Delete"));
    placeholder(RemFromListAct, QStringLiteral("Remove"));
    placeholder(copyToAct, QStringLiteral("Copy To"));
    placeholder(movetoAct, QStringLiteral("Move To"));
    placeholder(filterAct, QStringLiteral("The group filter"));
    placeholder(startAct, QStringLiteral("Start"));
}

void TformCheckContentMain::placeholder(QAction *action, const QString &what)
{
    // The connection is kept per action so that releasePlaceholder can later disconnect exactly
    // this one and leave other handlers connected.
    m_placeholders.insert(action, connect(action, &QAction::triggered, this, [this, what] {
                              m_asker.ShowInformation(what + QStringLiteral(" is not available yet."));
                          }));
}

void TformCheckContentMain::releasePlaceholder(QAction *action)
{
    // Calling this for an action without a placeholder does nothing.
    const auto it = m_placeholders.find(action);
    if (it == m_placeholders.end())
        return;
    disconnect(*it);
    m_placeholders.erase(it);
}

void TformCheckContentMain::createMenus()
{
    // The context menu of the tree, opened on right-button release or the keyboard menu key.
    chkListPopup = new QMenu(this);
    chkListPopup->setObjectName(QStringLiteral("chkListPopup"));
    chkListPopup->addAction(OpenFileAct);
    chkListPopup->addAction(OpenFolderAct);
    chkListPopup->addSeparator();
    chkListPopup->addAction(toggleSelAct);
    chkListPopup->addAction(markFolderAct);
    chkListPopup->addSeparator();
    chkListPopup->addAction(copyTextAct);
    chkListPopup->addAction(copyFldTextAct);
    chkListPopup->addSeparator();
    chkListPopup->addAction(propertiesAct);

    viewMenu = new QMenu(this);
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    // Exclusive, so only one mode is checked; each item's data is its mode number 0 to 2, compared
    // with m_option.viewMode.
    viewModeGroup = new QActionGroup(this);
    viewModeGroup->setExclusive(true);
    const QStringList modes{QStringLiteral("Text Only"), QStringLiteral("Icon"), QStringLiteral("Thumbnail")};
    for (int mode = 0; mode < modes.size(); ++mode) {
        QAction *item = viewMenu->addAction(modes.at(mode));
        item->setCheckable(true);
        item->setData(mode);
        viewModeGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode] { viewClick(mode); });
    }
    // The checks are synced on each showing because viewMode lives in the shared options and can
    // change elsewhere; viewMode 2, for example, checks "Thumbnail".
    connect(viewMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction *> items = viewModeGroup->actions();
        for (QAction *item : items)
            item->setChecked(item->data().toInt() == int(m_option.viewMode));
    });

    AutoMarkPopup = new QMenu(this);
    AutoMarkPopup->setObjectName(QStringLiteral("AutoMarkPopup"));
    // Each rule item carries its tag as data and sends the tag as an int to AutoMarkClick.
    const auto addRule = [this](QMenu *menu, const QString &text, TAutoMarkItem tag) {
        QAction *item = menu->addAction(text);
        item->setData(int(tag));
        connect(item, &QAction::triggered, this, [this, tag] { AutoMarkClick(int(tag)); });
    };
    QMenu *general = AutoMarkPopup->addMenu(QStringLiteral("General"));
    addRule(general, QStringLiteral("Older"), TAutoMarkItem::Older);
    addRule(general, QStringLiteral("Newer"), TAutoMarkItem::Newer);
    addRule(general, QStringLiteral("Smaller"), TAutoMarkItem::Smaller);
    addRule(general, QStringLiteral("Bigger"), TAutoMarkItem::Bigger);
    AutoMarkPopup->addSeparator();
    addRule(AutoMarkPopup, QStringLiteral("All"), TAutoMarkItem::All);
    addRule(AutoMarkPopup, QStringLiteral("None"), TAutoMarkItem::None);
    addRule(AutoMarkPopup, QStringLiteral("Invert"), TAutoMarkItem::Invert);
    AutoMarkPopup->addSeparator();
    // Shares its handler with markFolderAct, so both entries open the same folder dialog.
    QAction *sameFolder = AutoMarkPopup->addAction(QStringLiteral("Same folder as selected..."));
    connect(sameFolder, &QAction::triggered, this, &TformCheckContentMain::markFolderActExecute);
    // This item gets only the placeholder, no addRule connection; AutoMarkClick with the Advanced
    // tag triggers it, so both routes reach whatever is connected here.
    advancedMarkItem = AutoMarkPopup->addAction(QStringLiteral("By folder, type, etc..."));
    advancedMarkItem->setData(int(TAutoMarkItem::Advanced));
    placeholder(advancedMarkItem, QStringLiteral("Marking by folder, type, size and date"));

    filterMenu = new QMenu(this);
    filterMenu->setObjectName(QStringLiteral("filterMenu"));
    exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    // Each export entry calls exportResult with its format; the CSV entry's label limits it to
    // non-unicode text.
    connect(exportMenu->addAction(QStringLiteral("As HTML")), &QAction::triggered, this,
            [this] { exportResult(TResultExportFormat::Html); });
    connect(exportMenu->addAction(QStringLiteral("As TXT")), &QAction::triggered, this,
            [this] { exportResult(TResultExportFormat::Text); });
    connect(exportMenu->addAction(QStringLiteral("As CSV (non unicode only)")), &QAction::triggered, this,
            [this] { exportResult(TResultExportFormat::Csv); });
}

void TformCheckContentMain::createControls()
{
    VST = new TResultTreeView(this);
    VST->setObjectName(QStringLiteral("VST"));
    VST->setModel(m_model);
    // Column widths come from the model's fixed per-column widths.
    for (int column = 0; column < ResultColumnCount; ++column)
        VST->header()->resizeSection(column, TResultModel::columnWidth(TResultColumn(column)));

    performPanel = new QLabel(QStringLiteral("Perform Search"), this);
    performPanel->setObjectName(QStringLiteral("performPanel"));
    performPanel->setAlignment(Qt::AlignCenter);
    // The label font is 1.6 times the default and bold, for example 10 pt becomes 16 pt.
    QFont big = performPanel->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    performPanel->setFont(big);
    performPanel->setForegroundRole(QPalette::PlaceholderText);

    resPanel = new QFrame(this);
    resPanel->setObjectName(QStringLiteral("resPanel"));
    resPanel->setFrameShape(QFrame::NoFrame);
    findBtn = new QToolButton(resPanel);
    findBtn->setObjectName(QStringLiteral("findBtn"));
    findBtn->setDefaultAction(searchFormAct);
    findBtn->setAutoRaise(true);
    findNextBtn = new QToolButton(resPanel);
    findNextBtn->setObjectName(QStringLiteral("findNextBtn"));
    findNextBtn->setDefaultAction(searchStringAct);
    findNextBtn->setAutoRaise(true);
    filterBtn = new QToolButton(resPanel);
    filterBtn->setObjectName(QStringLiteral("filterBtn"));
    // The button is not bound with setDefaultAction, which would copy the action's empty text onto
    // it; clicks trigger the action, and its changed signal copies enabled state and tooltip.
    filterBtn->setText(QStringLiteral("# Filter is off"));
    filterBtn->setToolTip(filterAct->toolTip());
    filterBtn->setAutoRaise(true);
    connect(filterBtn, &QToolButton::clicked, filterAct, &QAction::trigger);
    connect(filterAct, &QAction::changed, filterBtn, [this] {
        filterBtn->setEnabled(filterAct->isEnabled());
        filterBtn->setToolTip(filterAct->toolTip());
    });
    markCounterPanel = new QLabel(resPanel);
    markCounterPanel->setObjectName(QStringLiteral("markCounterPanel"));
    markCounterPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    markCounterPanel->setAutoFillBackground(true);
    markCounterPanel->setContentsMargins(4, 0, 4, 0);
    // White on black, with autoFillBackground set so that the black Window colour is actually
    // painted.
    QPalette counterPalette = markCounterPanel->palette();
    counterPalette.setColor(QPalette::Window, Qt::black);
    counterPalette.setColor(QPalette::WindowText, Qt::white);
    markCounterPanel->setPalette(counterPalette);

    auto *strip = new QHBoxLayout(resPanel);
    strip->setContentsMargins(2, 1, 0, 1);
    strip->setSpacing(2);
    strip->addWidget(findBtn);
    strip->addWidget(findNextBtn);
    strip->addWidget(filterBtn);
    // The stretch pushes the counter to the right end of the strip.
    strip->addStretch();
    strip->addWidget(markCounterPanel);
    // The filter recomputes the counter width on each resize of the strip.
    resPanel->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Tree and label both take stretch 1; only one of them is visible at a time.
    layout->addWidget(VST, 1);
    layout->addWidget(performPanel, 1);
    layout->addWidget(resPanel);

    // A single-row mark change can turn the file actions on or off.
    connect(m_model, &TResultModel::markToggled, this, [this] { deleteCheckEnable(); });
    // Reset, current row and selection changes all recompute the row-command actions.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TformCheckContentMain::VSTChange);
    connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TformCheckContentMain::VSTChange);
    connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TformCheckContentMain::VSTChange);
    connect(VST, &TResultTreeView::spacePressed, this, &TformCheckContentMain::toggleSelection);
    connect(VST, &TResultTreeView::enterPressed, this, &TformCheckContentMain::openFocusedRow);
    connect(VST, &TResultTreeView::rowDoubleClicked, this, &TformCheckContentMain::openFocusedRow);
    // Each mouse release re-evaluates checkEnable before a right button opens the context menu at
    // the given point.
    connect(VST, &TResultTreeView::mouseReleased, this, [this](Qt::MouseButton button, const QPoint &at) {
        checkEnable();
        if (button == Qt::RightButton)
            chkListPopup->popup(at);
    });
    connect(VST, &TResultTreeView::keyboardMenuRequested, this,
            [this](const QPoint &at) { chkListPopup->popup(at); });
    connect(VST->header(), &QHeaderView::sectionClicked, this, &TformCheckContentMain::sortByColumn);
}

void TformCheckContentMain::recreateFolderMarkDialog()
{
    // The old dialog is deleted and a new one built, so the next run starts with no state left
    // from the last.
    delete m_formFolderMark;
    m_formFolderMark = new TformFolderMark(m_asker, this);
}

void TformCheckContentMain::setInfo(TInfo &info)
{
    // The pointer must stay valid for as long as this source is in place.
    m_infoSource = [p = &info] { return p; };
}

TInfo *TformCheckContentMain::currentInfo()
{
    // The source is asked on every call, so a replaced or reset info is picked up at once.
    TInfo *info = m_infoSource();
    if (info && !info->OnChange) {
        // Until the main window attaches its own handler; harmless after this window is gone.
        QPointer<TformCheckContentMain> self(this);
        // Only set when the info has no handler yet; the QPointer makes the call a no-op once this
        // form is destroyed.
        info->OnChange = [self](TInfo &changed) {
            if (self)
                self->RefreshCounterTexts(changed);
        };
    }
    return info;
}

void TformCheckContentMain::setRowCommands(std::unique_ptr<TRowCommands> commands)
{
    // Replaces the desktop commands, for instance with a recorder in tests.
    m_commands = std::move(commands);
}

void TformCheckContentMain::setDialogRunner(DialogRunner runner)
{
    // The runner returns the dialog's result code, so a test can report Accepted without showing
    // anything.
    m_runDialog = std::move(runner);
}

// --- Life cycle ------------------------------------------------------------------------------------

void TformCheckContentMain::beginBatch()
{
    m_model->beginBatch();
}

void TformCheckContentMain::endBatch()
{
    m_model->endBatch();
}

void TformCheckContentMain::marksChanged()
{
    m_model->marksChanged();
}

void TformCheckContentMain::showResults()
{
    // The tree is shown first, then preferences and enabled states are applied to the now-visible
    // list.
    showList();
    RefreshPref();
    updateAllAction();
}

void TformCheckContentMain::showPerformSearch()
{
    VST->hide();
    performPanel->show();
}

void TformCheckContentMain::showList()
{
    performPanel->hide();
    VST->show();
}

QList<QAction *> TformCheckContentMain::toolbarActions() const
{
    // Five of the actions; allActions returns all eighteen created in createActions.
    return {cCheckAct, delCheckAct, RemFromListAct, movetoAct, listViewAct};
}

QList<QAction *> TformCheckContentMain::allActions() const
{
    return {cCheckAct,     delCheckAct,     RemFromListAct, copyToAct,     movetoAct,    OpenFileAct,
            OpenFolderAct, copyTextAct,     copyFldTextAct, propertiesAct, toggleSelAct, markFolderAct,
            searchFormAct, searchStringAct, filterAct,      exportAct,     listViewAct,  startAct};
}

void TformCheckContentMain::listReset()
{
    // Inside a batch nothing is done here, since the batch's own end handles it; otherwise an
    // empty begin/end pair sends the model through its end-of-batch path.
    if (m_model->inBatch())
        return;
    m_model->beginBatch();
    m_model->endBatch();
}

void TformCheckContentMain::setFileActionsEnabled(bool enabled)
{
    // Enabling re-evaluates the marks instead of switching on blindly, so the actions stay off
    // when nothing qualifies.
    if (enabled) {
        deleteCheckEnable();
        return;
    }
    for (QAction *action : {delCheckAct, RemFromListAct, copyToAct, movetoAct})
        action->setEnabled(false);
}

void TformCheckContentMain::RefreshCounterTexts(TInfo &info)
{
    // Takes the info it is given; the installed OnChange handler calls this with the changed info.
    markCounterPanel->setText(MarkCounterText(info));
}

void TformCheckContentMain::applyBackground(const QColor &color)
{
    // Both this form and the "Perform Search" label get the colour, and autoFillBackground so it
    // is painted.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(performPanel)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, color);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
}

void TformCheckContentMain::ResetThumbnailCache(bool icons, bool thumbnails)
{
    // Clearing icons empties the cache and sets imageIndex to -1 on each row; thumbnails set each
    // thumbId to -1; the repaint then draws every row again.
    if (icons)
        m_iconCache->clear();
    for (TNodeDataResult &row : m_list) {
        if (icons)
            row.imageIndex = -1;
        if (thumbnails)
            row.thumbId = -1;
    }
    VST->viewport()->update();
}

void TformCheckContentMain::clearResults()
{
    // The list is cleared inside a batch so the model takes the change as one batch.
    m_model->beginBatch();
    m_list.clear();
    m_model->endBatch();
    resetSort();
    showPerformSearch();
    updateAllAction();
}

bool TformCheckContentMain::isListShown() const
{
    // isHidden reports the tree's own state even while the form itself is not visible.
    return !VST->isHidden();
}

void TformCheckContentMain::resetSort()
{
    m_sort.reset();
    // Section -1 removes the sort arrow from the header.
    VST->header()->setSortIndicator(-1, Qt::AscendingOrder);
}

std::optional<std::size_t> TformCheckContentMain::focusedRow() const
{
    const QModelIndex current = VST->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // View row numbers are translated to list indices through the model's listRow.
    return m_model->listRow(current.row());
}

TRowSelection TformCheckContentMain::selectedRows() const
{
    TRowSelection rows;
    // Ranges can repeat rows, so list indices are sorted and deduplicated; ranges 3..5 and 4..6
    // give four entries, not six.
    const QItemSelection selection = VST->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(m_model->listRow(row));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TformCheckContentMain::focusRow(std::size_t listRow, bool centre)
{
    const QModelIndex index = m_model->indexOfListRow(listRow);
    // A list row that has no index in the view is ignored.
    if (!index.isValid())
        return;
    // ClearAndSelect with Rows makes this row the current one and the only selected one.
    VST->selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    VST->scrollTo(index, centre ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

QString TformCheckContentMain::focusedPath() const
{
    const std::optional<std::size_t> row = focusedRow();
    // Empty when no row is current; every caller checks for that.
    return row ? m_list[*row].path : QString();
}

// --- Preferences and action states -----------------------------------------------------------------

void TformCheckContentMain::RefreshPref()
{
    applyVSTPreferences(VST, m_option);
    TResultDelegate *delegate = VST->resultDelegate();
    delegate->setGroupColors(ColorFromValue(m_option.groupColor1), ColorFromValue(m_option.groupColor2));
    delegate->setShowGrid(m_option.isShowGrid);
    // viewMode comes from the options as a byte, so it is clamped; mode 2 uses 70x70 icons and
    // rows sized by ApplyRowHeight, the others 16x16.
    const int mode = std::clamp(int(m_option.viewMode), 0, 2);
    m_model->setViewMode(mode);
    VST->setIconSize(mode == 2 ? QSize(70, 70) : QSize(16, 16));
    ApplyRowHeight(VST, mode, VST->font());
    VST->viewport()->update();
}

void TformCheckContentMain::updateAllAction()
{
    deleteCheckEnable();
    checkEnable();
    VSTChange();
}

void TformCheckContentMain::deleteCheckEnable()
{
    TInfo *info = currentInfo();
    // With an info the shared rule decides; without one, any row both shown and checked enables
    // the four file actions.
    const bool on = info ? ::deleteCheckEnable(m_list, *info)
                         : std::any_of(m_list.begin(), m_list.end(),
                                       [](const TNodeDataResult &r) { return r.shown && r.checked; });
    for (QAction *action : {delCheckAct, RemFromListAct, copyToAct, movetoAct})
        action->setEnabled(on);
}

void TformCheckContentMain::checkEnable()
{
    // The counter is shown only while these actions are on, and its width is recomputed then.
    const bool on = ::checkEnable(m_list);
    for (QAction *action : {cCheckAct, listViewAct, exportAct, searchStringAct, searchFormAct, filterAct})
        action->setEnabled(on);
    markCounterPanel->setVisible(on);
    if (on)
        layoutCounter();
}

void TformCheckContentMain::VSTChange()
{
    // The row commands need a current row to act on.
    const bool on = VST->currentIndex().isValid();
    for (QAction *action :
         {OpenFileAct, OpenFolderAct, copyTextAct, copyFldTextAct, propertiesAct, toggleSelAct})
        action->setEnabled(on);
}

void TformCheckContentMain::RecountList()
{
    // Without an info there is nothing to count into.
    if (TInfo *info = currentInfo())
        ::RecountList(m_list, *info);
}

void TformCheckContentMain::RefreshCounterTexts()
{
    if (TInfo *info = currentInfo())
        markCounterPanel->setText(MarkCounterText(*info));
}

void TformCheckContentMain::layoutCounter()
{
    // Each button counts its size hint plus 2 for the strip spacing.
    int buttons = 0;
    for (QWidget *w : {static_cast<QWidget *>(findBtn), static_cast<QWidget *>(findNextBtn),
                       static_cast<QWidget *>(filterBtn)})
        buttons += w->sizeHint().width() + 2;
    const int width = resPanel->width();
    // Panel 600 wide with buttons totalling 146: min(600 - 160, 600 - 146 - 4) = 440; a result
    // below 0 is raised to 0.
    markCounterPanel->setFixedWidth(std::max(0, std::min(width - CounterMargin, width - buttons - 4)));
}

void TformCheckContentMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The counts may have changed while the form was hidden.
    RefreshCounterTexts();
}

bool TformCheckContentMain::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the strip matter; every event is still passed on.
    if (watched == resPanel && event->type() == QEvent::Resize)
        layoutCounter();
    return QWidget::eventFilter(watched, event);
}

void TformCheckContentMain::popupBelowInvoker(QMenu *menu, QAction *action)
{
    QWidget *invoker = nullptr;
    const QList<QObject *> owners = action->associatedObjects();
    // Skips non-widgets, this form, menus and hidden widgets; a widget under the mouse wins at
    // once, otherwise the first button found is used.
    for (QObject *owner : owners) {
        auto *widget = qobject_cast<QWidget *>(owner);
        if (!widget || widget == this || qobject_cast<QMenu *>(widget) || !widget->isVisible())
            continue;
        if (widget->underMouse()) {
            invoker = widget;
            break;
        }
        if (!invoker && qobject_cast<QAbstractButton *>(widget))
            invoker = widget;
    }
    // The menu opens at the invoker's bottom-left corner, or at the cursor when no invoker was
    // found.
    menu->popup(invoker ? invoker->mapToGlobal(QPoint(0, invoker->height())) : QCursor::pos());
}

// --- View ------------------------------------------------------------------------------------------

void TformCheckContentMain::viewClick(int mode)
{
    // Out-of-range modes are clamped, so 5 becomes Thumbnail (2); the menu checks are then synced
    // to it.
    m_option.viewMode = quint8(std::clamp(mode, 0, 2));
    const QList<QAction *> items = viewModeGroup->actions();
    for (QAction *item : items)
        item->setChecked(item->data().toInt() == int(m_option.viewMode));
    RefreshPref();
    // The row height changes with the mode, so the current row is scrolled back to the centre.
    const QModelIndex current = VST->currentIndex();
    if (current.isValid())
        VST->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TformCheckContentMain::sortByColumn(int column)
{
    // Header sections beyond the result columns are ignored.
    if (column < 0 || column >= ResultColumnCount)
        return;
    // m_sort derives the column and order from the click; the model re-sorts and the header arrow
    // follows.
    m_sort.click(TResultColumn(column));
    m_model->sortRows(*m_sort.column, m_sort.order);
    VST->header()->setSortIndicator(column, m_sort.order);
}

// --- Export --------------------------------------------------------------------------------------

void TformCheckContentMain::exportResult(TResultExportFormat format)
{
    struct Kind
    {
        QString filter;
        QString extension;
    };
    // Each filter has a description and a pattern separated by '|', with the matching extension
    // given alongside for ChooseSaveFile.
    const Kind kind = format == TResultExportFormat::Html
                          ? Kind{QStringLiteral("Web document (*.htm)|*.htm"), QStringLiteral(".htm")}
                      : format == TResultExportFormat::Text
                          ? Kind{QStringLiteral("Text File(*.TXT)|*.TXT"), QStringLiteral(".TXT")}
                          : Kind{QStringLiteral("CSV File (*.csv)|*.csv"), QStringLiteral(".csv")};
    QString fileName;
    // A cancelled file choice ends the export with nothing written.
    if (!ChooseSaveFile(this, kind.filter, kind.extension, fileName))
        return;
    try {
        switch (format) {
        case TResultExportFormat::Html: {
            THtmlExportStyle style;
            style.groupColor1 = m_option.groupColor1;
            style.groupColor2 = m_option.groupColor2;
            // The palette is copied into the lambda so system colours are resolved from it during
            // the export.
            const QPalette pal = palette();
            style.systemColor = [pal](int index) { return ColorToValue(SystemColor(index, pal)); };
            ExportResultAsHtml(fileName, m_list, style);
            break;
        }
        case TResultExportFormat::Text:
            ExportResultAsText(fileName, m_list);
            break;
        case TResultExportFormat::Csv:
            ExportResultAsCsv(fileName, m_list);
            break;
        }
    } catch (const TKError &e) {
        // Only TKError is caught and shown; other exceptions pass on to the caller.
        m_asker.ShowError(e.message());
    }
}

// --- Marking ---------------------------------------------------------------------------------------

void TformCheckContentMain::afterBulkMarking()
{
    // The model repaints the marks, then the file actions follow the new marked set.
    m_model->marksChanged();
    deleteCheckEnable();
}

void TformCheckContentMain::AutoMarkClick(int tag)
{
    // The Advanced tag is forwarded to its menu item, so it reaches whatever handler is connected
    // there.
    if (tag == int(TAutoMarkItem::Advanced)) {
        advancedMarkItem->trigger();
        return;
    }
    ::AutoMarkClick(m_list, tag);
    afterBulkMarking();
}

void TformCheckContentMain::toggleSelection()
{
    ToggleSelection(m_list, selectedRows());
    afterBulkMarking();
}

void TformCheckContentMain::markFolderActExecute()
{
    // Folder marking needs at least one selected row to take folders from.
    const TRowSelection selection = selectedRows();
    if (selection.empty()) {
        m_asker.ShowInformation(QStringLiteral("Select at least a file"));
        return;
    }
    m_formFolderMark->setFolderLines(SelectedFolderLines(m_list, selection));
    // The result is reset to Rejected before each run, so it does not start from the previous
    // run's value.
    m_formFolderMark->setResult(QDialog::Rejected);
    if (m_runDialog(*m_formFolderMark) != QDialog::Accepted)
        return;
    MarkSameFolder(m_list, m_formFolderMark->options());
    m_model->marksChanged();
    // All enabled states are recomputed, not just the file actions.
    updateAllAction();
}

// --- Find and row commands -------------------------------------------------------------------------

void TformCheckContentMain::searchFormActExecute()
{
    m_formSearch->prepareToShow();
    // Only an accepted search dialog runs the search right away.
    m_formSearch->setResult(QDialog::Rejected);
    if (m_runDialog(*m_formSearch) == QDialog::Accepted)
        searchStringActExecute();
}

void TformCheckContentMain::searchStringActExecute()
{
    const QString text = m_formSearch->searchText();
    // The search starts from the focused row, or from none when nothing is current.
    const std::optional<std::size_t> before = focusedRow();
    const TFindResult result = FindTextInTree(m_list, text, m_formSearch->direction(), before);
    // The tree takes focus only when there is text and at least one row to land on.
    if (!text.isEmpty() && m_model->rowCount() > 0)
        VST->setFocus();
    // Focus moves only when the search reports a row different from the starting one.
    if (result.focused && result.focused != before)
        focusRow(*result.focused);
    if (!result.found)
        m_asker.ShowInformation(FindNotFoundMessage(text));
}

void TformCheckContentMain::OpenFileActExecute()
{
    const QString path = focusedPath();
    if (!path.isEmpty())
        m_commands->openFile(path);
}

void TformCheckContentMain::OpenFolderActExecute()
{
    const QString path = focusedPath();
    if (!path.isEmpty())
        m_commands->showInFolder(path);
}

void TformCheckContentMain::copyTextActExecute()
{
    const QString path = focusedPath();
    if (!path.isEmpty())
        m_commands->copyText(path);
}

void TformCheckContentMain::copyFldTextActExecute()
{
    const QString path = focusedPath();
    // Only the folder part of the focused path is copied.
    if (!path.isEmpty())
        m_commands->copyText(FolderPart(path).toString());
}

void TformCheckContentMain::propertiesActExecute()
{
    const QString path = focusedPath();
    if (!path.isEmpty())
        m_commands->showProperties(path, this);
}

// Enter and double-click come here; unlike the Open action, this checks that the file exists
// first.
void TformCheckContentMain::openFocusedRow()
{
    const QString path = focusedPath();
    if (path.isEmpty())
        return;
    if (IsExistingFile(path)) {
        m_commands->openFile(path);
        return;
    }
    // A missing file gives a warning with a beep and a single Ok answer.
    m_asker.BeepMessage(path + u'\n' + QStringLiteral("could not be found"), TDialogType::Warning,
                        {TAnswer::Ok}, TBeepType::Warning);
}

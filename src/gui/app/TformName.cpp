/*
 * Main window of the duplicate finder: it builds the actions, menus, toolbar, the search panel
 * (folder tree, type list, hidden-files box) and hosts the results pane and a progress panel.
 * searchActExecute fills a RunningSearch (observer, context, executor) and resumes the executor.
 * The handlers below then take the search's progress on the window's thread: the scan window, the
 * processing list, and either WMENDSEARCH or WMCHECKCONTENT, which runs the content check before
 * EndSearch restores the layout, locks the inputs and frees the lists. Only one progress window at
 * a time is embedded in the progress panel by ShowFormLinked. The session's file name and changed
 * mark drive the caption, and saving goes through m_sessionSaver.
 */
#include "app/TformName.h"

#include "app/FolderCheckModel.h"
#include "app/MainSearchObserver.h"
#include "app/SearchInputs.h"
#include "app/SystemSeams.h"
#include "app/TdmMain.h"
#include "app/TformCheckContent.h"
#include "app/TformParam.h"
#include "app/TformProcessingList.h"
#include "app/TformSearchFile.h"
#include "app/TformShutdown.h"
#include "engine/ContentCheck.h"
#include "engine/SearchContext.h"
#include "engine/ThreadExecutor.h"
#include "fileops/FileOperations.h"
#include "fileops/SessionLog.h"
#include "fileops/TformCounter.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "persistence/TformSaveLoadDoc.h"
#include "persistence/TformSearchInfo.h"
#include "persistence/TformWhatExport.h"
#include "platform/Platform.h"
#include "results/ResultOps.h"
#include "results/TformCheckContentMain.h"
#include "widgets/Dialogs.h"
#include "widgets/FontConvert.h"
#include "widgets/MessageBoxAsker.h"
#include "widgets/TKEnabledRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>
#include <chrono>
#include <thread>

namespace {

const QString kProductCaption = QStringLiteral("Orrelwick Mirrorcull 2.8.5");
const QString kWebsite = QStringLiteral("https://www.orrelwick.com/mirrorcull/");
const QString kSupportMail = QStringLiteral("support@orrelwick.com");

// Everything typed into the type edit is upper case.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is converted in place and always accepted, so no keystroke is refused; typing "jpg"
    // shows "JPG".
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// E.g. "&Save session..." becomes "Save session" for the "not available" message.
QString plainCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    return caption;
}

// Stops a content check at once when an exception leaves it, so its workers end too.
struct CancelOnUnwind
{
    // runContentCheck disarms the guard once run returns normally, so the flag is raised only when
    // an exception unwinds through it.
    bool armed = true;
    ~CancelOnUnwind()
    {
        if (armed)
            cancelFlag.store(true);
    }
};

} // namespace

// Members are built in declaration order: ctx takes the observer and executor takes ctx, so
// reordering them would hand over objects not yet constructed.
struct TformName::RunningSearch
{
    RunningSearch(TformName *form, const TSearchCriteria &criteria, TInfo &info, TSearchLists &lists)
        : observer(form), ctx(criteria, info, lists, observer), executor(ctx)
    {}
    TMainSearchObserver observer;
    TSearchContext ctx;
    TThreadExecutor executor;
};

TformName::TformName(QWidget *parent) : QMainWindow(parent)
{
    setWindowIcon(TdmMain::instance().applicationIcon);
    resize(1100, 720);

    // showEvent starts the startup timer while this mark is set, and firstTick clears it so its
    // work runs once.
    m_firstTickPending = true;
    m_sessionFileName.clear();
    SetSessionStatus();

    m_appDataFolder = Platform::appDataFolder();
    m_programFolder = Platform::programFolder();

    // The working copy of the file-type catalogue; the shipped one is never copied over it.
    const QString shippedTypes = m_programFolder + QStringLiteral("extension.ext");
    const QString ownTypes = m_appDataFolder + QStringLiteral("extension.ext");
    // The copy is made only when there is no own catalogue yet, so edits to the own copy survive
    // later starts.
    if (!QFile::exists(ownTypes) && QFile::exists(shippedTypes))
        QFile::copy(shippedTypes, ownTypes);

    appOption.LoadFromFile(m_appDataFolder + QStringLiteral("mirrorcull.ini"));
    PurgeThumbnailCaches(appOption, m_appDataFolder, QDate::currentDate());
    lifetimeCounter.LoadFromFile(m_appDataFolder + QStringLiteral("mirrorcull.cnt"));
    // Created before the results window and before attachInfo, which both use it.
    searchInfo = std::make_unique<TInfo>();

    m_sound = std::make_unique<TEffectSoundPlayer>();
    m_shutdown = std::make_unique<TSystemShutdown>();
    m_saveLoadDoc = std::make_unique<TformSaveLoadDoc>(*this);
    // SaveSession and ConfirmSave reach the document only through this function; when it is empty
    // they report the command as not available instead.
    m_sessionSaver = [doc = m_saveLoadDoc.get()](const QString &fileName) { doc->SaveSession(fileName); };

    buildActions();
    buildSearchPanel();

    // Stateless, and alive as long as any window that asks through it.
    static TMessageBoxAsker asker;
    // A raw pointer: the destructor deletes it explicitly, in a set order with the objects it
    // reads.
    m_resultsWindow = new TformCheckContentMain(results, searchInfo, appOption, asker);
    m_pane = m_resultsWindow;
    // File operations get a getter instead of the pointer because NewSession replaces searchInfo;
    // the getter always returns the current one.
    m_fileOps = std::make_unique<TFileOperations>(
        *m_resultsWindow, appOption, [this] { return searchInfo.get(); }, sessionLog, asker);
    // After every file operation the caption is refreshed, and a run that changed something marks
    // the session as changed.
    m_fileOps->setAfterRun([this](bool changed) {
        if (changed)
            m_sessionChanged = true;
        SetSessionStatus();
    });
    // Ties the statistics to the lifetime counter and the pane's counter texts.
    attachInfo();

    auto *central = new QWidget;
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    m_mainPanel = new QWidget;
    auto *mainLayout = new QHBoxLayout(m_mainPanel);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(6);
    splitter->addWidget(searchPanel);
    m_resultsPanel = new QWidget;
    auto *resultsLayout = new QVBoxLayout(m_resultsPanel);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(m_pane->widget());
    splitter->addWidget(m_resultsPanel);
    // The search panel keeps its width when the window is resized; the results side takes the
    // extra space and cannot be collapsed.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    splitter->setSizes({300, 800});
    mainLayout->addWidget(splitter);
    centralLayout->addWidget(m_mainPanel);
    buildProgressPanel();
    centralLayout->addWidget(m_progressPanel);
    // Hidden until a search starts; isSearching reads this visibility as the search state.
    m_progressPanel->hide();
    setCentralWidget(central);

    buildMenus();
    buildToolBar();

    m_trayMenu = new QMenu(this);
    connect(m_trayMenu->addAction(QStringLiteral("Show")), &QAction::triggered, this,
            &TformName::showFromTray);
    m_trayTimer = new QTimer(this);
    m_trayTimer->setInterval(1000);
    connect(m_trayTimer, &QTimer::timeout, this, [this] {
        const TImageList &frames = TdmMain::instance().trayImages;
        if (m_tray && !frames.isEmpty()) {
            // The frame index wraps around the frame count, e.g. with four frames it runs 0, 1, 2,
            // 3, 0.
            m_trayFrame = (m_trayFrame + 1) % int(frames.size());
            m_tray->setIcon(frames.at(m_trayFrame));
        }
    });
    // Built now and built again at the start of every search.
    RecreateTrayIcon();

    placeDropButton();
    // LockSession disables the search panel through the recorder; the search buttons and the
    // Parameters button are left out so they stay usable.
    m_recorder = std::make_unique<TKEnabledRecorder>(searchPanel);
    m_recorder->ExcludeControl(searchBtnPanel);
    m_recorder->ExcludeControl(paramBtn);

    // Started from showEvent, so firstTick runs 200 ms after the window is first shown.
    m_startupTimer = new QTimer(this);
    m_startupTimer->setSingleShot(true);
    m_startupTimer->setInterval(200);
    connect(m_startupTimer, &QTimer::timeout, this, &TformName::firstTick);

    // The long-lived progress windows, created after the main window as free tool windows.
    m_searchFileForm = new TformSearchFile(this);
    m_processingList = new TformProcessingList(this);
    m_fileOps->setProcessingList(m_processingList);
    m_counterForm = new TformCounter(this);
    m_searchInfoForm = new TformSearchInfo(this);
}

TformName::~TformName()
{
    if (m_run) {
        // Let a running engine reach its end: its messages are dropped from now on, the ones already
        // waiting in the queue are discarded (which releases their senders), and it is cancelled.
        m_run->observer.detach();
        cancelFlag.store(true);
        // Each pass drops the calls queued since the last pass until the observer reports that the
        // run has ended.
        while (!m_run->observer.runEnded()) {
            QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A final purge drops calls posted between the last check and the run's end.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        // The executor's thread is joined before the context and observer it uses are destroyed.
        m_run->executor.WaitFor();
        m_run.reset();
    }
    // The results window reads the list, the statistics and the options: it goes first, after
    // the operations that act on it.
    m_fileOps.reset();
    delete m_resultsWindow;
    m_resultsWindow = nullptr;
    m_pane = nullptr;
    // The statistics go last, after the results window that reads them.
    searchInfo.reset();
}

// ---- building ----------------------------------------------------------------------------------

QAction *TformName::makeAction(const QString &caption, const QString &hint, const QKeySequence &key,
                               const QString &icon, int fallbackIcon)
{
    // Empty hint, key or icon name leaves that property unset; the fallback picture is used when
    // the theme lacks the icon.
    auto *action = new QAction(caption, this);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (!key.isEmpty())
        action->setShortcut(key);
    if (!icon.isEmpty())
        action->setIcon(TdmMain::themeIcon(icon, fallbackIcon));
    return action;
}

void TformName::notAvailable(const QString &command)
{
    ShowInformation(QStringLiteral("\"%1\" is not available yet.").arg(plainCaption(command)));
}

void TformName::buildActions()
{
    // No icon: the large search button copies this action's text and tooltip and triggers it.
    searchAct = makeAction(QStringLiteral("SEARCH"), QStringLiteral("Start search"), {}, {}, 0);
    connect(searchAct, &QAction::triggered, this, &TformName::searchActExecute);

    newSessionAct = makeAction(QStringLiteral("New"), QStringLiteral("New session"), {},
                               QStringLiteral("document-new"), QStyle::SP_FileIcon);
    // The toolbar New asks to save changes and resets all inputs.
    connect(newSessionAct, &QAction::triggered, this, [this] { NewSession(true, true); });
    loadParamAct =
        makeAction(QStringLiteral("Open"), QStringLiteral("Open session"), QKeySequence(Qt::CTRL | Qt::Key_O),
                   QStringLiteral("document-open"), QStyle::SP_DialogOpenButton);
    connect(loadParamAct, &QAction::triggered, this, &TformName::loadParamActExecute);
    saveParamAct =
        makeAction(QStringLiteral("Save"), QStringLiteral("Save session"), QKeySequence(Qt::CTRL | Qt::Key_S),
                   QStringLiteral("document-save"), QStyle::SP_DialogSaveButton);
    connect(saveParamAct, &QAction::triggered, this, &TformName::saveParamActExecute);
    saveSessionAsAct = makeAction(QStringLiteral("Save session as..."), {}, {},
                                  QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton);
    connect(saveSessionAsAct, &QAction::triggered, this, &TformName::SaveSessionAs1Click);
    exportSessionAct = makeAction(QStringLiteral("Export"), QStringLiteral("Export session"), {},
                                  QStringLiteral("document-send"), QStyle::SP_ArrowRight);
    connect(exportSessionAct, &QAction::triggered, this, &TformName::ExportSession1Click);
    counterAct = makeAction(QStringLiteral("Counter"), QStringLiteral("Session counter"), {},
                            QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogInfoView);
    connect(counterAct, &QAction::triggered, this, &TformName::ToolButton13Click);
    exitAct = makeAction(QStringLiteral("Exit"), {}, {}, QStringLiteral("application-exit"),
                         QStyle::SP_DialogCloseButton);
    // Exit goes through close, so closeEvent's save question and settings save apply to it too.
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    logAct = makeAction(QStringLiteral("Session log..."), {}, {}, QStringLiteral("text-x-generic"),
                        QStyle::SP_FileDialogContentsView);
    connect(logAct, &QAction::triggered, this, &TformName::Log1Click);
    searchInfoAct =
        makeAction(QStringLiteral("Search info..."), QStringLiteral("Search info of the last search"), {},
                   QStringLiteral("dialog-information"), QStyle::SP_MessageBoxInformation);
    connect(searchInfoAct, &QAction::triggered, this, &TformName::Lastsearchinfo1Click);
    menuBuilderAct =
        makeAction(QStringLiteral("File type menu builder..."), QStringLiteral("File type menu builder"),
                   QKeySequence(Qt::CTRL | Qt::Key_M), {}, 0);
    // These commands only report that they are not available.
    connect(menuBuilderAct, &QAction::triggered, this,
            [this] { notAvailable(QStringLiteral("File type menu builder...")); });
    optionAct = makeAction(QStringLiteral("Options..."), QStringLiteral("Options"), {},
                           QStringLiteral("preferences-system"), QStyle::SP_FileDialogDetailedView);
    connect(optionAct, &QAction::triggered, this, [this] { notAvailable(QStringLiteral("Options...")); });

    quickStartAct = makeAction(QStringLiteral("Quick start..."), {}, {}, QStringLiteral("help-contents"),
                               QStyle::SP_DialogHelpButton);
    connect(quickStartAct, &QAction::triggered, this,
            [this] { notAvailable(QStringLiteral("Quick start...")); });
    resultGuideAct = makeAction(QStringLiteral("Result guide..."), {}, {}, {}, 0);
    connect(resultGuideAct, &QAction::triggered, this,
            [this] { notAvailable(QStringLiteral("Result guide...")); });
    updateAct = makeAction(QStringLiteral("Check for update..."), {}, {},
                           QStringLiteral("system-software-update"), QStyle::SP_BrowserReload);
    connect(updateAct, &QAction::triggered, this,
            [this] { notAvailable(QStringLiteral("Check for update...")); });
    websiteAct =
        makeAction(QStringLiteral("Mirrorcull website..."), {}, {}, QStringLiteral("web-browser"), 0);
    connect(websiteAct, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(kWebsite)); });
    supportAct = makeAction(QStringLiteral("Support..."), {}, {}, QStringLiteral("mail-send"), 0);
    connect(supportAct, &QAction::triggered, this, [] {
        QUrl mail(QStringLiteral("mailto:") + kSupportMail);
        // The subject is percent-encoded first and set in strict mode, so the query is used
        // exactly as encoded.
        mail.setQuery(QStringLiteral("subject=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(kProductCaption)),
                      QUrl::StrictMode);
        QDesktopServices::openUrl(mail);
    });
    aboutAct = makeAction(QStringLiteral("About..."), {}, {}, QStringLiteral("help-about"),
                          QStyle::SP_MessageBoxInformation);
    connect(aboutAct, &QAction::triggered, this, [] {
        MessageDlg(kProductCaption +
                       QStringLiteral("\n\nFinds true duplicate files and helps you get rid of them."),
                   TDialogType::Information, {TAnswer::Ok}, QStringLiteral("About"));
    });
}

void TformName::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *newItem = file->addAction(newSessionAct->icon(), QStringLiteral("New session"));
    // Menu items are separate actions forwarding to the toolbar ones, so each shows its own text
    // while one handler runs.
    connect(newItem, &QAction::triggered, newSessionAct, &QAction::trigger);
    QAction *openItem = file->addAction(loadParamAct->icon(), QStringLiteral("Open session..."));
    openItem->setShortcut(loadParamAct->shortcut());
    openItem->setShortcutContext(Qt::WidgetShortcut); // the toolbar action owns the key
    connect(openItem, &QAction::triggered, loadParamAct, &QAction::trigger);
    QAction *saveItem = file->addAction(saveParamAct->icon(), QStringLiteral("Save session..."));
    saveItem->setShortcut(saveParamAct->shortcut());
    saveItem->setShortcutContext(Qt::WidgetShortcut);
    connect(saveItem, &QAction::triggered, saveParamAct, &QAction::trigger);
    // Save As and Exit are added directly, with no separate menu text.
    file->addAction(saveSessionAsAct);
    QAction *exportItem = file->addAction(exportSessionAct->icon(), QStringLiteral("Export session..."));
    connect(exportItem, &QAction::triggered, exportSessionAct, &QAction::trigger);
    file->addSeparator();
    file->addAction(exitAct);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(logAct);
    tools->addAction(searchInfoAct);
    tools->addAction(menuBuilderAct);
    tools->addSeparator();
    tools->addAction(optionAct);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(quickStartAct);
    help->addAction(resultGuideAct);
    help->addSeparator();
    help->addAction(updateAct);
    help->addAction(websiteAct);
    help->addAction(supportAct);
    help->addSeparator();
    help->addAction(aboutAct);
}

void TformName::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Main"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->addAction(newSessionAct);
    m_toolBar->addAction(loadParamAct);
    m_toolBar->addAction(saveParamAct);
    m_toolBar->addAction(exportSessionAct);
    m_toolBar->addAction(counterAct);
    m_toolBar->addSeparator();
    // The results window's toolbar actions, in their toolbar order; pictures for those without one.
    const QList<QPair<QString, int>> pictures = {
        {QStringLiteral("edit-select-all"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
        {QStringLiteral("list-remove"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("go-jump"), QStyle::SP_ArrowForward},
        {QStringLiteral("format-justify-fill"), QStyle::SP_FileDialogListView}};
    const QList<QAction *> paneActions = m_pane->toolbarActions();
    for (qsizetype i = 0; i < paneActions.size(); ++i) {
        QAction *action = paneActions.at(i);
        // Only missing icons are filled, and only for the first five positions; later actions
        // without an icon stay without one.
        if (action->icon().isNull() && i < pictures.size())
            action->setIcon(TdmMain::themeIcon(pictures.at(i).first, pictures.at(i).second));
        m_toolBar->addAction(action);
    }
    // Each toolbar button gets at least 58 px so the text-under-icon buttons are of even width.
    for (QAction *action : m_toolBar->actions()) {
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action)))
            button->setMinimumWidth(58);
    }
}

void TformName::buildSearchPanel()
{
    searchPanel = new QWidget;
    searchPanel->setMinimumWidth(250);
    auto *layout = new QVBoxLayout(searchPanel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(5);

    layout->addWidget(boldLabel(QStringLiteral("Search for")));
    auto *forRow = new QHBoxLayout;
    forRow->addSpacing(8);
    forRow->addWidget(new QLabel(QStringLiteral("True duplicate file")));
    forRow->addStretch(1);
    paramBtn = new QPushButton(QStringLiteral("Parameters..."));
    connect(paramBtn, &QPushButton::clicked, this, &TformName::paramBtnClick);
    forRow->addWidget(paramBtn);
    layout->addLayout(forRow);
    layout->addSpacing(4);

    layout->addWidget(boldLabel(QStringLiteral("Where ?")));
    m_folderModel = new TFolderCheckModel(this);
    // The tree starts at the model's default roots; checked folders are read from the model when a
    // search starts.
    m_folderModel->setRoots(TFolderCheckModel::defaultRoots());
    VET = new QTreeView;
    VET->setModel(m_folderModel);
    VET->setHeaderHidden(true);
    VET->setUniformRowHeights(true);
    VET->setSelectionMode(QAbstractItemView::SingleSelection);
    VET->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(VET, 1);
    hiddenCK = new QCheckBox(QStringLiteral("Search hidden files"));
    // The box also shows hidden folders in the tree; GetSearchCriteria reads it into the criteria
    // when a search starts.
    connect(hiddenCK, &QCheckBox::toggled, m_folderModel, &TFolderCheckModel::setShowHidden);
    layout->addWidget(hiddenCK);
    layout->addSpacing(4);

    layout->addWidget(boldLabel(QStringLiteral("What types ?")));
    extListBox = new QListWidget;
    extListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    extListBox->setFixedHeight(92);
    // eventFilter removes the selected type on Delete.
    extListBox->installEventFilter(this);
    layout->addWidget(extListBox);
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    ftEdit = new QLineEdit;
    ftEdit->setValidator(new TUpperCaseValidator(ftEdit));
    // eventFilter adds the typed text on Return or Enter.
    ftEdit->installEventFilter(this);
    typeRow->addWidget(ftEdit, 1);
    addBtn = new QPushButton(QStringLiteral("Add"));
    addBtn->setMinimumWidth(68);
    // Each resize of Add places the drop button again over its right edge.
    addBtn->installEventFilter(this);
    connect(addBtn, &QPushButton::clicked, this, &TformName::addBtnClick);
    // A child of Add, so it moves with the button; placeDropButton sizes it.
    dropFmtBtn = new QToolButton(addBtn);
    dropFmtBtn->setArrowType(Qt::DownArrow);
    dropFmtBtn->setAutoRaise(true);
    dropFmtBtn->setFocusPolicy(Qt::NoFocus);
    m_fileTypeMenu = new QMenu(this);
    m_fileTypeMenu->addAction(QStringLiteral("(the file type menu is not available yet)"))->setEnabled(false);
    connect(dropFmtBtn, &QToolButton::clicked, this,
            [this] { m_fileTypeMenu->popup(addBtn->mapToGlobal(QPoint(0, addBtn->height()))); });
    typeRow->addWidget(addBtn);
    clrBtn = new QPushButton(QStringLiteral("Clear"));
    connect(clrBtn, &QPushButton::clicked, this, &TformName::clrBtnClick);
    typeRow->addWidget(clrBtn);
    layout->addLayout(typeRow);
    searchAllfileCK = new QCheckBox(QStringLiteral("All supported types"));
    // Checked before the signal is connected, so nothing toggles now; showEvent applies the state
    // and disables the type inputs.
    searchAllfileCK->setChecked(true);
    connect(searchAllfileCK, &QCheckBox::toggled, this, &TformName::applyAllTypesState);
    layout->addWidget(searchAllfileCK);
    layout->addSpacing(6);

    searchBtnPanel = new QWidget;
    auto *buttons = new QVBoxLayout(searchBtnPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    searchBtn = new QPushButton(searchAct->text());
    searchBtn->setToolTip(searchAct->toolTip());
    QFont big = searchBtn->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    searchBtn->setFont(big);
    searchBtn->setMinimumHeight(44);
    searchBtn->setIcon(TdmMain::themeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    searchBtn->setIconSize(QSize(22, 22));
    // Button and action both end in searchActExecute.
    connect(searchBtn, &QPushButton::clicked, searchAct, &QAction::trigger);
    newSessionBtn = new QPushButton(QStringLiteral("New session"));
    newSessionBtn->setMinimumHeight(34);
    connect(newSessionBtn, &QPushButton::clicked, this, [this] { NewSession(true, true); });
    newSessionSameBtn = new QPushButton(QStringLiteral("New session with\nthe same search"));
    newSessionSameBtn->setMinimumHeight(44);
    connect(newSessionSameBtn, &QPushButton::clicked, this, [this] { NewSession(true, false); });
    buttons->addWidget(searchBtn);
    buttons->addWidget(newSessionBtn);
    buttons->addWidget(newSessionSameBtn);
    // The two session buttons appear only after LockSession, in place of the search button.
    newSessionBtn->hide();
    newSessionSameBtn->hide();
    layout->addWidget(searchBtnPanel);
}

void TformName::buildProgressPanel()
{
    m_progressPanel = new QWidget;
    // Each resize of the panel re-centres the embedded progress window.
    m_progressPanel->installEventFilter(this);
    m_progressLabel = new QLabel(m_progressPanel);
    QFont f = m_progressLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    m_progressLabel->setFont(f);
    // Host of the embedded progress window; CenterizeFormProgressLink centres it and puts the
    // title 25 px above it.
    m_progressInner = new QWidget(m_progressPanel);
}

void TformName::placeDropButton()
{
    if (!dropFmtBtn || !addBtn)
        return;
    // A 15 px wide button 2 px from the right and top edges of Add, at least 4 px high; e.g. Add
    // 68×30 gives (51, 2, 15, 26).
    dropFmtBtn->setGeometry(addBtn->width() - 15 - 2, 2, 15, qMax(4, addBtn->height() - 4));
}

void TformName::attachInfo()
{
    // Called after every new statistics object; with no pane, OnChange is left unset.
    searchInfo->lifetimeCounter = &lifetimeCounter;
    TResultsPane *pane = m_pane;
    if (pane)
        searchInfo->OnChange = [pane](TInfo &info) { pane->RefreshCounterTexts(info); };
}

// ---- caption and session -----------------------------------------------------------------------

void TformName::SetFormCaption(const QString &suffix)
{
    setWindowTitle(kProductCaption + suffix);
}

void TformName::SetSessionStatus()
{
    // E.g. " <C:/a.mcs*>" for a changed session saved before, " <Unsaved Session>" before the
    // first save.
    if (m_sessionFileName.isEmpty())
        SetFormCaption(QStringLiteral(" <Unsaved Session>"));
    else if (m_sessionChanged)
        SetFormCaption(QStringLiteral(" <") + m_sessionFileName + QStringLiteral("*>"));
    else
        SetFormCaption(QStringLiteral(" <") + m_sessionFileName + QStringLiteral(">"));
}

void TformName::setSessionChanged(bool changed)
{
    m_sessionChanged = changed;
    SetSessionStatus();
}

void TformName::setSessionFileName(const QString &fileName)
{
    m_sessionFileName = fileName;
    SetSessionStatus();
}

TAnswer TformName::ConfirmSave()
{
    // An unchanged session answers No, so callers go on without asking.
    if (!m_sessionChanged)
        return TAnswer::No;
    const TAnswer answer =
        AskWithAlwaysAnswer(QStringLiteral("Save session changes ?"), QStringLiteral("Confirmation"),
                            QStringLiteral("Always answer No"), TAnswer::No, &appOption.isSaveSessionWarning,
                            {TAnswer::Yes, TAnswer::No, TAnswer::Cancel}, TDialogType::Confirmation);
    // No and Cancel are returned as they are; only Cancel stops the caller.
    if (answer != TAnswer::Yes)
        return answer;
    if (!m_sessionSaver) {
        // Nothing could be written: keep what the user wanted to save.
        notAvailable(QStringLiteral("Save session..."));
        return TAnswer::Cancel;
    }
    if (m_sessionFileName.isEmpty()) {
        QString name;
        if (!ChooseSaveFile(this, QStringLiteral("Mirrorcull (*.mcs)|*.mcs"), QStringLiteral(".mcs"), name))
            return TAnswer::Cancel;
        m_sessionFileName = name;
    }
    // A failed save answers Cancel, so closing or a new session stops instead of losing the
    // changes.
    return SaveSession(m_sessionFileName) ? TAnswer::Yes : TAnswer::Cancel;
}

bool TformName::SaveSession(const QString &fileName)
{
    if (!m_sessionSaver) {
        notAvailable(QStringLiteral("Save session..."));
        return false;
    }
    // A TKError from the saver is shown and becomes false; other exceptions pass to the caller.
    try {
        m_sessionSaver(fileName);
    } catch (const TKError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

void TformName::NewSession(bool confirm, bool resetInputs)
{
    // Ignored while a search runs, and when the user cancels the save question.
    if (isSearching())
        return;
    if (confirm && ConfirmSave() == TAnswer::Cancel)
        return;
    // The thumbnailer is stopped before the results it works on are cleared.
    m_pane->StopThumbnailer();
    m_pane->showPerformSearch();
    // Gives back the input states recorded by LockSession.
    m_recorder->RestoreAll();
    if (resetInputs) {
        searchCriteria = TSearchCriteria();
        SetSearchCriteria();
    } else {
        // "Same search" keeps the criteria and only marks them as not finished.
        searchCriteria.isSearchFinish = false;
    }
    // A new statistics object, wired again by attachInfo; the file operations' getter picks it up.
    searchInfo = std::make_unique<TInfo>();
    attachInfo();
    results.clear();
    m_pane->listReset();
    m_pane->updateAllAction();
    if (m_pane->isFilterOn())
        m_pane->On1Click();
    sessionLog.Clear();
    if (resetInputs) {
        m_folderModel->clearChecks();
        extListBox->clear();
        ftEdit->clear();
        searchAllfileCK->setChecked(true);
        // Called directly because setChecked emits no toggle when the box is already checked.
        applyAllTypesState();
    }
    searchBtn->show();
    newSessionBtn->hide();
    newSessionSameBtn->hide();
    m_sessionChanged = false;
    m_sessionFileName.clear();
    SetSessionStatus();
    m_resultsWindow->recreateFolderMarkDialog();
    searchInfo->ResetListStats();
    searchInfo->Changed();
}

void TformName::LockSession()
{
    // Locking twice would record the disabled states and never give the inputs back.
    const bool alreadyLocked = searchBtn->isHidden();
    searchBtn->hide();
    newSessionBtn->show();
    newSessionSameBtn->show();
    // The buttons are swapped on every call; the states are recorded only on the first lock.
    if (alreadyLocked)
        return;
    m_recorder->RecordStates();
    m_recorder->DisableAll();
}

void TformName::loadParamActExecute()
{
    if (isSearching() || ConfirmSave() == TAnswer::Cancel)
        return;
    QString name;
    try {
        if (!ChooseOpenFile(this, QStringLiteral("Mirrorcull (*.mcs)|*.mcs|All Files|*.*"), name))
            return;
    } catch (const TKError &e) {
        ShowError(e.message());
        return;
    }
    // A failed load keeps the previous file name and changed mark; the pane is refreshed either
    // way.
    if (m_saveLoadDoc->LoadSession(name)) {
        m_sessionFileName = name;
        m_sessionChanged = false;
    }
    SetSessionStatus();
    m_pane->RefreshPref();
    m_pane->ResetThumbnailCache(true, true);
}

void TformName::saveParamActExecute()
{
    if (m_sessionFileName.isEmpty()) {
        QString name;
        if (!ChooseSaveFile(this, QStringLiteral("Mirrorcull (*.mcs)|*.mcs"), QStringLiteral(".mcs"), name))
            return;
        m_sessionFileName = name;
    }
    if (SaveSession(m_sessionFileName))
        m_sessionChanged = false;
    else
        m_sessionFileName.clear(); // so that the next save asks for a place again
    SetSessionStatus();
}

void TformName::SaveSessionAs1Click()
{
    QString name;
    // The new name becomes the session's file and clears the changed mark only after a good save.
    if (!ChooseSaveFile(this, QStringLiteral("KMC File (*.mcs)|*.mcs"), QStringLiteral(".mcs"), name))
        return;
    // A file that could not be written does not become the session's file.
    if (SaveSession(name)) {
        m_sessionFileName = name;
        m_sessionChanged = false;
    }
    SetSessionStatus();
}

void TformName::ExportSession1Click()
{
    QString name;
    // The file is chosen before the content dialog; cancelling either writes nothing.
    if (!ChooseSaveFile(this, QStringLiteral("Web document (*.htm)|*.htm"), QStringLiteral(".htm"), name))
        return;
    TformWhatExport dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Each box of the dialog selects one part of the export.
        m_saveLoadDoc->ExportSessionToHtml(name, dialog.searchCK->isChecked(), dialog.resultCK->isChecked(),
                                           dialog.historyCK->isChecked());
    } catch (const TKError &e) {
        ShowError(e.message());
    }
}

void TformName::Lastsearchinfo1Click()
{
    m_searchInfoForm->exec();
}

void TformName::ToolButton13Click()
{
    // Counter texts are refreshed from the current statistics just before the dialog opens.
    m_counterForm->RefreshCounterTexts(*searchInfo, &lifetimeCounter);
    m_counterForm->exec();
}

void TformName::Log1Click()
{
    // A local asker lives only for this call.
    TMessageBoxAsker asker;
    ::Log1Click(sessionLog, m_appDataFolder, asker);
}

// ---- progress panel ----------------------------------------------------------------------------

void TformName::ShowFormLinked(QWidget *form, QWidget *panel)
{
    // One window at a time: the scan window stays linked while the phases run after it.
    for (QWidget *other : std::as_const(m_linkedForms))
        if (other != form)
            other->hide();
    // The host is first sized to the form; the form then becomes a plain child that fills it.
    panel->resize(form->size());
    form->setParent(panel, Qt::Widget);
    form->setGeometry(0, 0, panel->width(), panel->height());
    form->show();
    // Each form is listed once, however often it is shown.
    if (!m_linkedForms.contains(form))
        m_linkedForms << form;
    // The form's title becomes the label over the panel.
    m_progressLabel->setText(form->windowTitle());
    m_progressLabel->adjustSize();
    CenterizeFormProgressLink();
}

void TformName::CenterizeFormProgressLink()
{
    // E.g. a panel 800×600 and a host 560×300 give left 120 and top 150, with the title at (120,
    // 125).
    int left = (m_progressPanel->width() - m_progressInner->width()) / 2;
    int top = (m_progressPanel->height() - m_progressInner->height()) / 2;
    // Values below 1 become 0, so the host never starts above or left of the panel.
    if (left < 1)
        left = 0;
    if (top < 1)
        top = 0;
    m_progressInner->move(left, top);
    m_progressLabel->move(left, top - 25);
}

void TformName::CloseFormProgressLink(QWidget *form)
{
    m_linkedForms.removeAll(form);
    form->close();
    // Back to a hidden tool window owned by the main window, ready for the next search.
    form->setParent(this, Qt::Tool);
    form->hide();
}

// ---- search inputs -----------------------------------------------------------------------------

void TformName::GetSearchCriteria()
{
    // Only the hidden setting comes from the panel; read-only files are always included and system
    // files never.
    searchCriteria.isSearchHidden = hiddenCK->isChecked();
    searchCriteria.isSearchReadOnly = true;
    searchCriteria.isSearchSystem = false;
}

void TformName::SetSearchCriteria()
{
    hiddenCK->setChecked(searchCriteria.isSearchHidden);
}

QStringList TformName::checkedFolders() const
{
    // The checked folders come from the tree's model.
    return m_folderModel->checkedFolders();
}

QStringList TformName::typeList() const
{
    QStringList out;
    for (int i = 0; i < extListBox->count(); ++i)
        out << extListBox->item(i)->text();
    return out;
}

void TformName::addBtnClick()
{
    if (ftEdit->text().isEmpty())
        return;
    QStringList list = typeList();
    // AddTypeText works on a copy of the list and returns the types to append.
    const QStringList added = AddTypeText(list, ftEdit->text());
    extListBox->addItems(added);
    ftEdit->clear();
    ftEdit->setFocus();
}

void TformName::clrBtnClick()
{
    extListBox->clear();
}

void TformName::applyAllTypesState()
{
    // The type inputs are enabled only while "All supported types" is unchecked.
    const bool on = !searchAllfileCK->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{extListBox, ftEdit, addBtn, clrBtn, dropFmtBtn})
        w->setEnabled(on);
}

void TformName::paramBtnClick()
{
    TformParam dialog(searchCriteria, this);
    // The dialog opens just below the Parameters button.
    dialog.move(paramBtn->mapToGlobal(QPoint(0, paramBtn->height())));
    dialog.exec();
}

// ---- the search --------------------------------------------------------------------------------

bool TformName::isSearching() const
{
    // The progress panel's visibility is the search state; setSearchingLayout sets it.
    return !m_progressPanel->isHidden();
}

void TformName::setSearchingLayout(bool searching)
{
    // While searching, only the progress panel is shown; menus, toolbar and inputs are hidden.
    menuBar()->setVisible(!searching);
    m_toolBar->setVisible(!searching);
    m_mainPanel->setVisible(!searching);
    m_progressPanel->setVisible(searching);
    if (searching)
        CenterizeFormProgressLink();
}

void TformName::retireRun()
{
    if (!m_run)
        return;
    // The previous run's thread is joined before its context is destroyed.
    m_run->executor.WaitFor();
    m_run.reset();
}

void TformName::searchActExecute()
{
    // A handler that is pumping events raises m_observerDepth; a search started then would replace
    // m_run under that handler.
    if (isSearching() || m_observerDepth > 0)
        return;
    const QStringList folders = checkedFolders();
    if (folders.isEmpty()) {
        ShowInformation(QStringLiteral("Please select a folder first"));
        return;
    }
    if (!searchAllfileCK->isChecked() && extListBox->count() == 0) {
        ShowInformation(QStringLiteral("Please select a file type"));
        return;
    }
    GetSearchCriteria();
    m_saveShutFile.clear();
    if (m_pane->isFilterOn())
        m_pane->On1Click();
    // The file is asked for before anything is reset, so cancelling keeps the previous results.
    if (searchCriteria.isSavenShut) {
        QString name;
        if (!ChooseSaveFile(this, QStringLiteral("Mirrorcull (*.mcs)|*.mcs"), QStringLiteral(".mcs"), name))
            return;
        m_saveShutFile = name;
    }

    retireRun();
    results.clear();
    m_pane->listReset();
    m_pane->updateAllAction();
    m_pane->clearSortColumn();
    m_pane->ResetFolderList();

    m_searchStart = NowDateTime();
    // The source totals start again at zero for this run.
    searchInfo->SrcTotalFile = 0;
    searchInfo->SrcTotalSpace = 0;
    m_run = std::make_unique<RunningSearch>(this, searchCriteria, *searchInfo, lists);
    TSearchContext &ctx = m_run->ctx;
    // Remembers that system folders were added as exclusions; releaseSearchLists clears the mark
    // with the lists.
    m_sysExclusionsBuilt = searchCriteria.isExcludeSysFolder;
    if (m_sysExclusionsBuilt) {
        for (const QString &folder : Platform::systemFolders()) {
            TNodeDataSearch e;
            e.folder = folder;
            ctx.exclusions.push_back(e);
        }
    }
    // Entries are built from the checked folders and the listed types, or from all supported
    // types.
    ctx.entries = BuildSearchEntries(folders, typeList(), searchAllfileCK->isChecked());
    ctx.options.minFileSizeToMultithreading = appOption.minFileSizeToMultithreading;
    ctx.options.CthreadCount = appOption.CthreadCount;
    ctx.options.allowSkip = appOption.allowSkip;
    ctx.options.minFileSizeToSkip = appOption.minFileSizeToSkip;
    ctx.options.deleteIfNoPair = appOption.deleteIfNoPair;

    // The cancel flag is cleared before the engine runs, so an earlier Abort does not stop this
    // search.
    cancelFlag.store(false);
    searchCriteria.isSearchFinish = false;
    // From here isSearching is true, which refuses a second start.
    setSearchingLayout(true);
    RecreateTrayIcon();
    startTrayAnimation();
    m_searchFileForm->clearFolder();
    m_searchFileForm->setStartTime(m_searchStart);

    // The executor is resumed only after the context is complete.
    m_run->executor.Resume();
}

void TformName::updateProgressMsg(qint64 total, qint64 done)
{
    m_processingList->updateProgressMsg(total, done);
}

void TformName::WMBEGINFILESEARCH()
{
    // The depth is raised around processEvents, so a search click handled in it is refused.
    ++m_observerDepth;
    ShowFormLinked(m_searchFileForm, m_progressInner);
    m_searchFileForm->started(searchInfo->SrcTotalFile.load());
    // Lets the scan window paint at once.
    QCoreApplication::processEvents();
    --m_observerDepth;
}

void TformName::scanProgress(const QString &folder, qint64 found)
{
    m_searchFileForm->setProgress(folder, found);
}

void TformName::WMSHOWPROCESSFORM(bool firstPhase, const QString &title)
{
    m_searchFileForm->stopClock();
    // The first phase's clock counts from the search start, later phases from now.
    m_processingList->StartThreadMode(title, firstPhase ? m_searchStart : NowDateTime());
    ShowFormLinked(m_processingList, m_progressInner);
}

void TformName::WMCLOSEPROCESSFORM()
{
    m_processingList->StopTimer();
    if (m_linkedForms.contains(m_processingList))
        CloseFormProgressLink(m_processingList);
}

void TformName::WMCONTENTVSTBEGINUPDATE()
{
    m_pane->beginUpdate();
}

void TformName::WMCONTENTVSTENDUPDATE()
{
    m_pane->endUpdate();
    // The results are pruned after the pane's update ends and before its list is reset, so the
    // list shows the pruned rows.
    PruneSingleFileGroups(results, true);
    m_pane->listReset();
    m_pane->updateAllAction();
}

void TformName::appendResultRows(std::vector<TNodeDataResult> &rows)
{
    // Rows are moved, not copied, and the caller's vector is left empty.
    results.reserve(results.size() + rows.size());
    for (TNodeDataResult &row : rows)
        results.push_back(std::move(row));
    rows.clear();
}

void TformName::WMENDSEARCH()
{
    ++m_observerDepth;
    m_searchFileForm->stopClock();
    if (m_linkedForms.contains(m_searchFileForm))
        CloseFormProgressLink(m_searchFileForm);
    // The search is ended here after its scan window is closed.
    EndSearch(isCancelled());
    --m_observerDepth;
}

void TformName::WMCHECKCONTENT()
{
    // Without a run there is no context to check against.
    if (!m_run)
        return;
    ++m_observerDepth;
    // This was the executor's last message; its thread is on its way out.
    m_run->executor.WaitFor();
    // The search time so far is handed to the pane and to the content check's clock.
    m_elapsedSearch = NowDateTime() - m_searchStart;
    m_pane->setElapsedSearchTime(m_elapsedSearch);
    QString failure;
    // Errors are caught so EndSearch still restores the layout; the message is shown after that.
    try {
        runContentCheck();
    } catch (const TKError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    EndSearch(isCancelled());
    if (!failure.isEmpty())
        ShowError(failure);
    --m_observerDepth;
}

void TformName::runContentCheck()
{
    // No candidates means no check; the caller still ends the search.
    if (lists.candidateTree.empty())
        return;
    m_pane->setFileActionsEnabled(false);
    m_pane->beginUpdate();
    // The form is owned here, and m_checkContentForm is a plain copy that cleanUp clears before
    // the form is destroyed.
    auto form = std::make_unique<TformCheckContent>(this);
    m_checkContentForm = form.get();
    form->setSkipRule(appOption.allowSkip, appOption.minFileSizeToSkip);
    // Cleared again before the check's workers start.
    cancelFlag.store(false);
    form->setElapsed(m_elapsedSearch);
    m_searchFileForm->stopClock();
    ShowFormLinked(form.get(), m_progressInner);
    form->startClock();

    // cleanUp first cuts the observer's link to the form so no more progress reaches it, then
    // returns the form, prunes the results inside one pane update and destroys the form.
    auto cleanUp = [&] {
        m_run->observer.setCheckForm(nullptr);
        if (m_linkedForms.contains(form.get()))
            CloseFormProgressLink(form.get());
        m_pane->endUpdate();
        m_pane->beginUpdate();
        PruneSingleFileGroups(results, appOption.deleteIfNoPair);
        m_pane->endUpdate();
        m_pane->updateAllAction();
        m_checkContentForm = nullptr;
        form.reset();
    };
    try {
        TContentCheck check(m_run->ctx, results);
        // The handler holds the check by reference, so it is cleared before the check goes out of
        // scope.
        form->setSkipHandler([&check](bool assumeSame) { check.Skip(assumeSame); });
        m_run->observer.setCheckForm(form.get());
        CancelOnUnwind guard;
        check.run();
        guard.armed = false;
        form->setSkipHandler(nullptr);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TformName::EndSearch(bool cancelled)
{
    if (!cancelled) {
        // With no sound set, the default file from the program folder is used and kept in the
        // options.
        if (appOption.soundFile.isEmpty())
            appOption.soundFile = m_programFolder + QStringLiteral("tada.wav");
        if (appOption.isPlaySoundAfterSearch && IsExistingFile(appOption.soundFile) && m_sound)
            m_sound->play(appOption.soundFile);
        m_searchEnd = NowDateTime();
        // Only a finished search sets the end time and marks the session changed.
        m_sessionChanged = true;
    }
    SetSessionStatus();
    m_pane->updateAllAction();
    m_searchFileForm->stopClock();
    if (m_linkedForms.contains(m_searchFileForm))
        CloseFormProgressLink(m_searchFileForm);
    setSearchingLayout(false);
    stopTrayAnimation();
    const bool inTray = m_tray && m_tray->isVisible();
    // The window asks for attention only when it is neither active nor hidden in the tray.
    if (!isActiveWindow() && !inTray)
        QApplication::alert(this);

    if (!cancelled) {
        // A ten-second tray message when the window sits in the tray.
        if (inTray)
            m_tray->showMessage(kProductCaption, QStringLiteral("Search Finish"),
                                QSystemTrayIcon::Information, 10000);
        m_pane->showList();
        m_searchInfoForm->makeSearchInfo(searchCriteria, *searchInfo, results, m_searchStart, m_searchEnd);
        RecountList(results, *searchInfo);
        searchCriteria.isSearchFinish = true;
        // The inputs are locked only after a finished search; a cancelled one leaves them usable.
        LockSession();
        m_pane->RefreshPref();
        m_pane->ResetThumbnailCache(true, true);
        // Save-and-shutdown replaces the "No duplicates found" message.
        if (searchCriteria.isSavenShut)
            saveAndShutdown();
        else if (results.empty())
            ShowInformation(QStringLiteral("No duplicates found"));
    }
    // The search lists are freed whether or not the search was cancelled.
    releaseSearchLists();
}

void TformName::saveAndShutdown()
{
    // A session that could not be saved must not be lost to the shutdown.
    if (!SaveSession(m_saveShutFile))
        return;
    // Rejecting the countdown keeps the computer on.
    TformShutdown countdown(this);
    if (countdown.exec() != QDialog::Accepted)
        return;
    // Settings are written before power-off is requested.
    saveSettings();
    // The box in the parameters dialog is the user's own choice for this search; the option is the
    // standing one.
    m_shutdown->PowerOff(appOption.forceShutdown || searchCriteria.isForceShutdown);
}

void TformName::releaseSearchLists()
{
    lists.clear();
    // The run object itself stays until retireRun or the destructor; only its lists are emptied.
    if (m_run) {
        m_run->ctx.entries.clear();
        m_run->ctx.exclusions.clear();
    }
    m_sysExclusionsBuilt = false;
}

void TformName::saveSettings()
{
    // Each file has its own try, so a failing options file does not stop the counter from being
    // saved.
    try {
        appOption.SaveToFile(m_appDataFolder + QStringLiteral("mirrorcull.ini"));
    } catch (const TKError &e) {
        ShowError(e.message());
    }
    try {
        lifetimeCounter.SaveToFile(m_appDataFolder + QStringLiteral("mirrorcull.cnt"));
    } catch (const TKError &e) {
        ShowError(e.message());
    }
}

void TformName::setSoundPlayer(std::unique_ptr<TSoundPlayer> player)
{
    // Replaces the player; EndSearch plays nothing when it is null.
    m_sound = std::move(player);
}

void TformName::setShutdownHandler(std::unique_ptr<TShutdownHandler> handler)
{
    m_shutdown = std::move(handler);
}

// ---- tray --------------------------------------------------------------------------------------

void TformName::RecreateTrayIcon()
{
    // The timer is stopped first because its ticks use the tray icon being replaced.
    m_trayTimer->stop();
    delete m_tray;
    const TImageList &frames = TdmMain::instance().trayImages;
    m_trayFrame = 0;
    // With no frames, value(0) gives an empty icon.
    m_tray = new QSystemTrayIcon(frames.value(0), this);
    m_tray->setToolTip(kProductCaption);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            showFromTray();
    });
}

void TformName::startTrayAnimation()
{
    m_trayTimer->start();
}

void TformName::stopTrayAnimation()
{
    m_trayTimer->stop();
    const TImageList &frames = TdmMain::instance().trayImages;
    // The rest frame needs at least three frames; with fewer, the icon stays on the last animated
    // frame.
    if (m_tray && frames.size() > 2) {
        m_trayFrame = 2;
        m_tray->setIcon(frames.at(2));
    }
}

bool TformName::isTrayAnimating() const
{
    return m_trayTimer->isActive();
}

void TformName::showFromTray()
{
    // With minimise-to-tray on, the tray icon is hidden again when the window comes back.
    if (appOption.isMinToTray) {
        show();
        if (m_tray)
            m_tray->hide();
    }
    // The minimised state is cleared while the other state bits are kept.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// ---- events ------------------------------------------------------------------------------------

void TformName::firstTick()
{
    m_startupTimer->stop();
    // Runs its work only once, however often the window is shown.
    if (!m_firstTickPending)
        return;
    m_firstTickPending = false;
    setWindowState(windowState() | Qt::WindowMaximized);
    // Without a window manager nothing maximises the window: it then takes the screen's free area.
    QTimer::singleShot(300, this, [this] {
        const QScreen *s = screen();
        if (!s || isMinimized() || !isVisible())
            return;
        const QRect area = s->availableGeometry();
        // A 16 px margin is allowed; e.g. a free area 1920×1040 with a frame 1100 wide is smaller
        // than 1904, so the window takes the whole area.
        if (frameGeometry().width() < area.width() - 16 || frameGeometry().height() < area.height() - 16)
            setGeometry(area);
    });
    const QColor color = ColorFromValue(appOption.splitterColor, palette());
    QPalette pal = centralWidget()->palette();
    pal.setColor(QPalette::Window, color);
    centralWidget()->setPalette(pal);
    centralWidget()->setAutoFillBackground(true);
    m_pane->applyBackground(color);
    // The pane's actions are added to the main window so their shortcuts work anywhere in it.
    addActions(m_pane->allActions());
    m_pane->beginUpdate();
    m_pane->endUpdate();
}

void TformName::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Restarted on each show until firstTick clears the mark.
    if (m_firstTickPending)
        m_startupTimer->start();
    for (int r = 0; r < m_folderModel->rowCount(); ++r) {
        const QModelIndex root = m_folderModel->index(r, 0);
        // Root entries whose path is "/" are expanded on each show.
        if (m_folderModel->filePath(root) == QLatin1String("/"))
            VET->expand(root);
    }
    // A locked session keeps its inputs off, whatever "All supported types" says.
    if (!searchBtn->isHidden())
        applyAllTypesState();
}

void TformName::closeEvent(QCloseEvent *event)
{
    // The thumbnailer is stopped even when the close is then refused.
    m_pane->StopThumbnailer();
    // Closing is refused during a search and when the save question is cancelled.
    if (isSearching() || ConfirmSave() == TAnswer::Cancel) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void TformName::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && appOption.isMinToTray) {
        // The window is hidden on a later pass of the event loop, after the state change itself
        // has been handled.
        QTimer::singleShot(0, this, [this] {
            hide();
            if (m_tray)
                m_tray->show();
        });
    }
}

bool TformName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ftEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            addBtnClick();
            // Return is consumed here, so it adds the type and is not passed on to the edit.
            return true;
        }
    } else if (watched == extListBox && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            // Only the current item, and only while selected, is deleted; Delete is consumed
            // either way.
            if (QListWidgetItem *item = extListBox->currentItem(); item && item->isSelected())
                delete extListBox->takeItem(extListBox->row(item));
            return true;
        }
    } else if (watched == addBtn && event->type() == QEvent::Resize) {
        placeDropButton();
    } else if (watched == m_progressPanel && event->type() == QEvent::Resize) {
        CenterizeFormProgressLink();
    }
    // Resize events and the keys not handled above go on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

#pragma once

#include "engine/SearchTypes.h"
#include "fileops/Counter.h"
#include "fileops/OperationLog.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Asker.h"
#include "foundation/Records.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class TFolderCheckModel;
class TKEnabledRecorder;
class TResultsPane;
class TShutdownHandler;
class TSoundPlayer;
class TformCheckContent;
class TFileOperations;
class TformCheckContentMain;
class TformCounter;
class TformProcessingList;
class TformSaveLoadDoc;
class TformSearchFile;
class TformSearchInfo;

// The main window: the search panel on the left, the results on the right, the progress panel
// that replaces both while a search runs, the session's life cycle, the tray icon and the optional
// save and shutdown after a search.
class TformName : public QMainWindow
{
    Q_OBJECT
public:
    explicit TformName(QWidget *parent = nullptr);
    ~TformName() override;

    // Caption and session.
    void SetFormCaption(const QString &suffix);
    void SetSessionStatus();
    void NewSession(bool confirm, bool resetInputs);
    void LockSession();
    TAnswer ConfirmSave();
    // Saves through the session saver; false (after telling the user) when it could not.
    bool SaveSession(const QString &fileName);
    // The session commands of the "File" menu and the search info report of the "Tools" menu.
    void loadParamActExecute();
    void saveParamActExecute();
    void SaveSessionAs1Click();
    void ExportSession1Click();
    void Lastsearchinfo1Click();
    // "Counter" on the toolbar: the counter window, modal.
    void ToolButton13Click();
    // "Session log...": the log as a text file in the application-data folder, opened in the
    // desktop's viewer.
    void Log1Click();
    QString sessionFileName() const { return m_sessionFileName; }
    bool sessionChanged() const { return m_sessionChanged; }
    void setSessionChanged(bool changed);
    void setSessionFileName(const QString &fileName);

    // The progress panel.
    void ShowFormLinked(QWidget *form, QWidget *panel);
    void CenterizeFormProgressLink();
    void CloseFormProgressLink(QWidget *form);

    // Search inputs.
    void GetSearchCriteria();
    void SetSearchCriteria();
    QStringList checkedFolders() const;
    QStringList typeList() const;
    void addBtnClick();
    void clrBtnClick();
    void applyAllTypesState();
    void paramBtnClick();

    // The search.
    void searchActExecute();
    bool isSearching() const;
    void EndSearch(bool cancelled);

    // Messages of a search run (called by the observer on this window's thread).
    void updateProgressMsg(qint64 total, qint64 done);
    void WMCHECKCONTENT();
    void WMBEGINFILESEARCH();
    void WMENDSEARCH();
    void WMSHOWPROCESSFORM(bool firstPhase, const QString &title);
    void WMCLOSEPROCESSFORM();
    void WMCONTENTVSTBEGINUPDATE();
    void WMCONTENTVSTENDUPDATE();
    void scanProgress(const QString &folder, qint64 found);
    void appendResultRows(std::vector<TNodeDataResult> &rows);

    // Tray.
    void RecreateTrayIcon();
    void showFromTray();
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    int trayFrame() const { return m_trayFrame; }
    bool isTrayAnimating() const;

    // Seams: the end-of-search sound, the shutdown and the session writer.
    void setSoundPlayer(std::unique_ptr<TSoundPlayer> player);
    void setShutdownHandler(std::unique_ptr<TShutdownHandler> handler);
    using SessionSaver = std::function<void(const QString &fileName)>; // raises TKError on failure
    void setSessionSaver(SessionSaver saver) { m_sessionSaver = std::move(saver); }

    TResultsPane *resultsPane() const { return m_pane; }
    TformCheckContentMain *resultsWindow() const { return m_resultsWindow; }
    // Delete, Remove, Copy To and Move To of the results window.
    TFileOperations *fileOperations() const { return m_fileOps.get(); }
    TformCounter *counterForm() const { return m_counterForm; }
    TformSearchFile *searchFileForm() const { return m_searchFileForm; }
    TformProcessingList *processingListForm() const { return m_processingList; }
    TformCheckContent *checkContentForm() const { return m_checkContentForm; }
    TformSaveLoadDoc *saveLoadDoc() const { return m_saveLoadDoc.get(); }
    TformSearchInfo *searchInfoForm() const { return m_searchInfoForm; }
    TFolderCheckModel *folderModel() const { return m_folderModel; }
    QWidget *progressPanel() const { return m_progressPanel; }
    QWidget *progressInnerPanel() const { return m_progressInner; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QWidget *mainPanel() const { return m_mainPanel; }
    QToolBar *toolBar() const { return m_toolBar; }
    QString appDataFolder() const { return m_appDataFolder; }
    QString programFolder() const { return m_programFolder; }
    double searchStartTime() const { return m_searchStart; }
    double searchEndTime() const { return m_searchEnd; }

    // State shared with the rest of the program, owned here for the whole run.
    TKApplicationOption appOption;
    TKCounter lifetimeCounter;
    TSearchCriteria searchCriteria;
    std::unique_ptr<TInfo> searchInfo;
    TSearchLists lists;
    TResultList results;
    TformLog sessionLog{&appOption};

    // Controls of the search panel.
    QWidget *searchPanel = nullptr;
    QPushButton *paramBtn = nullptr;
    QTreeView *VET = nullptr;
    QCheckBox *hiddenCK = nullptr;
    QListWidget *extListBox = nullptr;
    QLineEdit *ftEdit = nullptr;
    QPushButton *addBtn = nullptr;
    QToolButton *dropFmtBtn = nullptr;
    QPushButton *clrBtn = nullptr;
    QCheckBox *searchAllfileCK = nullptr;
    QWidget *searchBtnPanel = nullptr;
    QPushButton *searchBtn = nullptr;
    QPushButton *newSessionBtn = nullptr;
    QPushButton *newSessionSameBtn = nullptr;
    QSplitter *splitter = nullptr;

    // Actions.
    QAction *searchAct = nullptr;
    QAction *newSessionAct = nullptr;
    QAction *loadParamAct = nullptr;
    QAction *saveParamAct = nullptr;
    QAction *saveSessionAsAct = nullptr;
    QAction *exportSessionAct = nullptr;
    QAction *counterAct = nullptr;
    QAction *exitAct = nullptr;
    QAction *logAct = nullptr;
    QAction *searchInfoAct = nullptr;
    QAction *menuBuilderAct = nullptr;
    QAction *optionAct = nullptr;
    QAction *quickStartAct = nullptr;
    QAction *resultGuideAct = nullptr;
    QAction *updateAct = nullptr;
    QAction *websiteAct = nullptr;
    QAction *supportAct = nullptr;
    QAction *aboutAct = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RunningSearch;

    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildSearchPanel();
    void buildProgressPanel();
    QAction *makeAction(const QString &caption, const QString &hint, const QKeySequence &key,
                        const QString &icon, int fallbackIcon);
    void notAvailable(const QString &command);
    void firstTick();
    void attachInfo();
    void saveSettings();
    void setSearchingLayout(bool searching);
    void startTrayAnimation();
    void stopTrayAnimation();
    void placeDropButton();
    void retireRun();
    void runContentCheck();
    void saveAndShutdown();
    void releaseSearchLists();

    QString m_sessionFileName;
    bool m_sessionChanged = false;
    QString m_appDataFolder;
    QString m_programFolder;
    QString m_saveShutFile;
    double m_searchStart = 0;
    double m_searchEnd = 0;
    double m_elapsedSearch = 0;
    bool m_firstTickPending = true;
    bool m_sysExclusionsBuilt = false;
    int m_observerDepth = 0;

    TResultsPane *m_pane = nullptr;
    TformCheckContentMain *m_resultsWindow = nullptr;
    std::unique_ptr<TFileOperations> m_fileOps;
    TformCounter *m_counterForm = nullptr;
    TFolderCheckModel *m_folderModel = nullptr;
    TformSearchFile *m_searchFileForm = nullptr;
    TformProcessingList *m_processingList = nullptr;
    TformCheckContent *m_checkContentForm = nullptr;
    TformSearchInfo *m_searchInfoForm = nullptr;
    std::unique_ptr<TformSaveLoadDoc> m_saveLoadDoc;
    std::unique_ptr<TKEnabledRecorder> m_recorder;
    std::unique_ptr<RunningSearch> m_run;
    std::unique_ptr<TSoundPlayer> m_sound;
    std::unique_ptr<TShutdownHandler> m_shutdown;
    SessionSaver m_sessionSaver;

    QWidget *m_mainPanel = nullptr;
    QWidget *m_resultsPanel = nullptr;
    QWidget *m_progressPanel = nullptr;
    QWidget *m_progressInner = nullptr;
    QLabel *m_progressLabel = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_fileTypeMenu = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QTimer *m_trayTimer = nullptr;
    int m_trayFrame = 0;
    QTimer *m_startupTimer = nullptr;
    QList<QWidget *> m_linkedForms;
};

#pragma once

#include "app/ResultsPane.h"
#include "foundation/Records.h"
#include "results/FindText.h"
#include "results/Marking.h"
#include "results/ResultSort.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TAsker;
class TIconCachers;
class TKApplicationOption;
class TResultModel;
class TResultTreeView;
class TRowCommands;
class TformFolderMark;
class TformSearch;

// The results window: the list of duplicate groups with its status strip, its actions and menus.
// The main window embeds it and drives its life cycle (see the public operations). The list, the
// statistics, the options and the asker belong to the main window and must outlive this window.
class TformCheckContentMain : public QWidget, public TResultsPane
{
    Q_OBJECT
public:
    // Runs a modal dialog and returns its result; tests put a script in its place.
    using DialogRunner = std::function<int(QDialog &)>;

    // The statistics as the main window keeps them: one object, one that setInfo() replaces, or
    // the holder of the current session's object (read at every use, so a new session's object
    // is picked up without a call; a null holder means no statistics).
    using InfoSource = std::function<TInfo *()>;
    TformCheckContentMain(TResultList &list, TInfo &info, TKApplicationOption &appOption, TAsker &asker,
                          QWidget *parent = nullptr);
    TformCheckContentMain(TResultList &list, std::unique_ptr<TInfo> &info, TKApplicationOption &appOption,
                          TAsker &asker, QWidget *parent = nullptr);
    TformCheckContentMain(TResultList &list, InfoSource info, TKApplicationOption &appOption, TAsker &asker,
                          QWidget *parent = nullptr);
    ~TformCheckContentMain() override;

    // --- For the main window -------------------------------------------------------------------

    // Bracket every change of the row set made outside this window (rows appended by the search,
    // a session loaded, rows removed or hidden): the view is reset once at the end. Marks changed
    // outside are announced with marksChanged().
    void beginBatch();
    void endBatch();
    void marksChanged();

    // Hides "Perform Search" and shows the list, then applies the preferences and refreshes the
    // action states and counters (end of a search, a session opened with a finished search).
    void showResults();
    // Empties the list, forgets the sort column, refreshes the action states and shows "Perform
    // Search" instead of the list (a search starts, a new session).
    void clearResults();
    // The sort column becomes none (a new search).
    void resetSort();
    // A new session: a fresh "Mark / unmark same folder" dialog.
    void recreateFolderMarkDialog();
    // Replaces the statistics object (the main window makes a fresh one per session). Whenever
    // the current object has no OnChange handler, this window attaches one that writes the mark
    // counter.
    void setInfo(TInfo &info);

    // The focused row and the selected rows, as indexes into the list.
    std::optional<std::size_t> focusedRow() const;
    TRowSelection selectedRows() const;
    // Focuses and selects a list row and scrolls it into view (centred when asked).
    void focusRow(std::size_t listRow, bool centre = false);

    // --- The results pane of the main window ----------------------------------------------------

    QWidget *widget() override { return this; }
    // "Mark", "Delete", "Remove", "Move To" and "List View".
    QList<QAction *> toolbarActions() const override;
    QList<QAction *> allActions() const override;
    void showPerformSearch() override;
    void showList() override;
    bool isListShown() const override;
    void beginUpdate() override { beginBatch(); }
    void endUpdate() override { endBatch(); }
    void listReset() override;
    // Off: the four marked-file actions stay off (while the content check runs); on: they follow
    // the marks again.
    void setFileActionsEnabled(bool enabled) override;
    void RefreshCounterTexts(TInfo &info) override;
    void applyBackground(const QColor &color) override;
    // Forgets the looked-up icons and the thumbnail ids of every row.
    void ResetThumbnailCache(bool icons, bool thumbnails) override;
    void clearSortColumn() override { resetSort(); }

    // --- Operations ----------------------------------------------------------------------------

    void RefreshPref() override;
    void updateAllAction() override;
    // The four actions that need a marked shown row; recounts the statistics on the way.
    void deleteCheckEnable();
    // The actions that need a row, and the mark counter's visibility.
    void checkEnable();
    // The actions that need a focused row.
    void VSTChange();
    void RecountList();
    // The handler for TInfo::OnChange: writes the mark counter line.
    void RefreshCounterTexts();
    void viewClick(int mode);
    void AutoMarkClick(int tag);
    void toggleSelection();
    void markFolderActExecute();
    void searchFormActExecute();
    void searchStringActExecute();
    void OpenFileActExecute();
    void OpenFolderActExecute();
    void copyTextActExecute();
    void copyFldTextActExecute();
    void propertiesActExecute();
    // Enter on the list and a left double-click on a row: open the file when it exists, otherwise
    // warn.
    void openFocusedRow();
    void sortByColumn(int column);
    // The export menu: every row (hidden ones too) with its group number and mark, into a file the
    // user chooses; a failed write is reported and leaves any previous file as it was.
    enum class TResultExportFormat { Html, Text, Csv };
    void exportResult(TResultExportFormat format);

    // --- Seams ---------------------------------------------------------------------------------

    void setRowCommands(std::unique_ptr<TRowCommands> commands);
    void setDialogRunner(DialogRunner runner);

    // Actions whose work is built elsewhere run a "not available yet" notice until their owner
    // takes them over with this (which drops that notice).
    void releasePlaceholder(QAction *action);

    TResultModel *model() const { return m_model; }
    TResultList &list() { return m_list; }
    const TResultSortState &sortState() const { return m_sort; }
    TformFolderMark *folderMarkDialog() const { return m_formFolderMark; }
    TformSearch *searchDialog() const { return m_formSearch; }
    TIconCachers *iconCache() const { return m_iconCache.get(); }

    // --- Controls, actions and menus -----------------------------------------------------------

    TResultTreeView *VST;
    QLabel *performPanel;
    QFrame *resPanel;
    QToolButton *findBtn;
    QToolButton *findNextBtn;
    QToolButton *filterBtn;
    QLabel *markCounterPanel;

    QAction *cCheckAct;
    QAction *delCheckAct;
    QAction *RemFromListAct;
    QAction *copyToAct;
    QAction *movetoAct;
    QAction *OpenFileAct;
    QAction *OpenFolderAct;
    QAction *copyTextAct;
    QAction *copyFldTextAct;
    QAction *propertiesAct;
    QAction *toggleSelAct;
    QAction *markFolderAct;
    QAction *searchFormAct;
    QAction *searchStringAct;
    QAction *filterAct;
    QAction *exportAct;
    QAction *listViewAct;
    QAction *startAct;

    QMenu *chkListPopup;
    QMenu *viewMenu;
    QMenu *AutoMarkPopup;
    // Filled by the group filter and the export; empty here.
    QMenu *filterMenu;
    QMenu *exportMenu;
    // "By folder, type, etc..." of AutoMarkPopup: the advanced marking dialog.
    QAction *advancedMarkItem;
    QActionGroup *viewModeGroup;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createControls();
    void placeholder(QAction *action, const QString &what);
    // Shows a menu at the bottom-left corner of the control that triggered `action`.
    void popupBelowInvoker(QMenu *menu, QAction *action);
    void layoutCounter();
    void afterBulkMarking();
    QString focusedPath() const;
    TInfo *currentInfo();

    TResultList &m_list;
    InfoSource m_infoSource;
    TKApplicationOption &m_option;
    TAsker &m_asker;
    TResultModel *m_model;
    std::unique_ptr<TIconCachers> m_iconCache;
    std::unique_ptr<TRowCommands> m_commands;
    DialogRunner m_runDialog;
    TformFolderMark *m_formFolderMark = nullptr;
    TformSearch *m_formSearch = nullptr;
    TResultSortState m_sort;
    QHash<QAction *, QMetaObject::Connection> m_placeholders;
};

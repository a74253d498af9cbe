#pragma once

#include "foundation/Records.h"

#include <QList>

class QAction;
class QColor;
class QWidget;

// What the main window needs from the window that shows the result list. The list itself
// (TResultList) belongs to the main window; the pane only shows it and acts on it.
class TResultsPane
{
public:
    virtual ~TResultsPane() = default;

    virtual QWidget *widget() = 0;
    // Its actions that also sit on the main window's toolbar, in toolbar order.
    virtual QList<QAction *> toolbarActions() const = 0;
    // Every action, so the main window can take them over and their shortcuts work everywhere.
    virtual QList<QAction *> allActions() const = 0;

    // "Perform Search" in place of the list, or the list.
    virtual void showPerformSearch() = 0;
    virtual void showList() = 0;
    virtual bool isListShown() const = 0;

    // While rows are added in bulk the view is not told about each one; endUpdate shows them all.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    // The list was changed as a whole (emptied, pruned, filled).
    virtual void listReset() = 0;

    virtual void updateAllAction() = 0;
    // The actions that change files stay off while the content check runs.
    virtual void setFileActionsEnabled(bool enabled) = 0;
    virtual void RefreshCounterTexts(TInfo &info) = 0;
    virtual void applyBackground(const QColor &color) = 0;

    // Preferences, thumbnails, sorting, the group filter and the folder list of the advanced
    // marking; a pane without them has nothing to do.
    virtual void RefreshPref() {}
    virtual void StopThumbnailer() {}
    virtual void ResetThumbnailCache(bool icons, bool thumbnails) { (void)icons, (void)thumbnails; }
    virtual void clearSortColumn() {}
    virtual bool isFilterOn() const { return false; }
    virtual void On1Click() {}
    virtual void ResetFolderList() {}
    virtual void setElapsedSearchTime(double days) { (void)days; }
};

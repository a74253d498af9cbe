/*
 * Declares the plain results pane: a widget that implements the results-pane interface over a
 * result list and options owned by the caller. The caller's objects are held by reference, so they
 * must outlive the pane.
 */
#pragma once

#include "app/ResultsPane.h"

#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QStackedWidget;
class QTreeView;
class TKApplicationOption;
class TPlainResultsModel;

// A plain view of the result list: path, size and group of every row, with the group colours, and
// the results window's actions present but disabled until their commands exist.
class TPlainResultsPane : public QWidget, public TResultsPane
{
    Q_OBJECT
public:
    TPlainResultsPane(TResultList &results, const TKApplicationOption &options, QWidget *parent = nullptr);
    ~TPlainResultsPane() override;

    QWidget *widget() override { return this; }
    QList<QAction *> toolbarActions() const override;
    QList<QAction *> allActions() const override;
    void showPerformSearch() override;
    void showList() override;
    bool isListShown() const override;
    void beginUpdate() override;
    void endUpdate() override;
    void listReset() override;
    void updateAllAction() override;
    void setFileActionsEnabled(bool enabled) override;
    void RefreshCounterTexts(TInfo &info) override;
    void applyBackground(const QColor &color) override;
    void RefreshPref() override;

    QTreeView *view() const { return m_view; }
    QAbstractItemModel *model() const;
    QLabel *performLabel() const { return m_performLabel; }
    QLabel *counterLabel() const { return m_counter; }

    // Set by the constructor. Their parent is the pane, which also owns them.
    QAction *cCheckAct = nullptr;
    QAction *delCheckAct = nullptr;
    QAction *RemFromListAct = nullptr;
    QAction *copyToAct = nullptr;
    QAction *movetoAct = nullptr;
    QAction *listViewAct = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TResultList &m_results;
    const TKApplicationOption &m_options;
    // Owned by the pane through QObject parenting.
    TPlainResultsModel *m_model;
    QStackedWidget *m_stack;
    QWidget *m_performPanel;
    QLabel *m_performLabel;
    QTreeView *m_view;
    QLabel *m_counter;
    // The nesting depth of beginUpdate calls. While it is above zero, the view does not paint and
    // the model is not reset.
    int m_updateDepth = 0;
};

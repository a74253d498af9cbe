#pragma once

#include <QList>
#include <QPointer>

class QWidget;

// Locks a panel of input controls while work runs and gives every control its own enabled state
// back afterwards.
//
// The walk follows the panel's controls, not Qt's internal widgets: containers (plain widgets,
// frames, group boxes, the pages of tab and stacked widgets, the content of a scroll area, the
// parts of a splitter) are walked and recorded only when they hold no controls; input widgets
// built from parts (spin boxes, combo boxes, item views, line edits, sliders, tab bars) are
// recorded whole; a button is recorded and its children walked too (the drop-down button inside
// the "Add" button).
class TKEnabledRecorder
{
public:
    explicit TKEnabledRecorder(QWidget *panel);

    // Never recorded, disabled or walked into.
    void ExcludeControl(QWidget *control);
    void RecordStates();
    void DisableAll();
    void RestoreAll();

    // The controls of the last recording, in walk order.
    QList<QWidget *> recordedControls() const;

private:
    struct Record
    {
        QPointer<QWidget> control;
        bool enabled;
    };

    void walk(QWidget *container);

    QPointer<QWidget> m_panel;
    QList<QPointer<QWidget>> m_excluded;
    QList<Record> m_records;
};

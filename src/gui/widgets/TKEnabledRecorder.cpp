/*
 * Records the own enabled flag of every control of a panel, disables them while work runs, and
 * puts each flag back afterwards. The walk recurses from the panel through the containers that
 * childControls lists, stopping at composite input widgets and at excluded controls. DisableAll
 * records afresh before disabling, and RestoreAll replays that recording, so the two are meant to
 * be called as a pair.
 */
#include "widgets/TKEnabledRecorder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>

namespace {

// Input widgets whose child widgets are their own parts, not controls of the panel.
bool isCompositeControl(const QWidget *w)
{
    // QScrollArea derives from QAbstractScrollArea, so it must be ruled out before the test below,
    // or its content would never be walked.
    if (qobject_cast<const QScrollArea *>(w))
        return false;
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QKeySequenceEdit *>(w);
}

// The controls directly inside a widget, in their order.
QList<QWidget *> childControls(QWidget *w)
{
    QList<QWidget *> out;
    // A composite control has no controls inside it, so walk records it as a leaf.
    if (isCompositeControl(w))
        return out;
    if (auto *area = qobject_cast<QScrollArea *>(w)) {
        if (area->widget())
            out << area->widget();
        return out;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->widget(i);
        return out;
    }
    if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            out << stack->widget(i);
        return out;
    }
    if (auto *box = qobject_cast<QToolBox *>(w)) {
        for (int i = 0; i < box->count(); ++i)
            out << box->widget(i);
        return out;
    }
    if (auto *splitter = qobject_cast<QSplitter *>(w)) {
        for (int i = 0; i < splitter->count(); ++i)
            out << splitter->widget(i);
        return out;
    }
    // Plain containers give their widget children in QObject child order.
    for (QObject *child : w->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        // Dialogs and pop-ups parented to the panel are windows of their own.
        if (!widget->isWindow())
            out << widget;
    }
    return out;
}

// A widget's own enabled flag, not the one it inherits from a disabled parent.
bool ownEnabled(const QWidget *w)
{
    // setEnabled(false) on the widget itself sets this attribute, while a disabled ancestor only
    // clears isEnabled(); reading the attribute keeps a parent's state from being mistaken for the
    // child's own.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

TKEnabledRecorder::TKEnabledRecorder(QWidget *panel) : m_panel(panel) {}

void TKEnabledRecorder::ExcludeControl(QWidget *control)
{
    // A null control is ignored, so the list never holds a null entry from this call.
    if (control)
        m_excluded.append(control);
}

void TKEnabledRecorder::RecordStates()
{
    // Clearing first means that recording twice does not duplicate entries; a panel that has gone
    // away leaves the recording empty.
    m_records.clear();
    if (m_panel)
        walk(m_panel);
}

void TKEnabledRecorder::walk(QWidget *container)
{
    for (QWidget *child : childControls(container)) {
        // An excluded control is skipped together with everything inside it.
        if (m_excluded.contains(child))
            continue;
        const QList<QWidget *> inner = childControls(child);
        if (!inner.isEmpty())
            walk(child);
        // Containers that hold controls are not recorded themselves; a button is recorded after
        // its inner controls, so a button with a drop-down child appears as the child first, then
        // the button.
        if (inner.isEmpty() || qobject_cast<QAbstractButton *>(child))
            m_records.append({child, ownEnabled(child)});
    }
}

void TKEnabledRecorder::DisableAll()
{
    // A second DisableAll without a RestoreAll in between would record the already-disabled
    // states, and a later RestoreAll would leave everything disabled.
    RecordStates();
    for (const Record &r : std::as_const(m_records))
        if (r.control)
            r.control->setEnabled(false);
}

void TKEnabledRecorder::RestoreAll()
{
    for (const Record &r : std::as_const(m_records))
        if (r.control)
            r.control->setEnabled(r.enabled);
}

QList<QWidget *> TKEnabledRecorder::recordedControls() const
{
    QList<QWidget *> out;
    for (const Record &r : m_records)
        if (r.control)
            out << r.control.data();
    return out;
}

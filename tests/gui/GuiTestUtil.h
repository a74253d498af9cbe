#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace GuiTest {

// Waits for a condition while events run; false when it did not come true in time.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Acts once on the next modal window that opens (from inside its own event loop). Whatever is
// still open after the time limit is rejected, so a fault fails the test instead of hanging it.
class OnNextModal
{
public:
    using Handler = std::function<void(QWidget *)>;

    explicit OnNextModal(Handler handler, int timeoutMs = 20000) : m_handler(std::move(handler))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, timeoutMs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && !m_done && modal->isVisible()) {
                m_done = true;
                QPointer<QWidget> target(modal);
                QTimer::singleShot(0, modal, [this, target] {
                    if (target)
                        m_handler(target.data());
                });
                return;
            }
            m_waited += 5;
            if (m_waited > timeoutMs && modal) {
                ADD_FAILURE() << "a modal window was left open: " << modal->metaObject()->className();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
            }
        });
        m_timer.start();
    }
    bool handled() const { return m_done; }

private:
    Handler m_handler;
    QTimer m_timer;
    bool m_done = false;
    int m_waited = 0;
};

// Runs an action on every widget of type T when it is shown.
template <typename T> class OnShow : public QObject
{
public:
    explicit OnShow(std::function<void(T *)> action) : m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~OnShow() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (T *target = qobject_cast<T *>(watched)) {
                ++m_count;
                m_action(target);
            }
        }
        return false;
    }

private:
    std::function<void(T *)> m_action;
    int m_count = 0;
};

} // namespace GuiTest

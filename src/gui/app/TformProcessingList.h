#pragma once

#include "foundation/ProgressSink.h"

#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Progress of one phase of a search (thread mode: embedded in the main window, fed by posted
// counts and repainted by its own 500 ms timer) or of a long list operation (synchronous mode: a
// modal window that runs the operation once and reports through onProcessingList).
class TformProcessingList : public QDialog
{
    Q_OBJECT
public:
    explicit TformProcessingList(QWidget *parent = nullptr);

    // Thread mode: the phase title and the time its clock counts from.
    void StartThreadMode(const QString &title, double startTime);
    // Stores the counts of a phase; the timer shows them.
    void updateProgressMsg(qint64 total, qint64 done);
    void StopTimer();

    // Synchronous mode: shows the window modally; 200 ms after it is shown a 1000 ms clock starts
    // and `operation` runs once; the window closes when it returns.
    void RunSynchronous(const QString &caption, double startTime, const std::function<void()> &operation);
    // Progress of the synchronous operation; counts of -1 leave the text alone.
    void onProcessingList(int percent, qint64 total, qint64 done);

    QProgressBar *progressBar() const { return m_bar; }
    QLabel *countLabel() const { return m_countText; }
    QLabel *clockLabel() const { return m_clock; }
    QPushButton *abortBtn() const { return m_abort; }
    bool isThreadMode() const { return m_threadMode; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void threadTick();
    void clockTick();

    QProgressBar *m_bar;
    QLabel *m_countText;
    QLabel *m_clock;
    QPushButton *m_abort;
    QTimer *m_timer;
    double m_start = 0;
    bool m_threadMode = true;
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    std::function<void()> m_operation;
    bool m_operationStarted = false;
};

// The sink of a long list operation that drives the synchronous processing-list window.
class TProcessingListSink : public TProgressSink
{
public:
    explicit TProcessingListSink(TformProcessingList &form) : m_form(form) {}
    void onProgress(int percent, qint64 total, qint64 done) override
    {
        m_form.onProcessingList(percent, total, done);
    }
    void pump() override;

private:
    TformProcessingList &m_form;
};

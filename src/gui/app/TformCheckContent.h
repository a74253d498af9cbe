#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TElidedLabel;

// Progress of the byte-by-byte proof: overall and per-pair bars, the pair being compared and its
// size, the search clock, "Skip" for big pairs and "Abort".
//
// The pair handler is called from the comparison workers, often tens of thousands of times per
// second; it only stores the latest pair, and the window shows it from its own refresh timer.
class TformCheckContent : public QWidget
{
    Q_OBJECT
public:
    explicit TformCheckContent(QWidget *parent = nullptr);

    void setSkipRule(bool allowSkip, qint64 minFileSizeToSkip);
    // The search time so far (days); the clock adds the time since the check started.
    void setElapsed(double days);
    void startClock();
    void stopClock();
    // Called with the answer chosen under "Assuming" (true for "Same").
    void setSkipHandler(std::function<void(bool)> handler) { m_skipHandler = std::move(handler); }

    // Any thread.
    void pairProgress(int percent, const QString &file1, const QString &file2, bool newPair, qint64 size);
    // The window's thread.
    void overallProgress(int percent);
    void beforeFinish();
    void finish();
    // Shows the latest stored pair at once (the refresh timer does it otherwise).
    void refreshNow();

    QProgressBar *overallBar() const { return m_overall; }
    QProgressBar *fileBar() const { return m_file; }
    TElidedLabel *file1Label() const { return m_file1; }
    TElidedLabel *file2Label() const { return m_file2; }
    QLabel *sizeLabel() const { return m_size; }
    QLabel *clockLabel() const { return m_clock; }
    QPushButton *skipBtn() const { return m_skip; }
    QPushButton *abortBtn() const { return m_abort; }
    bool assumeSame() const { return m_assumeSame; }

private:
    struct PairState
    {
        int percent = 0;
        QString file1;
        QString file2;
        qint64 size = 0;
        bool newPair = false;
        bool dirty = false;
    };

    void applyPending();
    void clockTick();

    QProgressBar *m_overall;
    QProgressBar *m_file;
    TElidedLabel *m_file1;
    TElidedLabel *m_file2;
    QLabel *m_size;
    QLabel *m_clock;
    QPushButton *m_skip;
    QPushButton *m_abort;
    QTimer *m_clockTimer;
    QTimer *m_refreshTimer;
    double m_elapsedBefore = 0;
    QElapsedTimer m_sinceStart;
    bool m_allowSkip = true;
    qint64 m_minFileSizeToSkip = 104857600;
    // The "Assuming" choice: not shown, "Not Same".
    bool m_assumeSame = false;
    std::function<void(bool)> m_skipHandler;

    std::mutex m_mutex;
    PairState m_pending;
};

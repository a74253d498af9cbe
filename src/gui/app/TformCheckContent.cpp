/*
 * Shows the progress of the byte-by-byte comparison in a tool window. Workers call pairProgress
 * from any thread, and it only records the newest pair under a mutex. A 100 ms refresh timer on
 * the window's thread copies that record out and updates the file bar, the two name labels, the
 * size label and the Skip button. A separate one-second timer drives the clock, which adds the
 * time since startClock to the search time given by setElapsed. Abort stops the clock and raises
 * the shared cancel flag, while Skip hands the "Assuming" choice to the handler the owner
 * installed.
 */
#include "app/TformCheckContent.h"

#include "app/ElidedLabel.h"
#include "foundation/Helpers.h"
#include "foundation/Records.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

TformCheckContent::TformCheckContent(QWidget *parent)
    : QWidget(parent, Qt::Tool), m_overall(new QProgressBar), m_file(new QProgressBar),
      m_file1(new TElidedLabel), m_file2(new TElidedLabel), m_size(new QLabel), m_clock(new QLabel),
      m_skip(new QPushButton(QStringLiteral("Skip"))), m_abort(new QPushButton(QStringLiteral("Abort"))),
      m_clockTimer(new QTimer(this)), m_refreshTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("(4/4) Comparing content "));

    auto *grid = new QGridLayout(ProgressBody(this));
    grid->setContentsMargins(16, 14, 16, 12);
    grid->setVerticalSpacing(6);
    for (QProgressBar *bar : {m_overall, m_file}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    grid->addWidget(new QLabel(QStringLiteral("Overall progress")), 0, 0, 1, 2);
    grid->addWidget(m_overall, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File progress")), 2, 0, 1, 2);
    grid->addWidget(m_file, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File 1     :")), 4, 0);
    grid->addWidget(m_file1, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("File 2     :")), 5, 0);
    grid->addWidget(m_file2, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("File size :")), 6, 0);
    grid->addWidget(m_size, 6, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_clock);
    bottom->addStretch(1);
    m_skip->setMinimumWidth(90);
    m_abort->setMinimumWidth(90);
    bottom->addWidget(m_skip);
    bottom->addWidget(m_abort);
    grid->addLayout(bottom, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // Placeholder names, shown until applyPending takes the first pair.
    m_file1->setFullText(QStringLiteral("filename1"));
    m_file2->setFullText(QStringLiteral("filename2"));
    // Skip stays off until applyPending shows a pair at or above the size threshold, and stays off
    // for good when skipping is not allowed.
    m_skip->setEnabled(false);
    m_clock->setText(ElapsedClockText(0));

    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TformCheckContent::clockTick);
    m_refreshTimer->setInterval(100);
    connect(m_refreshTimer, &QTimer::timeout, this, &TformCheckContent::applyPending);
    // The refresh timer runs for the window's whole life; idle ticks find nothing dirty and cost
    // only the lock.
    m_refreshTimer->start();

    connect(m_skip, &QPushButton::clicked, this, [this] {
        if (m_skipHandler)
            m_skipHandler(m_assumeSame);
    });
    // Abort does not close the window: it stops the clock and sets cancelFlag, and closing is left
    // to finish.
    connect(m_abort, &QPushButton::clicked, this, [this] {
        stopClock();
        cancelFlag.store(true);
    });
    // A sample text makes sizeHint count the size label's height before the height is fixed; the
    // label is then emptied until the first pair.
    m_size->setText(QStringLiteral("0 Byte"));
    setFixedSize(560, sizeHint().height());
    m_size->clear();
}

void TformCheckContent::setSkipRule(bool allowSkip, qint64 minFileSizeToSkip)
{
    m_allowSkip = allowSkip;
    m_minFileSizeToSkip = minFileSizeToSkip;
}

void TformCheckContent::setElapsed(double days)
{
    m_elapsedBefore = days;
    // Days become whole seconds, e.g. 0.5 days gives 43200 s.
    m_clock->setText(ElapsedClockText(qint64(days * 86400.0)));
}

void TformCheckContent::startClock()
{
    m_sinceStart.start();
    clockTick();
    m_clockTimer->start();
}

void TformCheckContent::stopClock()
{
    m_clockTimer->stop();
}

void TformCheckContent::clockTick()
{
    // E.g. 0.01 days before (864 s) plus 30 s since startClock shows 894 s.
    const qint64 before = qint64(m_elapsedBefore * 86400.0);
    // Before startClock the timer is invalid, so only the earlier search time counts.
    const qint64 since = m_sinceStart.isValid() ? m_sinceStart.elapsed() / 1000 : 0;
    m_clock->setText(ElapsedClockText(before + since));
}

void TformCheckContent::pairProgress(int percent, const QString &file1, const QString &file2, bool newPair,
                                     qint64 size)
{
    std::lock_guard lock(m_mutex);
    // A new pair seen since the last refresh keeps its mark even when later calls are continuations.
    if (newPair || m_pending.file1 != file1 || m_pending.file2 != file2) {
        m_pending.file1 = file1;
        m_pending.file2 = file2;
        m_pending.newPair = true;
    }
    // Percent and size are simply overwritten, so only the latest value between two refreshes is
    // ever shown.
    m_pending.percent = percent;
    m_pending.size = size;
    m_pending.dirty = true;
}

void TformCheckContent::refreshNow()
{
    applyPending();
}

void TformCheckContent::applyPending()
{
    PairState state;
    {
        std::lock_guard lock(m_mutex);
        if (!m_pending.dirty)
            return;
        // The state is copied and the marks cleared under the lock, and the widgets are touched
        // after it is released, so workers never wait on painting.
        state = m_pending;
        m_pending.dirty = false;
        m_pending.newPair = false;
    }
    m_file->setValue(qBound(0, state.percent, 100));
    // Names, size and Skip change only for a new pair; continuation updates move just the file
    // bar.
    if (state.newPair) {
        m_file1->setFullText(state.file1);
        m_file2->setFullText(state.file2);
        m_size->setText(SizeToText(state.size));
        if (m_allowSkip)
            m_skip->setEnabled(state.size >= m_minFileSizeToSkip);
    }
}

void TformCheckContent::overallProgress(int percent)
{
    m_overall->setValue(qBound(0, percent, 100));
}

void TformCheckContent::beforeFinish()
{
    stopClock();
}

void TformCheckContent::finish()
{
    stopClock();
    // The last pair stored after the final timer tick is shown before the window closes.
    applyPending();
    close();
}

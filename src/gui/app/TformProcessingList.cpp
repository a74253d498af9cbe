/*
 * Drives one progress window in two modes. In thread mode, StartThreadMode arms a 500 ms timer
 * whose ticks read the counts stored by updateProgressMsg and repaint the bar, the count text and
 * the clock, until StopTimer. In synchronous mode, RunSynchronous opens the window modally and
 * showEvent schedules the operation once. The 1000 ms timer then repaints only the clock, while
 * onProcessingList feeds the bar and counts, and the window accepts itself when the operation
 * returns. Abort and a reject during a running operation only set the shared cancelFlag.
 */
#include "app/TformProcessingList.h"

#include "app/ElidedLabel.h"
#include "foundation/Records.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>

TformProcessingList::TformProcessingList(QWidget *parent)
    : QDialog(parent, Qt::Tool), m_bar(new QProgressBar), m_countText(new QLabel), m_clock(new QLabel),
      m_abort(new QPushButton(QStringLiteral("Abort"))), m_timer(new QTimer(this))
{
    auto *grid = new QGridLayout(ProgressBody(this));
    grid->setContentsMargins(16, 14, 16, 12);
    grid->setVerticalSpacing(8);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    grid->addWidget(m_bar, 0, 0, 1, 2);
    grid->addWidget(m_countText, 1, 0);
    m_countText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_clock, 1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_abort->setMinimumWidth(90);
    bottom->addWidget(m_abort);
    grid->addLayout(bottom, 2, 0, 1, 2);

    m_clock->setText(ElapsedClockText(0));
    // One timer serves both modes; the mode is checked at every timeout, not when the timer is
    // connected.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_threadMode)
            threadTick();
        else
            clockTick();
    });
    // Abort never closes the window itself; it stays until the phase or the operation ends.
    connect(m_abort, &QPushButton::clicked, this, [] { cancelFlag.store(true); });
    // The sample "0/0" makes sizeHint include the count row's text height, so the fixed height
    // fits; it is cleared right after.
    m_countText->setText(QStringLiteral("0/0"));
    setFixedSize(440, sizeHint().height());
    m_countText->clear();
}

void TformProcessingList::StartThreadMode(const QString &title, double startTime)
{
    m_threadMode = true;
    m_start = startTime;
    m_total = 0;
    m_done = 0;
    setWindowTitle(title);
    m_bar->setValue(0);
    m_countText->clear();
    m_clock->setText(ElapsedClockText(SecondsSince(m_start)));
    // updateProgressMsg touches no widget, so new counts appear at the next tick, at most 500 ms
    // later.
    m_timer->start(500);
}

void TformProcessingList::updateProgressMsg(qint64 total, qint64 done)
{
    m_total = total;
    m_done = done;
}

void TformProcessingList::StopTimer()
{
    m_timer->stop();
}

void TformProcessingList::threadTick()
{
    m_clock->setText(ElapsedClockText(SecondsSince(m_start)));
    // Each atomic is read once so the bar and the text use one pair; e.g. done 1, total 3 gives
    // 33.3, rounded to 33. With total 0 the bar keeps its value, but the text still reads "0/0".
    const qint64 total = m_total;
    const qint64 done = m_done;
    if (total > 0)
        m_bar->setValue(int(std::lround(double(done) / double(total) * 100.0)));
    m_countText->setText(QString::number(done) + QLatin1Char('/') + QString::number(total));
}

void TformProcessingList::clockTick()
{
    m_clock->setText(ElapsedClockText(SecondsSince(m_start)));
}

void TformProcessingList::RunSynchronous(const QString &caption, double startTime,
                                         const std::function<void()> &operation)
{
    m_threadMode = false;
    m_start = startTime;
    m_operation = operation;
    // Cleared so that showEvent schedules this run's operation.
    m_operationStarted = false;
    setWindowTitle(caption);
    m_bar->setValue(0);
    m_countText->clear();
    m_clock->setText(ElapsedClockText(SecondsSince(m_start)));
    exec();
    // Stopping the timer and dropping the operation after exec lets a later reject close the
    // window normally instead of only setting cancelFlag.
    m_timer->stop();
    m_operation = nullptr;
}

void TformProcessingList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; the flag limits the operation to one start per
    // RunSynchronous, and thread mode never starts one.
    if (m_threadMode || m_operationStarted)
        return;
    m_operationStarted = true;
    // The operation runs inside the modal loop; its clock ticks and Abort clicks are handled only
    // when the operation pumps events through the sink.
    QTimer::singleShot(200, this, [this] {
        m_timer->start(1000);
        if (m_operation)
            m_operation();
        m_timer->stop();
        // A window already hidden, as after a reject with no operation set, is not accepted a
        // second time.
        if (isVisible())
            accept();
    });
}

void TformProcessingList::onProcessingList(int percent, qint64 total, qint64 done)
{
    // The percent is clamped, so 120 shows as 100 and -5 as 0.
    m_bar->setValue(qBound(0, percent, 100));
    if (total != -1 && done != -1)
        m_countText->setText(QString::number(done) + QLatin1Char('/') + QString::number(total));
}

void TformProcessingList::reject()
{
    // Embedded in the main window, the phase window closes only when its phase ends.
    if (m_threadMode && !isWindow())
        return;
    // Esc or the title bar while the operation runs only asks it to stop; it closes when it returns.
    if (!m_threadMode && m_operationStarted && m_operation) {
        cancelFlag.store(true);
        return;
    }
    // A top-level thread-mode window, or a synchronous one with no operation running, closes
    // normally.
    QDialog::reject();
}

void TProcessingListSink::pump()
{
    // Processing pending events here is what lets the clock timer, Abort and Esc react while a
    // synchronous operation runs.
    QCoreApplication::processEvents();
}

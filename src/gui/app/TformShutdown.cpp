/*
 * Counts down from the given seconds in a modal dialog, one step per tick of a timer whose
 * interval every instance shares through a function-local static. The timer starts when the dialog
 * is shown. Each tick updates the label, and reaching 0 stops the timer and accepts; Abort
 * rejects.
 */
#include "app/TformShutdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
int &interval()
{
    static int ms = 1000;
    return ms;
}
} // namespace

void TformShutdown::setTickInterval(int milliseconds)
{
    // Values below 1 become 1 ms. The change affects only timers started after it.
    interval() = qMax(1, milliseconds);
}

int TformShutdown::tickInterval()
{
    return interval();
}

TformShutdown::TformShutdown(QWidget *parent, int seconds)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_left(seconds),
      m_count(new QLabel), m_abort(new QPushButton(QStringLiteral("Abort"))), m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Shutdown"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(icon);
    row->addSpacing(8);
    auto *text = new QLabel(QStringLiteral("The PC will shutdown in"));
    row->addWidget(text);
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    // Room for two digits is reserved, so the label keeps its width as the number shrinks.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral(" 10 s ")));
    row->addWidget(m_count);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_abort->setMinimumWidth(90);
    buttons->addWidget(m_abort);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    connect(m_abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_timer, &QTimer::timeout, this, &TformShutdown::tick);
    showLeft();
}

void TformShutdown::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A second show does not restart a timer that is already counting.
    if (!m_timer->isActive())
        m_timer->start(interval());
}

void TformShutdown::tick()
{
    // With seconds 10 there are ten ticks: the label shows 9 down to 1, then 0, and the dialog
    // accepts. A start of 0 or less accepts on the first tick, showing 0.
    if (--m_left <= 0) {
        m_left = 0;
        m_timer->stop();
        showLeft();
        accept();
        return;
    }
    showLeft();
}

void TformShutdown::showLeft()
{
    m_count->setText(QLatin1Char(' ') + QString::number(m_left) + QStringLiteral(" s"));
}

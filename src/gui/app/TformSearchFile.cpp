/*
 * Builds the scan progress panel and keeps its labels current. setStartTime sets the time the
 * clock counts from, started fills the count and starts a 1000 ms clock timer, setProgress
 * replaces the folder and count, and stopClock ends the timer. Abort only sets the shared
 * cancelFlag.
 */
#include "app/TformSearchFile.h"

#include "app/ElidedLabel.h"
#include "foundation/Records.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TformSearchFile::TformSearchFile(QWidget *parent)
    : QWidget(parent, Qt::Tool), m_folder(new TElidedLabel), m_count(new QLabel), m_clock(new QLabel),
      m_abort(new QPushButton(QStringLiteral("Abort"))), m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Searching for file"));

    auto *grid = new QGridLayout(ProgressBody(this));
    grid->setContentsMargins(16, 14, 16, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Folder             : ")), 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Found            : ")), 1, 0);
    grid->addWidget(m_count, 1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_clock);
    bottom->addStretch(1);
    m_abort->setMinimumWidth(90);
    bottom->addWidget(m_abort);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TformSearchFile::tick);
    connect(m_abort, &QPushButton::clicked, this, [] { cancelFlag.store(true); });
    m_clock->setText(ElapsedClockText(0));
    // The width is fixed at 520; the height comes from the layout.
    setFixedSize(520, sizeHint().height());
}

void TformSearchFile::clearFolder()
{
    m_folder->setFullText(QString());
}

void TformSearchFile::started(qint64 filesFound)
{
    m_count->setText(QString::number(filesFound) + QStringLiteral(" files"));
    // The clock is brought up to date at once rather than waiting a full second for the first
    // timeout.
    tick();
    m_timer->start();
}

void TformSearchFile::stopClock()
{
    m_timer->stop();
}

void TformSearchFile::setProgress(const QString &folder, qint64 found)
{
    // An empty folder keeps the last one shown; only clearFolder blanks it. The count loses the "
    // files" suffix that started adds.
    if (!folder.isEmpty())
        m_folder->setFullText(folder);
    m_count->setText(QString::number(found));
}

void TformSearchFile::tick()
{
    m_clock->setText(ElapsedClockText(SecondsSince(m_start)));
}

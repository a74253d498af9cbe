/*
 * Runs a deletion inside its own progress window. Showing the window starts a single-shot timer,
 * and its tick calls startProc inside the modal loop. TDeleteProgressSink feeds the current path
 * and percentage to the label and the bar, and it pumps events so that Abort can still be clicked.
 * m_running marks the run: a cancel before the run starts closes the window at once, while a
 * cancel during the run only sets cancelFlag.
 */
#include "fileops/TformDeleteProgress.h"

#include "foundation/Helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TformDeleteProgress::TformDeleteProgress(QWidget *parent)
    : QDialog(parent, Qt::Tool), deleteGauge(new QProgressBar), filenameLbl(new QLabel),
      cancelBtn(new QPushButton(QStringLiteral("Abort"))), Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("formDeleteProgress"));
    setWindowTitle(QStringLiteral("Deleting"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    deleteGauge->setRange(0, 100);
    deleteGauge->setValue(0);
    deleteGauge->setTextVisible(false);
    layout->addWidget(deleteGauge);
    filenameLbl->setTextFormat(Qt::PlainText);
    // Room for about 62 average characters fits the path that DeleteFile shortens to 60.
    filenameLbl->setMinimumWidth(filenameLbl->fontMetrics().averageCharWidth() * 62);
    layout->addWidget(filenameLbl);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cancelBtn->setMinimumWidth(90);
    bottom->addWidget(cancelBtn);
    layout->addLayout(bottom);
    // The size is fixed once, at least 420 wide, so changing file names never resize the window.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TformDeleteProgress::timerTick);
    connect(cancelBtn, &QPushButton::clicked, this, &TformDeleteProgress::cancelBtnClick);
}

void TformDeleteProgress::DeleteFile(int percent, const QString &path)
{
    // Out-of-range values are clamped: 130 shows as 100, and -5 as 0.
    deleteGauge->setValue(qBound(0, percent, 100));
    filenameLbl->setText(ShortenPath(path, 60));
}

void TformDeleteProgress::DeleteFileFinish()
{
    if (isVisible())
        accept();
}

void TformDeleteProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Timer1->start();
}

void TformDeleteProgress::timerTick()
{
    Timer1->stop();
    if (!startProc)
        return;
    m_running = true;
    // The run calls a copy, so startProc can be replaced while it runs without destroying the
    // function that is executing.
    const std::function<void()> proc = startProc;
    proc();
    m_running = false;
}

void TformDeleteProgress::cancelBtnClick()
{
    cancelFlag.store(true);
    // Before the run has started there is nothing to wait for.
    if (!m_running) {
        Timer1->stop();
        QDialog::reject();
    }
}

void TformDeleteProgress::reject()
{
    // Esc arrives here, so it follows the same path as Abort and never closes the window in the
    // middle of a run.
    cancelBtnClick();
}

void TDeleteProgressSink::onProgress(int percent, qint64, qint64)
{
    m_form.DeleteFile(percent, m_path);
}

void TDeleteProgressSink::pump()
{
    if (m_beforePump)
        m_beforePump();
    // Lets the Abort click and repaints through while the run keeps the main thread busy.
    QCoreApplication::processEvents();
}

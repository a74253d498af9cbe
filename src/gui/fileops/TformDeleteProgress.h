#pragma once

#include "foundation/ProgressSink.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The small modal window of a deletion run. The run is its start procedure: it begins from the
// first tick of Timer1, about 200 ms after the window is on screen, inside the window's modal loop,
// and the window closes when it ends. "Abort" and Esc set cancelFlag; while the run works the
// window stays until the run has returned.
class TformDeleteProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TformDeleteProgress(QWidget *parent = nullptr);

    // The work to run once the window is shown.
    std::function<void()> startProc;

    // Progress hook: the bar and the file being dealt with.
    void DeleteFile(int percent, const QString &path);
    // Finish hook: closes the window.
    void DeleteFileFinish();

    bool isRunning() const { return m_running; }

    QProgressBar *deleteGauge;
    QLabel *filenameLbl;
    QPushButton *cancelBtn;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void timerTick();
    void cancelBtnClick();

    bool m_running = false;
};

// The sink of a deletion run: the file and the percentage go to the window, events are pumped once
// per row, and the run reads cancelFlag.
class TDeleteProgressSink : public TProgressSink
{
public:
    explicit TDeleteProgressSink(TformDeleteProgress &form, std::function<void()> beforePump = {})
        : m_form(form), m_beforePump(std::move(beforePump))
    {}
    void onProgress(int percent, qint64 total, qint64 done) override;
    void onItem(const QString &path) override { m_path = path; }
    void pump() override;

private:
    TformDeleteProgress &m_form;
    std::function<void()> m_beforePump;
    QString m_path;
};

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class TElidedLabel;

// The scan progress window: the folder being read, the files found so far and the time since the
// search started. Shown inside the main window's progress panel while the scan runs.
class TformSearchFile : public QWidget
{
    Q_OBJECT
public:
    explicit TformSearchFile(QWidget *parent = nullptr);

    void setStartTime(double days) { m_start = days; }
    void clearFolder();
    // The window was embedded: the count reads the files found so far and the clock runs.
    void started(qint64 filesFound);
    void stopClock();
    // Progress of the scan: the folder it is in and the count as plain digits.
    void setProgress(const QString &folder, qint64 found);

    TElidedLabel *folderLabel() const { return m_folder; }
    QLabel *countLabel() const { return m_count; }
    QLabel *clockLabel() const { return m_clock; }
    QPushButton *abortBtn() const { return m_abort; }

private:
    void tick();

    double m_start = 0;
    TElidedLabel *m_folder;
    QLabel *m_count;
    QLabel *m_clock;
    QPushButton *m_abort;
    QTimer *m_timer;
};

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The countdown before an unattended shutdown: accepted when it reaches 0, rejected by "Abort".
class TformShutdown : public QDialog
{
    Q_OBJECT
public:
    explicit TformShutdown(QWidget *parent = nullptr, int seconds = 10);

    // Length of one counted second; tests shorten it.
    static void setTickInterval(int milliseconds);
    static int tickInterval();

    int secondsLeft() const { return m_left; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *abortBtn() const { return m_abort; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();
    void showLeft();

    int m_left;
    QLabel *m_count;
    QPushButton *m_abort;
    QTimer *m_timer;
};

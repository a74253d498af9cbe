#pragma once

#include <QLabel>

// A one-line label that shows a long path with its middle left out, keeping the full text.
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();
    QString m_full;
};

// The framed, light body that a progress window lays its controls on, filling the window.
QWidget *ProgressBody(QWidget *form);

// "hh:nn:ss" of a duration in seconds; hours go on counting past a day.
QString ElapsedClockText(qint64 seconds);
// Seconds from a session date-time (days) to now.
qint64 SecondsSince(double startDays);

/*
 * A one-line label that shows its full text with the middle elided to the current width, with the
 * full text as tooltip, plus helpers for progress windows: elapsed-time text, whole seconds since
 * a date-time counted in days, and the framed body that fills a form.
 */
#include "app/ElidedLabel.h"

#include "foundation/DateTime.h"

#include <QFontMetrics>
#include <QFrame>
#include <QVBoxLayout>
#include <cmath>

TElidedLabel::TElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The ignored horizontal policy keeps a long path from widening the layout; elision makes the
    // text fit whatever width it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text);
    refit();
}

QSize TElidedLabel::minimumSizeHint() const
{
    return QSize(20, QLabel::minimumSizeHint().height());
}

void TElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void TElidedLabel::refit()
{
    // The 20-pixel floor matches minimumSizeHint, so a collapsed label still shows at least the
    // ellipsis.
    setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, qMax(20, contentsRect().width())));
}

QString ElapsedClockText(qint64 seconds)
{
    // Negative durations show as "00:00:00"; for example 3725 gives 3725/3600 = 1, 3725/60%60 = 2
    // and 3725%60 = 5, so "01:02:05".
    seconds = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 SecondsSince(double startDays)
{
    // Days are converted to seconds, and the tiny offset lets a product such as 2.9999999 from
    // floating-point rounding floor to 3 rather than 2.
    return qint64(std::floor((NowDateTime() - startDays) * 86400.0 + 1e-6));
}

QWidget *ProgressBody(QWidget *form)
{
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QFrame;
    body->setFrameShape(QFrame::StyledPanel);
    body->setFrameShadow(QFrame::Raised);
    body->setAutoFillBackground(true);
    QPalette pal = body->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    body->setPalette(pal);
    outer->addWidget(body);
    return body;
}

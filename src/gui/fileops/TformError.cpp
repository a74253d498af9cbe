/*
 * Lists the failures of file runs as red, unwrapped text in a read-only memo, and keeps the lines
 * exactly as they were added in m_lines. clearLines empties both stores and addLine appends to
 * both, so lines() and the memo stay in step. The memo shows each carriage return as a line break.
 */
#include "fileops/TformError.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformError::TformError(QWidget *parent)
    : QDialog(parent), memo(new QPlainTextEdit), closeBtn(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("formError"));
    setWindowTitle(QStringLiteral("Error"));
    resize(560, 300);

    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    // Without wrapping a long path stays on one line, and the always-on horizontal bar scrolls it.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, Qt::red);
    memo->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(memo, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    closeBtn->setMinimumWidth(90);
    bottom->addWidget(closeBtn);
    bottom->addSpacing(6);
    layout->addLayout(bottom);

    // Esc reaches reject(), which closes the window as "Close" does.
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TformError::clearLines()
{
    m_lines.clear();
    memo->clear();
}

void TformError::addLine(const QString &line)
{
    m_lines.append(line);
    // The carriage return inside a copy or move line puts its destination on a line of its own.
    QString shown = line;
    // m_lines keeps the '\r', so lineCount counts one entry per addLine call: "a.txt\rD:/x/a.txt"
    // is one entry but two memo lines.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memo->appendPlainText(shown);
}

void TformError::addLines(const QStringList &lines)
{
    for (const QString &line : lines)
        addLine(line);
}

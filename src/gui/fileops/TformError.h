#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The list of files that a delete, copy or move run could not handle. One window serves the whole
// program; each run clears it first and shows it at its end when it holds a line.
class TformError : public QDialog
{
    Q_OBJECT
public:
    explicit TformError(QWidget *parent = nullptr);

    void clearLines();
    void addLine(const QString &line);
    void addLines(const QStringList &lines);
    // The lines as they were added (a line may hold a carriage return of its own).
    const QStringList &lines() const { return m_lines; }
    qsizetype lineCount() const { return m_lines.size(); }

    QPlainTextEdit *memo;
    QPushButton *closeBtn;

private:
    QStringList m_lines;
};

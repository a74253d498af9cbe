#pragma once

#include <QMainWindow>

// The main window: search panel, results and progress panels.
class TformName : public QMainWindow
{
    Q_OBJECT
public:
    explicit TformName(QWidget *parent = nullptr);

    void SetFormCaption(const QString &suffix);
    void SetSessionStatus();

    QString sessionFileName() const { return m_sessionFileName; }
    bool sessionChanged() const { return m_sessionChanged; }

private:
    QString m_sessionFileName;
    bool m_sessionChanged = false;
};

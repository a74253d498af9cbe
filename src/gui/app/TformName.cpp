#include "app/TformName.h"

TformName::TformName(QWidget *parent) : QMainWindow(parent)
{
    resize(1000, 700);
    SetSessionStatus();
}

void TformName::SetFormCaption(const QString &suffix)
{
    setWindowTitle(QStringLiteral("Orrelwick Mirrorcull 2.8.5") + suffix);
}

void TformName::SetSessionStatus()
{
    if (m_sessionFileName.isEmpty())
        SetFormCaption(QStringLiteral(" <Unsaved Session>"));
    else if (m_sessionChanged)
        SetFormCaption(" <" + m_sessionFileName + "*>");
    else
        SetFormCaption(" <" + m_sessionFileName + ">");
}

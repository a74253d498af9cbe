/*
 * Builds the "Search Text" tool window: a line edit for the text and two radio buttons for the
 * direction. prepareToShow clears the edit before each showing. accept copies the edit's text into
 * m_searchText before closing, so searchText() changes only on OK, while direction() is read live
 * from the radio buttons.
 */
#include "results/TformSearch.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TformSearch::TformSearch(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search Text"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *label = new QLabel(QStringLiteral("Text to find"), this);
    srcEdit = new QLineEdit(this);
    srcEdit->setObjectName(QStringLiteral("srcEdit"));
    srcEdit->setMinimumWidth(260);
    label->setBuddy(srcEdit);

    auto *directionBox = new QGroupBox(QStringLiteral("Direction"), this);
    forwardRB = new QRadioButton(QStringLiteral("Forward"), directionBox);
    backwardRB = new QRadioButton(QStringLiteral("Backward"), directionBox);
    // Forward starts checked, and the two radio buttons share a group box, so direction() always
    // sees one of them checked.
    forwardRB->setChecked(true);
    auto *directionLayout = new QHBoxLayout(directionBox);
    directionLayout->addWidget(forwardRB);
    directionLayout->addWidget(backwardRB);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // OK is routed to the override rather than QDialog::accept, so the text is stored first;
    // Cancel goes straight to reject and leaves the stored text untouched.
    connect(buttons, &QDialogButtonBox::accepted, this, &TformSearch::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(srcEdit);
    layout->addWidget(directionBox);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TformSearch::prepareToShow()
{
    srcEdit->clear();
    srcEdit->setFocus();
}

TFindDirection TformSearch::direction() const
{
    // Any state other than Backward checked counts as Forward.
    return backwardRB->isChecked() ? TFindDirection::Backward : TFindDirection::Forward;
}

void TformSearch::accept()
{
    m_searchText = srcEdit->text();
    QDialog::accept();
}

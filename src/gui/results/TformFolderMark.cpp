/*
 * Builds the "Mark / unmark same folder" dialog and turns its controls into the options a marking
 * run takes. Both mark buttons go through markClick, which records which button was pressed and
 * accepts only when the folder box holds text. The caller writes the folder lines with
 * setFolderLines before showing the dialog, and reads options() after it is accepted; the
 * markExceptOne flag in those options comes from the recorded tag.
 */
#include "results/TformFolderMark.h"

#include "foundation/Asker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The asker is kept by reference and used on every mark click with an empty folder box, so it must
// outlive the dialog.
TformFolderMark::TformFolderMark(TAsker &asker, QWidget *parent) : QDialog(parent), m_asker(asker)
{
    setWindowTitle(QStringLiteral("Mark / unmark same folder"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto *folderBox = new QGroupBox(QStringLiteral("Folder"), this);
    fldEdit = new QPlainTextEdit(folderBox);
    fldEdit->setObjectName(QStringLiteral("fldEdit"));
    fldEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    fldEdit->setMinimumSize(420, 120);
    subfolderCK = new QCheckBox(QStringLiteral("Include sub folders"), folderBox);
    subfolderCK->setObjectName(QStringLiteral("subfolderCK"));
    auto *folderLayout = new QVBoxLayout(folderBox);
    folderLayout->addWidget(fldEdit);
    folderLayout->addWidget(subfolderCK);

    auto *actionBox = new QGroupBox(QStringLiteral("Action"), this);
    actionBox->setObjectName(QStringLiteral("fldActionGrp"));
    fldActionGrp = new QButtonGroup(this);
    auto *actionLayout = new QVBoxLayout(actionBox);
    const QStringList items{QStringLiteral("Mark matched, unmark others"),
                            QStringLiteral("Unmark matched, mark others"), QStringLiteral("Mark matched"),
                            QStringLiteral("Unmark matched")};
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), actionBox);
        // Button ids are the list positions 0 to 3, and options() casts the checked id straight to
        // TFolderMarkAction, so the order of items must follow that enumeration's values.
        fldActionGrp->addButton(radio, i);
        actionLayout->addWidget(radio);
    }
    fldActionGrp->button(int(TFolderMarkAction::MarkMatchedUnmarkOthers))->setChecked(true);

    markExceptOneBtn = new QPushButton(QStringLiteral("Mark except one "), this);
    markExceptOneBtn->setToolTip(QStringLiteral("Unmark at least a file in each group"));
    // With auto-default off here and on Cancel, Enter keeps going to "Mark" even while one of
    // these buttons has the focus.
    markExceptOneBtn->setAutoDefault(false);
    markBtn = new QPushButton(QStringLiteral("Mark"), this);
    markBtn->setDefault(true);
    cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelBtn->setAutoDefault(false);
    // Tag 1 is the only value markExceptOne() reports as true; "Mark" stores 0.
    connect(markExceptOneBtn, &QPushButton::clicked, this, [this] { markClick(1); });
    connect(markBtn, &QPushButton::clicked, this, [this] { markClick(0); });
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(markExceptOneBtn);
    buttons->addWidget(markBtn);
    buttons->addWidget(cancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(folderBox);
    layout->addWidget(actionBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TformFolderMark::setFolderLines(const QStringList &lines)
{
    // One folder per line, the same shape options() later hands to FolderListFromText.
    fldEdit->setPlainText(lines.join(u'\n'));
}

void TformFolderMark::markClick(int tag)
{
    // The tag is stored before the empty check, so a refused click still changes markExceptOne()
    // until the next click.
    m_tag = tag;
    // Only a completely empty box is refused; text made only of spaces or blank lines passes and
    // is left to FolderListFromText.
    if (fldEdit->toPlainText().isEmpty()) {
        m_asker.ShowInformation(QStringLiteral("Please select a folder first"));
        return;
    }
    accept();
}

TFolderMarkOptions TformFolderMark::options() const
{
    TFolderMarkOptions options;
    options.folderList = FolderListFromText(fldEdit->toPlainText());
    options.includeSubfolders = subfolderCK->isChecked();
    // checkedId() is -1 when no radio button is checked; qMax turns that into 0, the first action.
    options.action = TFolderMarkAction(qMax(0, fldActionGrp->checkedId()));
    options.markExceptOne = markExceptOne();
    return options;
}

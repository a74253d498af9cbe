/*
 * Asks where a copy or move should go: a folder, typed or picked in a folder browser, and one of
 * three radio choices for a name that already exists there. Ok checks the folder through
 * CheckDestinationFolder, and only after that stores the folder and the choice and accepts.
 * Because of this, folder() and collisionMode() change only on a successful Ok. The last browsed
 * folder is a function-local static, shared by every instance and by the static accessors for the
 * rest of the run.
 */
#include "fileops/TformSaveTo.h"

#include "widgets/Dialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString &lastBrowsed()
{
    static QString folder;
    return folder;
}
} // namespace

QString TformSaveTo::lastBrowsedFolder()
{
    return lastBrowsed();
}

void TformSaveTo::setLastBrowsedFolder(const QString &folder)
{
    lastBrowsed() = folder;
}

TformSaveTo::TformSaveTo(TAsker &asker, QWidget *parent)
    : QDialog(parent, Qt::Tool), folderEdit(new QLineEdit), browseBtn(new QToolButton),
      RadioGroup1(new QGroupBox(QStringLiteral("If file already exist in destination folder"))),
      radioButtons(new QButtonGroup(this)), okBtn(new QPushButton(QStringLiteral("Ok"))),
      cancelBtn(new QPushButton(QStringLiteral("Cancel"))), m_asker(asker)
{
    setObjectName(QStringLiteral("formSaveTo"));
    setWindowTitle(QStringLiteral("Copy to"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Destination folder")));
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(4);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    folderRow->addWidget(folderEdit, 1);
    browseBtn->setObjectName(QStringLiteral("browseBtn"));
    browseBtn->setText(QStringLiteral(".."));
    browseBtn->setToolTip(QStringLiteral("Browse"));
    folderRow->addWidget(browseBtn);
    layout->addLayout(folderRow);

    auto *radios = new QVBoxLayout(RadioGroup1);
    const QStringList items{QStringLiteral("Auto resolve new name"), QStringLiteral("Overwrite"),
                            QStringLiteral("Dont copy / move")};
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i));
        // Button ids are the item positions 0, 1 and 2, and okBtnClick casts the checked id to
        // TCollisionMode, so the item order must match that enumeration's values.
        radioButtons->addButton(radio, i);
        radios->addWidget(radio);
    }
    // The first item starts checked, matching the AutoResolve default of m_mode.
    radioButtons->button(0)->setChecked(true);
    layout->addWidget(RadioGroup1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okBtn->setDefault(true);
    okBtn->setMinimumWidth(80);
    cancelBtn->setMinimumWidth(80);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    layout->addLayout(buttons);
    // A resize, not a fixed size, so the user can still widen the dialog for a long folder text.
    resize(sizeHint().expandedTo(QSize(420, 0)));

    connect(browseBtn, &QToolButton::clicked, this, &TformSaveTo::browseBtnClick);
    connect(okBtn, &QPushButton::clicked, this, &TformSaveTo::okBtnClick);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int TformSaveTo::collisionIndex() const
{
    const int id = radioButtons->checkedId();
    // With no button checked, checkedId is -1, and the first choice is reported instead.
    return id < 0 ? 0 : id;
}

void TformSaveTo::setCollisionIndex(int index)
{
    // An index with no button, such as 3 or -1, changes nothing.
    if (QAbstractButton *radio = radioButtons->button(index))
        radio->setChecked(true);
}

void TformSaveTo::browseBtnClick()
{
    const QString chosen = BrowseForFolder(this, QStringLiteral("Select Folder"), lastBrowsedFolder());
    // An empty answer leaves both the field and the remembered folder as they were.
    if (chosen.isEmpty())
        return;
    folderEdit->setText(chosen);
    setLastBrowsedFolder(chosen);
}

void TformSaveTo::okBtnClick()
{
    const QString text = folderEdit->text();
    // On refusal the dialog stays open, and m_folder and m_mode keep their earlier values.
    if (!CheckDestinationFolder(text, m_asker))
        return;
    m_folder = text;
    m_mode = TCollisionMode(collisionIndex());
    accept();
}

void TformSaveTo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

/*
 * Builds a fixed-size dialog with three unticked check boxes and OK and Cancel buttons, and
 * centres it on the primary screen. OK closes the dialog as Accepted only when at least one box is
 * ticked; otherwise a message is shown and the dialog stays open. Cancel rejects at once. The
 * caller reads the three boxes after the dialog returns.
 */
#include "persistence/TformWhatExport.h"

#include "widgets/Dialogs.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default title-bar buttons, so only the title and the close button
// are added back; there are no minimize or maximize buttons.
TformWhatExport::TformWhatExport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("formWhatExport"));
    setWindowTitle(QStringLiteral("Export Session"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Without auto-fill the white Window colour would not be painted behind the child widgets.
    setAutoFillBackground(true);

    auto *label = new QLabel(QStringLiteral("What to export ?"), this);
    searchCK = new QCheckBox(QStringLiteral("Search"), this);
    resultCK = new QCheckBox(QStringLiteral("Result"), this);
    historyCK = new QCheckBox(QStringLiteral("Log"), this);
    okBtn = new QPushButton(QStringLiteral("OK"), this);
    cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter goes through okBtnClick and its check, the same way a click does.
    okBtn->setDefault(true);
    connect(okBtn, &QPushButton::clicked, this, &TformWhatExport::okBtnClick);
    // Esc rejects as well.
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *boxes = new QVBoxLayout;
    // The 16-pixel left margin indents the boxes under the label.
    boxes->setContentsMargins(16, 0, 0, 0);
    for (QCheckBox *box : {searchCK, resultCK, historyCK})
        boxes->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(boxes);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Puts the dialog's top-left corner half a size hint up and to the left of the screen centre.
    // This is skipped when there is no primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}

void TformWhatExport::okBtnClick()
{
    // With nothing ticked there would be nothing to export, so the dialog does not close.
    if (!searchCK->isChecked() && !resultCK->isChecked() && !historyCK->isChecked()) {
        MessageDlg(QStringLiteral("Please select exported item"), TDialogType::Information, {TAnswer::Ok});
        return;
    }
    accept();
}

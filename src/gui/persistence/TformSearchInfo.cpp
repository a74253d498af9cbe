/*
 * Holds the text report of a finished search in a read-only memo, and lets the user save or clear
 * it. The free makeSearchInfo builds the report. It is shown with "\n" line ends, and reportText
 * turns them back into "\r\n", which is the form Save writes. Clear asks for confirmation first,
 * and only when the memo holds text.
 */
#include "persistence/TformSearchInfo.h"

#include "foundation/Error.h"
#include "persistence/SearchInfo.h"
#include "widgets/Dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The line end of the report as makeSearchInfo builds it and as Save writes it.
const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

TformSearchInfo::TformSearchInfo(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("formSearchInfo"));
    setWindowTitle(QStringLiteral("Search info"));
    resize(460, 420);

    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    saveBtn = new QPushButton(QStringLiteral("Save"), this);
    BitBtn1 = new QPushButton(QStringLiteral("Clear"), this);
    closeBtn = new QPushButton(QStringLiteral("Close"), this);
    // None of the buttons becomes the default when it takes focus, so Enter does not press Save or
    // Clear.
    for (QPushButton *button : {saveBtn, BitBtn1, closeBtn})
        button->setAutoDefault(false);
    connect(saveBtn, &QPushButton::clicked, this, &TformSearchInfo::saveBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TformSearchInfo::BitBtn1Click);
    // Esc closes through QDialog::reject as well.
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(saveBtn);
    bottom->addWidget(BitBtn1);
    bottom->addStretch(1);
    bottom->addWidget(closeBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->addWidget(memo, 1);
    layout->addLayout(bottom);

    // Centred once, at construction, using the 460 by 420 size set above.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TformSearchInfo::makeSearchInfo(const TSearchCriteria &searchCriteria, TInfo &searchInfo,
                                     const TResultList &list, double searchStartTime, double searchFinishTime,
                                     const QLocale &locale)
{
    memo->clear();
    const QString report =
        ::makeSearchInfo(searchCriteria, searchInfo, list, searchStartTime, searchFinishTime, locale);
    // Converted to "\n" for the memo; reportText restores "\r\n", so a report saved without edits
    // keeps its original line ends.
    memo->setPlainText(QString(report).replace(kLineEnd, QStringLiteral("\n")));
}

QString TformSearchInfo::reportText() const
{
    // toPlainText joins lines with "\n", and each one becomes "\r\n": "a\nb" gives "a\r\nb".
    return memo->toPlainText().replace(QLatin1Char('\n'), kLineEnd);
}

void TformSearchInfo::saveBtnClick()
{
    QString fileName;
    // When ChooseSaveFile returns false, nothing is written.
    if (!ChooseSaveFile(this, QStringLiteral("Text File(*.TXT)|*.TXT"), QStringLiteral(".TXT"), fileName))
        return;
    try {
        SaveSearchInfo(fileName, reportText());
    } catch (const TKError &e) {
        // Only TKError is caught and shown here; any other exception passes on to the caller.
        ShowError(e.message());
    }
}

void TformSearchInfo::BitBtn1Click()
{
    if (memo->document()->isEmpty())
        return;
    if (BeepMessage(QStringLiteral("Are you sure to clear ?"), TDialogType::Confirmation,
                    {TAnswer::Yes, TAnswer::No}, TBeepType::Information) == TAnswer::Yes)
        memo->clear();
}

/*
 * Checks the dialog that marks or unmarks results by folder, with its four action radios, its
 * sub-folder box and its two mark buttons. A mark button accepts only when the folder text is not
 * empty. Otherwise it has the injected TScriptedAsker show a message and stays open. Either way it
 * records which of the two buttons was used. options() turns the text into a lowercased folder
 * list without blank lines, together with the action, sub-folder flag and mark-except-one choice.
 */
#include "results/TformFolderMark.h"

#include "foundation/Asker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

TEST(TformFolderMark, StartsWithTheDescribedControls)
{
    TScriptedAsker asker;
    TformFolderMark form(asker);
    EXPECT_EQ(form.windowTitle(), "Mark / unmark same folder");
    EXPECT_EQ(form.subfolderCK->text(), "Include sub folders");
    EXPECT_FALSE(form.subfolderCK->isChecked());
    QStringList actions;
    for (QAbstractButton *b : form.fldActionGrp->buttons())
        actions << b->text();
    EXPECT_EQ(actions, QStringList({"Mark matched, unmark others", "Unmark matched, mark others",
                                    "Mark matched", "Unmark matched"}));
    // The first action, id 0, starts out checked.
    EXPECT_EQ(form.fldActionGrp->checkedId(), 0);
    EXPECT_EQ(form.markExceptOneBtn->text(), "Mark except one ");
    EXPECT_EQ(form.markExceptOneBtn->toolTip(), "Unmark at least a file in each group");
    EXPECT_TRUE(form.markBtn->isDefault());
    EXPECT_EQ(form.fldEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(TformFolderMark, MarkButtonsCloseOnlyWithAFolderAndTellWhichClosed)
{
    TScriptedAsker asker;
    TformFolderMark form(asker);
    struct Case
    {
        QString memo;
        bool exceptOne;
        bool accepted;
    };
    const Case cases[] = {
        {"", false, false},
        {"", true, false},
        {"/Data/Photos/\n\n/data/more/", false, true},
        {"\n", true, true}, // some text, though no folder: the run then matches nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        asker.asked.clear();
        // The result is reset before each click, so an accept in one case cannot carry over into
        // the next.
        form.setResult(QDialog::Rejected);
        form.fldEdit->setPlainText(c.memo);
        (c.exceptOne ? form.markExceptOneBtn : form.markBtn)->click();
        // Empty text rejects with the message, while text holding only a newline is accepted even
        // though it names no folder.
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(asker.messages(),
                  c.accepted ? QStringList() : QStringList({"Please select a folder first"}));
        EXPECT_EQ(form.markExceptOne(), c.exceptOne);
    }
    // A CRLF and an empty line are mixed in: options() drops the blank entries and lowercases
    // every letter.
    form.fldEdit->setPlainText("/Data/Photos/\r\n\n/data/More/");
    form.subfolderCK->setChecked(true);
    // Id 3 is the fourth action, Unmark matched.
    form.fldActionGrp->button(3)->setChecked(true);
    const TFolderMarkOptions options = form.options();
    EXPECT_EQ(options.folderList, QStringList({"/data/photos/", "/data/more/"}));
    EXPECT_TRUE(options.includeSubfolders);
    EXPECT_EQ(options.action, TFolderMarkAction::UnmarkMatched);
    // Still true from the last case in the table, which clicked mark except one.
    EXPECT_TRUE(options.markExceptOne);

    // setFolderLines joins the list with newlines into the text box.
    form.setFolderLines({"/a/", "/b/"});
    EXPECT_EQ(form.fldEdit->toPlainText(), "/a/\n/b/");
}

} // namespace

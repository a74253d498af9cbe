/*
 * Checks the copy/move destination dialog: its labels and default collision choice, and how OK
 * checks the typed folder through the injected asker. It also covers the Browse button, which
 * fills in and remembers a folder, and rejection by Cancel or Escape. The remembered folder is
 * static, so TearDown empties it after each test.
 */
#include "fileops/TformSaveTo.h"

#include "TestEnv.h"
#include "foundation/Asker.h"
#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class TformSaveToTest : public ::testing::Test
{
protected:
    void TearDown() override { TformSaveTo::setLastBrowsedFolder(QString()); }

    DialogScript::Scope script;
    TestDir dir;
    TScriptedAsker asker;
    // Declared after asker, which it holds, so the asker is built first.
    TformSaveTo form{asker};
};

TEST_F(TformSaveToTest, ShowsItsControlsWithAutoResolveChosenFirst)
{
    EXPECT_EQ(form.browseBtn->text(), "..");
    EXPECT_EQ(form.browseBtn->toolTip(), "Browse");
    EXPECT_EQ(form.RadioGroup1->title(), "If file already exist in destination folder");
    QStringList items;
    for (QAbstractButton *b : form.radioButtons->buttons())
        items << b->text();
    EXPECT_EQ(items, (QStringList{"Auto resolve new name", "Overwrite", "Dont copy / move"}));
    EXPECT_EQ(form.collisionIndex(), 0);
    EXPECT_EQ(form.okBtn->text(), "Ok");
    EXPECT_EQ(form.cancelBtn->text(), "Cancel");
}

TEST_F(TformSaveToTest, OkRefusesAnEmptyOrMissingFolderAndKeepsAnExistingOne)
{
    const QString missing = dir.file("nowhere");
    struct Case
    {
        QString text;
        int mode;
        QString kind; // what the user is told, empty for nothing
        QString message;
        bool accepted;
    };
    const QList<Case> cases = {
        {"", 1, "info", "Please select folder first", false},
        {missing, 1, "beep", "Folder " + missing + " does not exist", false},
        {dir.path(), 1, "", "", true},
        {dir.path(), 2, "", "", true},
    };
    for (const Case &c : cases) {
        asker.asked.clear();
        // Reset to Rejected so an acceptance left by the previous case cannot pass for this one.
        form.setResult(QDialog::Rejected);
        form.folderEdit->setText(c.text);
        form.setCollisionIndex(c.mode);
        // An empty text asks for a folder, and a missing one beeps with a message. An existing
        // folder is accepted with no message, keeping the text and the chosen mode.
        form.okBtnClick();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted) << c.text.toStdString();
        if (c.kind.isEmpty()) {
            EXPECT_TRUE(asker.asked.isEmpty());
            EXPECT_EQ(form.folder(), c.text);
            // The mode enum's value equals the radio index chosen.
            EXPECT_EQ(int(form.collisionMode()), c.mode);
        } else {
            ASSERT_EQ(asker.asked.size(), 1);
            EXPECT_EQ(asker.asked.first().kind, c.kind);
            EXPECT_EQ(asker.asked.first().message, c.message);
        }
    }
}

TEST_F(TformSaveToTest, BrowseFillsTheFolderAndTheNextBrowseStartsThere)
{
    const QString first = dir.mkdir("first");
    DialogScript::pushFolder(first);
    form.browseBtn->click();
    EXPECT_EQ(form.folderEdit->text(), first);
    EXPECT_EQ(TformSaveTo::lastBrowsedFolder(), first);
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown().first().kind, "folder");
    EXPECT_EQ(DialogScript::shown().first().message, "Select Folder");

    // Cancelled: the text and the remembered folder stay.
    DialogScript::pushFolder(QString());
    // Queuing an empty folder makes the folder dialog come back cancelled.
    form.browseBtnClick();
    EXPECT_EQ(form.folderEdit->text(), first);
    // The second browse opened at the folder remembered from the first.
    EXPECT_EQ(DialogScript::shown().last().initial, first);
    EXPECT_EQ(TformSaveTo::lastBrowsedFolder(), first);
}

TEST_F(TformSaveToTest, CancelAndEscapeReject)
{
    for (int pass = 0; pass < 2; ++pass) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 5000));
        // Starting from Accepted means a Rejected result can only come from the button or the key.
        // The form is shown again on the second pass because the first pass hid it.
        form.setResult(QDialog::Accepted);
        if (pass == 0)
            form.cancelBtn->click();
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace

/*
 * Tests the export choice dialog: its caption, its single label and its three unticked boxes, and
 * that OK is refused with an information message when no box is ticked.
 */
#include "persistence/TformWhatExport.h"

#include "widgets/Dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TformWhatExport, OffersThreeUntickedPartsUnderItsCaption)
{
    TformWhatExport dialog;
    EXPECT_EQ(dialog.windowTitle(), "Export Session");
    // Only one label may exist, so the box captions cannot be stray labels beside the checkboxes.
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), "What to export ?");
    const QList<QCheckBox *> boxes = {dialog.searchCK, dialog.resultCK, dialog.historyCK};
    const QStringList captions = {"Search", "Result", "Log"};
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->text(), captions[i]);
        EXPECT_FALSE(boxes[i]->isChecked());
    }
    EXPECT_EQ(dialog.okBtn->text(), "OK");
    EXPECT_EQ(dialog.cancelBtn->text(), "Cancel");
}

TEST(TformWhatExport, OkNeedsATickedPart)
{
    // Each part alone is enough; with none the dialog says so and stays.
    for (int ticked = -1; ticked < 3; ++ticked) {
        SCOPED_TRACE(ticked);
        // Collects the message boxes raised during this pass so shown() can be inspected, and is
        // rebuilt on each pass so earlier messages do not carry over.
        DialogScript::Scope script;
        TformWhatExport dialog;
        dialog.show();
        const QList<QCheckBox *> boxes = {dialog.searchCK, dialog.resultCK, dialog.historyCK};
        if (ticked >= 0)
            boxes[ticked]->setChecked(true);
        dialog.okBtn->click();
        if (ticked < 0) {
            ASSERT_EQ(DialogScript::shown().size(), 1);
            EXPECT_EQ(DialogScript::shown().first().message, "Please select exported item");
            EXPECT_EQ(DialogScript::shown().first().dialogType, TDialogType::Information);
            EXPECT_EQ(DialogScript::shown().first().buttons, TButtons{TAnswer::Ok});
            EXPECT_TRUE(dialog.isVisible());
            // Nothing ever accepted the dialog, so its result keeps the default, which is
            // Rejected.
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            EXPECT_TRUE(DialogScript::shown().isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST(TformWhatExport, CancelAndEscapeReject)
{
    for (bool escape : {false, true}) {
        TformWhatExport dialog;
        dialog.show();
        dialog.resultCK->setChecked(true);
        // Setting Accepted first means the Rejected read afterwards is proof that cancel or Escape
        // set it, not a leftover default.
        dialog.setResult(QDialog::Accepted);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.cancelBtn->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace

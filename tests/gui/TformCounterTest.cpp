/*
 * Checks the counter dialog. It shows deleted, moved and total figures for this session beside
 * deleted and moved figures kept across sessions. RefreshCounterTexts takes the session TInfo and
 * an optional TKCounter pointer. It writes each label as a count followed by a bracketed size, and
 * a null pointer turns the lifetime grid to zeros. Further tests check the headings and label
 * styling, and that both Close and Escape hide the window.
 */
#include "fileops/TformCounter.h"

#include "fileops/Counter.h"
#include "foundation/Records.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TformCounter, LabelsShowTheSessionAndLifetimeFigures)
{
    TformCounter form;
    EXPECT_EQ(form.windowTitle(), "Counter");
    EXPECT_TRUE(form.totalInfLbl->wordWrap());

    TInfo info;
    info.DeletedFile = 3;
    info.DeletedSpace = 1536;
    info.MovedFile = 1;
    info.MovedSpace = 12;
    info.totalFiles = 8;
    info.totalSize = 4096;
    info.totalGroups = 4;
    TKCounter lifetime;
    // Beyond 32 bits, kept exactly.
    lifetime.AllSessionDeleted = 5000000000LL;
    lifetime.AllSessionDeletedFz = 1000;
    lifetime.AllSessionMoved = 7;
    lifetime.AllSessionMovedFz = 1025;
    form.RefreshCounterTexts(info, &lifetime);
    // 1536 bytes reads as 2 KB, and so do the 1025 lifetime bytes below, so sizes of 1 KB and more
    // round up to whole kilobytes rather than to the nearest one.
    EXPECT_EQ(form.deletedInfLbl->text(), "3 [2 KB]");
    EXPECT_EQ(form.movedInfLbl->text(), "1 [12 Byte]");
    EXPECT_EQ(form.totalInfLbl->text(), "8 [4 KB] in 4 groups");
    // The count keeps all ten digits, and 1000 bytes stays under 1024, so it is shown in bytes.
    EXPECT_EQ(form.deletedInfAllLbl->text(), "5000000000 [1000 Byte]");
    EXPECT_EQ(form.movedInfAllLbl->text(), "7 [2 KB]");

    // Without lifetime counters their grid reads zero.
    form.RefreshCounterTexts(TInfo(), nullptr);
    for (QLabel *label : {form.deletedInfLbl, form.movedInfLbl, form.deletedInfAllLbl, form.movedInfAllLbl})
        EXPECT_EQ(label->text(), "0 [0 Byte]");
    EXPECT_EQ(form.totalInfLbl->text(), "0 [0 Byte] in 0 groups");
}

TEST(TformCounter, HeadingsAndCaptionsAreInPlace)
{
    TformCounter form;
    QStringList texts;
    for (QLabel *label : form.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    for (const char *text : {"This Session", "All Session", "Deleted", "Moved", "Total"})
        EXPECT_TRUE(texts.contains(text)) << text;
    // Deleted and Moved each appear twice, once under This Session and once under All Session.
    EXPECT_EQ(texts.count("Deleted"), 2);
    EXPECT_EQ(texts.count("Moved"), 2);
    EXPECT_TRUE(form.deletedInfLbl->font().bold());
    EXPECT_EQ(form.deletedInfLbl->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form.deletedInfAllLbl->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST(TformCounter, CloseAndEscapeCloseTheWindow)
{
    TformCounter form;
    EXPECT_EQ(form.cancelBtn->text(), "Close");
    // Pass 0 closes through the button and pass 1 through Escape, showing the same form again each
    // time.
    for (int pass = 0; pass < 2; ++pass) {
        form.show();
        // Waits until the window is really exposed, so the click or key event reaches a live
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 5000));
        if (pass == 0)
            form.cancelBtn->click();
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace

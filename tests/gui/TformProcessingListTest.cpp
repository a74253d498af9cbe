/*
 * Drives the processing-list window in its two modes. In thread mode, posted counts are held until
 * the window's timer redraws them. In synchronous mode, RunSynchronous shows the window, runs the
 * given operation once and hides it again. Progress reaches the window through onProcessingList,
 * updateProgressMsg or a TProcessingListSink that is pumped. Escape and the abort button set the
 * shared cancelFlag, which the abort test clears before and after.
 */
#include "app/TformProcessingList.h"

#include "GuiTestUtil.h"
#include "foundation/DateTime.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(TformProcessingList, ThreadModeShowsThePostedCountsOnItsTimer)
{
    TformProcessingList form;
    form.StartThreadMode("(2/4) Collecting Data", NowDateTime());
    EXPECT_EQ(form.windowTitle(), "(2/4) Collecting Data");
    EXPECT_TRUE(form.isThreadMode());
    // Arguments are total then done. 150 of 2000 is 7.5 percent, which the bar shows as 8 once the
    // timer tick arrives.
    form.updateProgressMsg(2000, 150);
    // Stored, shown at the next tick.
    EXPECT_EQ(form.progressBar()->value(), 0);
    ASSERT_TRUE(GuiTest::waitFor([&] { return form.countLabel()->text() == "150/2000"; }, 5000));
    EXPECT_EQ(form.progressBar()->value(), 8);
    EXPECT_EQ(form.clockLabel()->text(), "00:00:00");
    // Embedded, Escape does not take the phase window away.
    QWidget panel;
    form.setParent(&panel, Qt::Widget);
    panel.show();
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    // The panel is declared after the form, so it is destroyed first; left as its child, the form
    // would be deleted by the panel and then again as a local.
    form.setParent(nullptr);
    form.updateProgressMsg(0, 0);
    ASSERT_TRUE(GuiTest::waitFor([&] { return form.countLabel()->text() == "0/0"; }, 5000));
    EXPECT_EQ(form.progressBar()->value(), 8) << "no total: the bar stays";
    form.StopTimer();
}

TEST(TformProcessingList, SynchronousModeRunsTheOperationOnceAndCloses)
{
    TformProcessingList form;
    int runs = 0;
    QString textDuring;
    int barDuring = -1;
    form.RunSynchronous("Removing", NowDateTime(), [&] {
        ++runs;
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.isThreadMode());
        // Arguments are percent, total and done, so the text becomes done/total and the bar takes
        // the percent.
        form.onProcessingList(50, 200, 100);
        form.onProcessingList(60, -1, 120); // unknown counts leave the text
        textDuring = form.countLabel()->text();
        barDuring = form.progressBar()->value();
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(textDuring, "100/200");
    EXPECT_EQ(barDuring, 60);
    EXPECT_EQ(form.windowTitle(), "Removing");
    EXPECT_FALSE(form.isVisible());
}

TEST(TformProcessingList, AbortAndEscapeAskTheOperationToStop)
{
    cancelFlag.store(false);
    TformProcessingList form;
    bool sawCancel = false;
    form.RunSynchronous("Moving", NowDateTime(), [&] {
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible()) << "Escape does not close a running operation";
        sawCancel = cancelFlag.load();
        cancelFlag.store(false);
        form.abortBtn()->click();
    });
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(cancelFlag.load());
    cancelFlag.store(false);
}

TEST(TProcessingListSink, FeedsTheWindow)
{
    TformProcessingList form;
    TProcessingListSink sink(form);
    sink.onProgress(25, 4, 1);
    // The sink's calls reach the window only when pumped.
    sink.pump();
    EXPECT_EQ(form.progressBar()->value(), 25);
    EXPECT_EQ(form.countLabel()->text(), "1/4");
}

} // namespace

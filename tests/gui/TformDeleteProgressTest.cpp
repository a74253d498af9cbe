/*
 * Checks the delete progress dialog, which runs the caller's startProc from inside its own modal
 * loop and closes with Accepted once DeleteFileFinish is called. DeleteFile sets the gauge and a
 * path shortened to 60 characters. TDeleteProgressSink passes item names and percentages from a
 * delete run on to the form, and it offers a cancel query and a pump hook. Abort during a run only
 * asks it to stop, while Escape before the run rejects the dialog without calling startProc.
 */
#include "fileops/TformDeleteProgress.h"

#include "GuiTestUtil.h"
#include "foundation/Helpers.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TformDeleteProgressTest : public ::testing::Test
{
protected:
    // cancelFlag is process-wide, so every test here starts and ends with it cleared.
    void SetUp() override { cancelFlag.store(false); }
    void TearDown() override { cancelFlag.store(false); }
    TformDeleteProgress form;
};

TEST_F(TformDeleteProgressTest, RunsItsStartProcedureInsideTheModalLoopAndClosesAtItsEnd)
{
    EXPECT_EQ(form.windowTitle(), "Deleting");
    EXPECT_EQ(form.cancelBtn->text(), "Abort");
    EXPECT_EQ(form.Timer1->interval(), 200);
    bool wasModal = false;
    int runs = 0;
    form.startProc = [&] {
        ++runs;
        // Recorded from inside startProc: by then the dialog must be the active modal widget and
        // report that it is running.
        wasModal = QApplication::activeModalWidget() == &form && form.isRunning();
        form.DeleteFileFinish();
    };
    GuiTest::OnNextModal guard([](QWidget *) {}); // rejects the window should it stay open
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(form.isRunning());
}

TEST_F(TformDeleteProgressTest, ProgressHookShowsTheBarAndTheShortenedPath)
{
    // 11 + 80 + 9 makes a 100-character path, so ShortenPath has to cut it down to fit 60.
    const QString longPath = "/home/user/" + QString(80, 'd') + "/file.txt";
    form.DeleteFile(42, longPath);
    EXPECT_EQ(form.deleteGauge->value(), 42);
    EXPECT_EQ(form.filenameLbl->text(), ShortenPath(longPath, 60));
    EXPECT_LE(form.filenameLbl->text().size(), 60);

    // The sink hands the file of a row and its percentage on together.
    TDeleteProgressSink sink(form);
    sink.onItem("/a/b.txt");
    sink.onProgress(100, 4, 4);
    EXPECT_EQ(form.deleteGauge->value(), 100);
    EXPECT_EQ(form.filenameLbl->text(), "/a/b.txt");
}

TEST_F(TformDeleteProgressTest, AbortDuringTheRunOnlyAsksItToStop)
{
    bool visibleAfterAbort = false;
    bool sawCancel = false;
    int pumpsBefore = 0;
    // The second argument is the pump hook, which the sink must call once for each pump().
    TDeleteProgressSink sink(form, [&] { ++pumpsBefore; });
    form.startProc = [&] {
        form.cancelBtn->click();
        // Read right after the click: the form must still be visible, because abort only requests
        // a stop.
        visibleAfterAbort = form.isVisible();
        sink.pump();
        sawCancel = sink.cancelled();
        form.DeleteFileFinish();
    };
    GuiTest::OnNextModal guard([](QWidget *) {});
    form.exec();
    EXPECT_TRUE(visibleAfterAbort);
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(pumpsBefore, 1);
}

TEST_F(TformDeleteProgressTest, EscapeBeforeTheRunClosesWithoutRunningIt)
{
    int runs = 0;
    form.startProc = [&] { ++runs; };
    // Posted with zero delay so that Escape arrives once exec has entered its loop, and before
    // startProc ever runs.
    QTimer::singleShot(0, &form, [this] { QTest::keyClick(&form, Qt::Key_Escape); });
    GuiTest::OnNextModal guard([](QWidget *) {});
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(runs, 0);
    // Escape also raises the global cancel request.
    EXPECT_TRUE(isCancelled());
}

} // namespace

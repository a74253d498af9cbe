/*
 * Checks the content-comparison progress form. It covers the starting captions and disabled skip
 * button, and the clock text built from a fraction of a day. pairProgress calls from several
 * threads must end with only the last pair showing. setSkipRule's allow flag and size threshold
 * decide whether skip is enabled. The skip, abort, overall-bar and finish actions are also
 * covered. Values passed to pairProgress reach the widgets through refreshNow, so the tests call
 * refreshNow before reading labels or the skip button.
 */
#include "app/TformCheckContent.h"

#include "app/ElidedLabel.h"
#include "foundation/Records.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(TformCheckContent, StartsEmptyWithSkipDisabled)
{
    TformCheckContent form;
    EXPECT_EQ(form.windowTitle(), "(4/4) Comparing content ");
    EXPECT_EQ(form.overallBar()->value(), 0);
    EXPECT_EQ(form.fileBar()->value(), 0);
    EXPECT_EQ(form.file1Label()->fullText(), "filename1");
    EXPECT_EQ(form.file2Label()->fullText(), "filename2");
    EXPECT_FALSE(form.skipBtn()->isEnabled());
    // setElapsed takes a fraction of a day: 65 / 86400 is 65 seconds, which reads as 00:01:05.
    form.setElapsed(65.0 / 86400.0);
    EXPECT_EQ(form.clockLabel()->text(), "00:01:05");
}

TEST(TformCheckContent, PairCallsFromManyThreadsShowTheLatestPair)
{
    TformCheckContent form;
    // Skip is allowed from 1000 bytes on, so the size passed with each pair decides whether the
    // button enables.
    form.setSkipRule(true, 1000);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // Four threads each send 20000 updates for the same form, with their own names and a size
        // of 10, racing one another.
        workers.emplace_back([&form, t] {
            for (int i = 0; i < 20000; ++i)
                form.pairProgress(i % 100, QString("/a/%1").arg(t), QString("/b/%1").arg(t), i == 0, 10);
        });
    }
    for (std::thread &w : workers)
        w.join();
    // Sent after every worker has joined: two calls for one pair, 40 then 70 percent at 5000
    // bytes, and only the latest may show after the refresh.
    form.pairProgress(40, "/big/one", "/big/two", true, 5000);
    form.pairProgress(70, "/big/one", "/big/two", false, 5000);
    form.refreshNow();
    EXPECT_EQ(form.file1Label()->fullText(), "/big/one");
    EXPECT_EQ(form.file2Label()->fullText(), "/big/two");
    EXPECT_EQ(form.fileBar()->value(), 70);
    EXPECT_FALSE(form.sizeLabel()->text().isEmpty());
    // 5000 bytes is over the 1000-byte threshold set above, so skip enables.
    EXPECT_TRUE(form.skipBtn()->isEnabled());

    // 999 is one byte under the threshold, and a size that small is shown unscaled in bytes.
    form.pairProgress(0, "/s/1", "/s/2", true, 999);
    form.refreshNow();
    EXPECT_FALSE(form.skipBtn()->isEnabled()) << "below the skip size";
    EXPECT_EQ(form.sizeLabel()->text(), "999 Byte");
}

TEST(TformCheckContent, SkipStaysOffWhenNotAllowed)
{
    TformCheckContent form;
    form.setSkipRule(false, 1000);
    // 1LL << 40 bytes is far above the threshold, yet the false allow flag keeps skip off whatever
    // the size.
    form.pairProgress(0, "/x", "/y", true, 1LL << 40);
    form.refreshNow();
    EXPECT_FALSE(form.skipBtn()->isEnabled());
}

TEST(TformCheckContent, SkipAssumesNotSameAndAbortCancels)
{
    // cancelFlag is shared by every test in the process, so it is cleared before use and again at
    // the end.
    cancelFlag.store(false);
    TformCheckContent form;
    form.setSkipRule(true, 10);
    std::vector<bool> skips;
    // The handler records the flag it receives, and a skip must report the pair as not the same.
    form.setSkipHandler([&](bool same) { skips.push_back(same); });
    form.pairProgress(0, "/x", "/y", true, 100);
    form.refreshNow();
    form.skipBtn()->click();
    EXPECT_EQ(skips, std::vector<bool>{false});
    EXPECT_FALSE(form.assumeSame());
    form.startClock();
    // Abort, clicked with the clock running, must raise the shared cancel flag.
    form.abortBtn()->click();
    EXPECT_TRUE(cancelFlag.load());
    cancelFlag.store(false);
}

TEST(TformCheckContent, OverallBarAndFinish)
{
    TformCheckContent form;
    // Shown first, so the later check that finishing hides the window means something.
    form.show();
    form.overallProgress(42);
    EXPECT_EQ(form.overallBar()->value(), 42);
    form.startClock();
    // beforeFinish and then finish are called in that order, and together they leave the window
    // hidden.
    form.beforeFinish();
    form.finish();
    EXPECT_FALSE(form.isVisible());
}

} // namespace

/*
 * Checks the search-progress window's folder, count and clock labels, and the abort button's use
 * of cancelFlag. It also covers the elapsed-time formatter and the label that elides long paths in
 * the middle while keeping the full text.
 */
#include "app/TformSearchFile.h"

#include "app/ElidedLabel.h"
#include "foundation/DateTime.h"
#include "foundation/Records.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(TformSearchFile, ShowsTheFolderTheCountAndTheClock)
{
    TformSearchFile form;
    EXPECT_EQ(form.windowTitle(), "Searching for file");
    // Times are in days, so 3725 seconds back is 3725/86400. That is 1 h 2 min 5 s, and the check
    // leaves the last digit open for seconds that pass.
    form.setStartTime(NowDateTime() - 3725.0 / 86400.0);
    form.started(0);
    EXPECT_EQ(form.countLabel()->text(), "0 files");
    EXPECT_TRUE(form.clockLabel()->text().startsWith("01:02:0"));
    form.setProgress("/data/photos", 1234);
    EXPECT_EQ(form.folderLabel()->fullText(), "/data/photos");
    EXPECT_EQ(form.countLabel()->text(), "1234");
    // The final count comes without a folder; the last folder stays.
    form.setProgress(QString(), 1300);
    EXPECT_EQ(form.folderLabel()->fullText(), "/data/photos");
    EXPECT_EQ(form.countLabel()->text(), "1300");
    form.clearFolder();
    EXPECT_TRUE(form.folderLabel()->fullText().isEmpty());
    form.stopClock();
}

TEST(TformSearchFile, AbortSetsTheCancelFlag)
{
    cancelFlag.store(false);
    TformSearchFile form;
    form.abortBtn()->click();
    EXPECT_TRUE(cancelFlag.load());
    cancelFlag.store(false);
}

TEST(ElapsedClockText, HoursMinutesSeconds)
{
    EXPECT_EQ(ElapsedClockText(0), "00:00:00");
    EXPECT_EQ(ElapsedClockText(59), "00:00:59");
    EXPECT_EQ(ElapsedClockText(3725), "01:02:05");
    // Hours do not wrap at 24: 90000 s is 25 h. Negative input shows zero.
    EXPECT_EQ(ElapsedClockText(90000), "25:00:00");
    EXPECT_EQ(ElapsedClockText(-5), "00:00:00");
}

TEST(TElidedLabel, KeepsTheFullTextAndElidesTheMiddle)
{
    TElidedLabel label;
    // At 120 px the path cannot fit, so the shown text is shorter and keeps both ends.
    label.resize(120, 20);
    const QString path = "/very/long/folder/name/that/does/not/fit/in/the/label/file.txt";
    label.setFullText(path);
    EXPECT_EQ(label.fullText(), path);
    EXPECT_EQ(label.toolTip(), path);
    EXPECT_LT(label.text().size(), path.size());
    EXPECT_TRUE(label.text().startsWith("/very"));
    EXPECT_TRUE(label.text().endsWith("file.txt"));
}

} // namespace

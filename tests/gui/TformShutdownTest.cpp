/*
 * Drives the shutdown countdown dialog: with a fast tick it counts from ten to zero and accepts
 * itself, and a click on abort rejects it before any tick fires.
 */
#include "app/TformShutdown.h"

#include "GuiTestUtil.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class TformShutdownTest : public testing::Test
{
protected:
    // The tick interval is static and shared by every instance, so it is put back to one second
    // for the tests that follow.
    void TearDown() override { TformShutdown::setTickInterval(1000); }
};

TEST_F(TformShutdownTest, CountsDownFromTenAndCloses)
{
    TformShutdown::setTickInterval(5);
    TformShutdown countdown;
    EXPECT_EQ(countdown.countLabel()->text().trimmed(), "10 s");
    QStringList seen;
    QObject::connect(&countdown, &QDialog::finished,
                     [&] { seen << countdown.countLabel()->text().trimmed(); });
    EXPECT_EQ(countdown.exec(), QDialog::Accepted);
    EXPECT_EQ(countdown.secondsLeft(), 0);
    EXPECT_EQ(seen, QStringList{"0 s"});
}

TEST_F(TformShutdownTest, AbortCancels)
{
    // A one-minute tick cannot fire before the scripted click, so the count must still be at its
    // starting ten.
    TformShutdown::setTickInterval(60000);
    TformShutdown countdown;
    GuiTest::OnNextModal driver([](QWidget *modal) {
        auto *form = qobject_cast<TformShutdown *>(modal);
        ASSERT_NE(form, nullptr);
        form->abortBtn()->click();
    });
    EXPECT_EQ(countdown.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.handled());
    EXPECT_EQ(countdown.secondsLeft(), 10);
}

} // namespace

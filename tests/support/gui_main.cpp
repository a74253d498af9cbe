#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "TestEnv.h"

// Runs every test under a QApplication, redirecting home folders and choosing the offscreen
// platform before it is constructed.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnv::isolate();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

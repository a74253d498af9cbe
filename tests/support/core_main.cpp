/*
 * Runs every test under a QCoreApplication, redirecting home and XDG folders before the
 * application object exists.
 */
#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "TestEnv.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnv::isolate();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#include "testing/ChildProcess.h"
#include "testing/TestWatchdog.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

// A test binary whose tests need widgets defines this and makes a
// QApplication; every other binary gets a QGuiApplication.
__attribute__((weak)) std::unique_ptr<QCoreApplication> tfMakeTestApplication(int& argc, char** argv);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A GUI application so that QImage and fonts work; tests run offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::unique_ptr<QCoreApplication> app;
    if (tfMakeTestApplication) {
        app = tfMakeTestApplication(argc, argv);
    } else {
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    if (const tf::testing::ChildMain child = tf::testing::childToRun())
        return child();
    if (tf::testing::TestWatchdog* watchdog = tf::testing::TestWatchdog::fromEnvironment()) {
        // The listeners own what they are given.
        ::testing::UnitTest::GetInstance()->listeners().Append(watchdog);
    }
    return RUN_ALL_TESTS();
}

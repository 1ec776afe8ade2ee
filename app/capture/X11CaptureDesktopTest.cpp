/*
 * Checks that on a platform other than X11 installing returns early and leaves the grabber and the
 * card's desktop hooks unset.
 */
#include "app/capture/X11CaptureDesktop.h"

#include "app/capture/GlobalHotKey.h"
#include "app/capture/QuickCapturePanel.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace tf::app {
namespace {

TEST(X11CaptureDesktop, WithoutAnXServerNothingIsOfferedAndNothingBreaks)
{
    // Fatal, because on the xcb platform the call below would install everything and the checks
    // would test another case.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    installX11CaptureDesktop();
    EXPECT_FALSE(captureHotKeyAvailable());
    EXPECT_EQ(captureHotKeyGrabber(), nullptr);
    const QuickCapturePanel::Desktop& desktop = QuickCapturePanel::desktop();
    EXPECT_EQ(desktop.capture, nullptr);
    EXPECT_FALSE(desktop.takeKeyboard);
    EXPECT_FALSE(desktop.returnTo);
    EXPECT_FALSE(desktop.showEverywhere);
}

} // namespace
} // namespace tf::app

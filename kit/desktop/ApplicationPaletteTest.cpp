/*
 * Checks switching between the desktop's palette and the program's, and that disabled menu text is
 * drawn once in the dark one. ApplicationPalette keeps its state for the whole process, so each
 * test returns to the desktop's look before its scoped palette ends.
 */
#include "kit/desktop/ApplicationPalette.h"

#include "kit/desktop/AppearanceService.h"
#include "testing/desktop/PaletteColor.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QRect>


#include <gtest/gtest.h>

using tf::kit::ApplicationPalette;
using tf::kit::AppearanceService;

TEST(ApplicationPalette, OursOnlyForALookTheDesktopLacksAndTheDesktopsComesBack)
{
    for (const QColor window : {QColor("#f6f5f4"), QColor("#242424")}) {
        tf::testing::PaletteColor desktop(QPalette::Window, window);
        const QPalette desktopPalette = QApplication::palette();
        const bool desktopDark = ApplicationPalette::isDark(desktopPalette);
        AppearanceService appearance;

        // With the light window: show(false) changes nothing, show(true) puts ours in force, and a
        // second show(true) is again no change.
        EXPECT_FALSE(ApplicationPalette::show(desktopDark));
        ASSERT_TRUE(ApplicationPalette::show(!desktopDark));
        EXPECT_EQ(ApplicationPalette::isDark(QApplication::palette()), !desktopDark);
        EXPECT_FALSE(ApplicationPalette::show(!desktopDark));
        // Under our palette the desktop's lightness still decides.
        EXPECT_EQ(ApplicationPalette::desktop(), desktopPalette);
        EXPECT_EQ(appearance.isDark(), desktopDark);

        ASSERT_TRUE(ApplicationPalette::show(desktopDark));
        EXPECT_EQ(QApplication::palette(), desktopPalette);
        EXPECT_EQ(appearance.isDark(), desktopDark);
    }
}

namespace {

// Where a one-item menu draws anything but its background.
QRect inkOf(bool enabled)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"))->setEnabled(enabled);
    menu.adjustSize();
    const QImage drawn = menu.grab().toImage();
    // Samples the background near the top edge, above the text; the three-pixel margin in the
    // loops skips the frame.
    const QColor background = drawn.pixelColor(drawn.width() / 2, 3);
    QRect ink;
    for (int y = 3; y < drawn.height() - 3; ++y) {
        for (int x = 3; x < drawn.width() - 3; ++x) {
            if (drawn.pixelColor(x, y) != background) {
                // Grows a bounding rectangle; the first pixel replaces the null one.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

} // namespace

TEST(ApplicationPalette, DarkDisabledMenuTextIsDrawnOnceWithoutAnEtchedCopy)
{
    tf::testing::PaletteColor desktop(QPalette::Window, QColor("#f6f5f4"));
    ASSERT_TRUE(ApplicationPalette::show(true));
    const QRect enabled = inkOf(true);
    const QRect disabled = inkOf(false);
    // Comes before the assertions, so a failure there cannot leave the dark palette in force.
    ApplicationPalette::show(false);
    // Two empty rectangles would compare equal and prove nothing.
    ASSERT_FALSE(enabled.isEmpty());
    // An etched copy sits offset from the text and would enlarge the rectangle.
    EXPECT_EQ(disabled, enabled);
}

#include "kit/desktop/ApplicationPalette.h"

#include "kit/desktop/AppearanceService.h"
#include "testing/desktop/PaletteColor.h"

#include <QApplication>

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

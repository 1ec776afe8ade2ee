/*
 * Checks the order in which sources decide the dark look and reduced motion, and how often changes
 * are signalled. Table-driven tests build fresh desktop settings for each case and report only the
 * values that case names. Others keep one service alive and step it through changes under a spy.
 * Palette and environment are shared by the whole process, so the tests set them for a scope or
 * clean up after themselves.
 */
#include "kit/desktop/AppearanceService.h"

#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MotionPreference.h"
#include "testing/desktop/PaletteColor.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tf::kit;
using Scheme = DesktopSettings::ColorScheme;

namespace {

// The application palette's window colour for one scope.
struct PaletteWindow : tf::testing::PaletteColor {
    explicit PaletteWindow(const QColor& window) : PaletteColor(QPalette::Window, window) {}
};

} // namespace

TEST(AppearanceService, OverrideThenDesktopSchemeThenPaletteLightness)
{
    struct Case {
        const char* name;
        std::optional<bool> override;
        std::optional<Scheme> desktop;
        QColor window;
        bool dark;
    };
    // The window colours lie far from the limit of 128: #f6f5f4 has lightness 245 and #242424 has
    // 36. In the desktop and override cases the palette or scheme points the other way, so a wrong
    // order of precedence fails.
    const Case cases[] = {
        {"light palette, no word from the desktop", {}, {}, QColor("#f6f5f4"), false},
        {"dark palette, no word from the desktop", {}, {}, QColor("#242424"), true},
        {"no preference falls back to the palette", {}, Scheme::noPreference, QColor("#242424"), true},
        {"the desktop's dark wins over a light palette", {}, Scheme::dark, QColor("#f6f5f4"), true},
        {"the desktop's light wins over a dark palette", {}, Scheme::light, QColor("#242424"), false},
        {"an explicit light wins over the desktop", false, Scheme::dark, QColor("#242424"), false},
        {"an explicit dark wins over the desktop", true, Scheme::light, QColor("#f6f5f4"), true},
    };
    for (const Case& c : cases) {
        // Declared first and so destroyed last, which keeps the palette in force for the service's
        // whole life.
        PaletteWindow palette(c.window);
        DesktopSettings desktop;
        // Without a report the scheme stays unset, which is a different case from a reported
        // noPreference.
        if (c.desktop) {
            desktop.reportColorScheme(*c.desktop);
        }
        AppearanceService appearance(&desktop);
        appearance.setOverride(c.override);
        EXPECT_EQ(appearance.isDark(), c.dark) << c.name;
    }
}

TEST(AppearanceService, ChangedFollowsTheDesktopOncePerChange)
{
    PaletteWindow palette(QColor("#f6f5f4"));
    DesktopSettings desktop;
    AppearanceService appearance(&desktop);
    QSignalSpy changed(&appearance, &AppearanceService::changed);

    desktop.reportColorScheme(Scheme::dark);
    // Repeats the same scheme; the answer stays dark, so no second signal may follow.
    desktop.reportColorScheme(Scheme::dark);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());

    // While an explicit choice holds, the desktop changes nothing.
    appearance.setOverride(true);
    desktop.reportColorScheme(Scheme::light);
    EXPECT_EQ(changed.count(), 1);
    // The light scheme reported under the override takes effect now: dark turns to light, which is
    // the second signal.
    appearance.setOverride(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(appearance.isDark());
}

TEST(AppearanceService, APaletteChangeIsFollowedWithoutADesktop)
{
    PaletteWindow light(QColor("#f6f5f4"));
    AppearanceService appearance;
    QSignalSpy changed(&appearance, &AppearanceService::changed);
    {
        // Lightness 32 counts as dark, giving the first signal. Leaving the block brings the light
        // palette back and gives the second.
        PaletteWindow dark(QColor("#202020"));
        EXPECT_TRUE(appearance.isDark());
    }
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changed.count(), 2);
}

TEST(MotionPreference, EnvironmentThenDesktopThenMotion)
{
    struct Case {
        const char* env; // nullptr: unset
        std::optional<bool> animations;
        bool reduce;
    };
    // Animations and reduced motion are opposites, so animations off expects true. "1" and "0"
    // each outvote a desktop that says the contrary.
    const Case cases[] = {
        {nullptr, {}, false},
        {nullptr, false, true},
        {nullptr, true, false},
        {"1", true, true},
        {"0", false, false},
        {"maybe", false, true}, // not an answer: the desktop decides
    };
    for (const Case& c : cases) {
        if (c.env) {
            qputenv("TF_REDUCE_MOTION", c.env);
        } else {
            // The variable outlives a loop pass, so an unset case has to remove it explicitly.
            qunsetenv("TF_REDUCE_MOTION");
        }
        DesktopSettings desktop;
        if (c.animations) {
            desktop.reportAnimationsEnabled(*c.animations);
        }
        MotionPreference motion(&desktop);
        EXPECT_EQ(motion.reduceMotion(), c.reduce) << (c.env ? c.env : "unset");
    }
    // Keeps the last value from reaching later tests.
    qunsetenv("TF_REDUCE_MOTION");
}

TEST(MotionPreference, FollowsTheDesktopSwitch)
{
    // A value inherited from the surrounding environment would win over the desktop switch tested
    // here.
    qunsetenv("TF_REDUCE_MOTION");
    DesktopSettings desktop;
    MotionPreference motion(&desktop);
    QSignalSpy changed(&motion, &MotionPreference::changed);
    desktop.reportAnimationsEnabled(false);
    EXPECT_TRUE(motion.reduceMotion());
    desktop.reportAnimationsEnabled(true);
    EXPECT_FALSE(motion.reduceMotion());
    EXPECT_EQ(changed.count(), 2);
}

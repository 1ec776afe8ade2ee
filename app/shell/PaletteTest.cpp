/*
 * Checks how a look is put together and when it reaches the application. Palette::make is tried on
 * an Appearance built by hand for the fonts, and on a store for the theme and dark mode. The last
 * test drives applyAppearance through a service over desktop settings and counts palette events on
 * the application, so its steps build on one another.
 */
#include "app/shell/Palette.h"

#include "app/shell/AppAppearance.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopSettings.h"
#include "testing/store/StoreReadFixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace tf::testing {
namespace {

using app::Palette;
using Mode = Appearance::Mode;

Palette withFont(const char* choice)
{
    return Palette::make(Appearance(Theme::named(std::nullopt), Mode::light, QString::fromLatin1(choice), true), false);
}

TEST(PaletteFont, GroteskIsThePlainSystemFontOfThatPixelSize)
{
    QFont plain = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    plain.setPixelSize(12);
    plain.setWeight(QFont::Normal);
    EXPECT_EQ(withFont("grotesk").font(12, QFont::Normal), plain);
    // The size is rounded to the nearest pixel: 12.4 gives 12 and 12.6 gives 13, where cutting off
    // the fraction would give 12 twice.
    EXPECT_EQ(withFont("grotesk").font(12.4, QFont::Normal).pixelSize(), 12);
    EXPECT_EQ(withFont("grotesk").font(12.6, QFont::Bold).pixelSize(), 13);
    EXPECT_EQ(withFont("grotesk").font(12.6, QFont::Bold).weight(), QFont::Bold);
}

TEST(PaletteFont, SerifAndMonoAreOtherDesignsAtTheSameSize)
{
    const QFont plain = withFont("grotesk").font(14, QFont::DemiBold);
    const QFont serif = withFont("serif").font(14, QFont::DemiBold);
    const QFont mono = withFont("mono").font(14, QFont::DemiBold);
    // QFontInfo tells the font the system really matched, so a design that falls back to the plain
    // family fails here.
    EXPECT_NE(QFontInfo(serif).family(), QFontInfo(plain).family());
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
    EXPECT_FALSE(QFontInfo(plain).fixedPitch());
    for (const QFont& font : {serif, mono}) {
        EXPECT_EQ(font.pixelSize(), 14);
        EXPECT_EQ(font.weight(), QFont::DemiBold);
    }
}

class PaletteStore : public StoreReadFixture {};

TEST_F(PaletteStore, TheDesktopDecidesUntilADarkModeIsChosen)
{
    setting("theme", "Notes");
    for (bool systemDark : {false, true}) {
        const Palette palette = Palette::make(store, systemDark);
        EXPECT_EQ(palette.appearance.theme.name, QStringLiteral("Notes"));
        EXPECT_EQ(palette.colors.dark, systemDark);
        EXPECT_EQ(palette.colors, palette.appearance.theme.set(systemDark).colors());
    }
    setting("appearance", "dark");
    // The desktop is passed as light, so the dark colors can come only from the stored setting.
    const Palette dark = Palette::make(store, false);
    EXPECT_TRUE(dark.colors.dark);
    EXPECT_EQ(dark.colors, dark.appearance.theme.dark.colors());
}

// Counts the application palette's changes.
class PaletteChanges : public QObject {
public:
    PaletteChanges() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    // A filter on the application sees the events of its other objects too, hence the check of
    // `watched`. Returning false lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            ++count;
        }
        return false;
    }
};

TEST(ApplyAppearance, TheApplicationPaletteChangesOnlyWhenTheLookDoes)
{
    const QPalette desktopPalette = QApplication::palette();
    // The counts below start from a light desktop; from a dark one the first step would already
    // change the palette.
    ASSERT_FALSE(kit::ApplicationPalette::isDark(desktopPalette));
    kit::DesktopSettings desktop;
    kit::AppearanceService service(&desktop);
    PaletteChanges changes;
    struct Step {
        const char* what;
        Mode mode;
        bool dark;
        // The total since the filter was installed, not the step's own share: dark makes it 1,
        // dark again leaves it at 1.
        int changes;
    };
    const Step steps[] = {
        {"light on a light desktop", Mode::light, false, 0},
        {"dark", Mode::dark, true, 1},
        {"dark again", Mode::dark, true, 1},
        {"system goes back to the desktop's light", Mode::system, false, 2},
        {"system again", Mode::system, false, 2},
    };
    for (const Step& s : steps) {
        app::applyAppearance(service, s.mode);
        EXPECT_EQ(app::appearanceIsDark(service), s.dark) << s.what;
        EXPECT_EQ(kit::ApplicationPalette::isDark(QApplication::palette()), s.dark) << s.what;
        EXPECT_EQ(changes.count, s.changes) << s.what;
    }
    EXPECT_EQ(QApplication::palette(), desktopPalette);

    // A dark desktop adds one change under Mode::system, 2 to 3, and choosing light over it adds
    // another, to 4.
    desktop.reportColorScheme(kit::DesktopSettings::ColorScheme::dark);
    app::applyAppearance(service, Mode::system);
    EXPECT_TRUE(app::appearanceIsDark(service));
    EXPECT_EQ(changes.count, 3);
    app::applyAppearance(service, Mode::light);
    EXPECT_FALSE(app::appearanceIsDark(service));
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(QApplication::palette(), desktopPalette);
}

} // namespace
} // namespace tf::testing

/*
 * Joins the user's look with the colours in force, and derives from them the fonts and a key that
 * names what was drawn. Making a palette from the store ends in the overload that takes an
 * Appearance, which resolves the colours for light or dark.
 */
#include "app/shell/Palette.h"

#include "core/themes/RawText.h"
#include "core/themes/StoreAppearance.h"
#include "kit/desktop/SystemFonts.h"

#include <cmath>

namespace tf::app {

Palette Palette::make(const Store& store, bool systemDark)
{
    return make(themes::appearance(store), systemDark);
}

Palette Palette::make(Appearance appearance, bool systemDark)
{
    // The colours are read before the next line moves appearance away.
    ColorSet::Colors colors = appearance.colors(systemDark);
    return Palette{std::move(appearance), std::move(colors)};
}

QFont Palette::font(double size, QFont::Weight weight) const
{
    return font(appearance.font, size, weight);
}

QFont Palette::font(Theme::Font design, double size, QFont::Weight weight)
{
    // Rounded to whole pixels and kept at 1 or more: 13.5 gives 14, 0.3 gives 1.
    const int pixels = std::max(1, int(std::lround(size)));
    switch (design) {
    case Theme::Font::rounded: return kit::SystemFonts::rounded(pixels, weight);
    case Theme::Font::serif: return kit::SystemFonts::serif(pixels, weight);
    case Theme::Font::mono: return kit::SystemFonts::mono(pixels, weight);
    case Theme::Font::grotesk: break;
    }
    return kit::SystemFonts::plain(pixels, weight);
}

QString Palette::drawnKey() const
{
    const QString shade = colors.dark ? QStringLiteral("dark") : QStringLiteral("light");
    return appearance.theme.name + QLatin1Char('/') + rawValue(appearance.font) + QLatin1Char('/') + shade;
}

} // namespace tf::app

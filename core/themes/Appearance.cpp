/*
 * Works out a look from setting texts: the constructor settles the font in effect, isDark() turns
 * the mode and the desktop's state into one flag, and set() uses that flag to pick the theme's
 * palette. colors() passes the palette on to the shared cache. settingsToChoose() returns the
 * changes as key and value pairs and stores nothing itself.
 */
#include "core/themes/Appearance.h"

#include "core/themes/ColorsCache.h"

namespace tf {

// Members are initialised in their declared order: theme, mode, font, fontChoice. The font
// therefore reads the member theme, as the parameter has already been moved from, and reads the
// parameter fontChoice before it is moved.
Appearance::Appearance(Theme theme, Mode mode, QString fontChoice, bool soundOn)
    : theme(std::move(theme)), mode(mode), font(fromRawValue<Theme::Font>(fontChoice).value_or(this->theme.font())),
      fontChoice(std::move(fontChoice)), soundOn(soundOn)
{
}

const Appearance& Appearance::defaultAppearance()
{
    static const Appearance value(Theme::named(Theme::defaultName()), Mode::system, QStringLiteral("theme"), true);
    return value;
}

Appearance::Mode Appearance::modeFrom(const std::optional<QString>& setting, const std::optional<QString>& theme)
{
    if (setting)
        if (const std::optional<Mode> stored = fromRawValue<Mode>(*setting))
            return *stored;
    if (theme && Theme::formerDarkNames().contains(*theme))
        return Mode::dark;
    return Mode::system;
}

bool Appearance::isDark(bool systemDark) const
{
    switch (mode) {
    case Mode::light:
        return false;
    case Mode::dark:
        return true;
    case Mode::system:
        break;
    }
    return systemDark;
}

const ColorSet& Appearance::set(bool systemDark) const
{
    return theme.set(isDark(systemDark));
}

ColorSet::Colors Appearance::colors(bool systemDark) const
{
    return ColorsCache::shared().colors(set(systemDark));
}

std::vector<std::pair<QString, QString>> Appearance::settingsToChoose(const QString& themeName) const
{
    const Theme& chosen = Theme::named(themeName);
    if (chosen == theme)
        return {};
    std::vector<std::pair<QString, QString>> out;
    // Pin the font the user sees now, so that a new theme does not change it.
    if (!fromRawValue<Theme::Font>(fontChoice))
        out.emplace_back(QStringLiteral("font"), rawValue(font));
    out.emplace_back(QStringLiteral("theme"), chosen.name);
    return out;
}

} // namespace tf

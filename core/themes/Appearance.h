#pragma once

#include "core/themes/Theme.h"

#include <utility>
#include <vector>

namespace tf {

// The user's whole look, computed from the synced settings "theme",
// "appearance", "font" and "sounds" so that every device shows the same one.
// It has no storage of its own.
struct Appearance {
    enum class Mode { system, light, dark };

    Theme theme;
    Mode mode;
    // The font in effect: the one `fontChoice` names, else the theme's.
    Theme::Font font;
    // "rounded", "serif", "mono", "grotesk", or "theme" for the theme's own
    // font; any other text behaves as "theme".
    QString fontChoice;
    bool soundOn;

    Appearance(Theme theme, Mode mode, QString fontChoice, bool soundOn);

    static const Appearance& defaultAppearance();

    // A stored valid mode wins; without one, a user whose theme text is an
    // earlier dark theme comes up dark, everyone else follows the system.
    static Mode modeFrom(const std::optional<QString>& setting, const std::optional<QString>& theme);

    bool isDark(bool systemDark) const;
    const ColorSet& set(bool systemDark) const;
    ColorSet::Colors colors(bool systemDark) const;
    Theme::Sound sound() const { return theme.sound(); }

    // The settings to store so that the named theme becomes the chosen one:
    // nothing when it resolves to the current theme; else the font seen now
    // (when it follows the theme) and the resolved theme's current name.
    std::vector<std::pair<QString, QString>> settingsToChoose(const QString& themeName) const;

    bool operator==(const Appearance&) const = default;
};

template <>
struct RawTexts<Appearance::Mode> {
    static constexpr std::array<std::pair<Appearance::Mode, const char*>, 3> table{{
        {Appearance::Mode::system, "system"},
        {Appearance::Mode::light, "light"},
        {Appearance::Mode::dark, "dark"},
    }};
};

} // namespace tf

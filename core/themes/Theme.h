#pragma once

#include "core/themes/ColorSet.h"
#include "core/themes/RawText.h"

#include <QSet>

#include <optional>
#include <vector>

namespace tf {

// One theme of the built-in catalogue: its colours for light and dark mode,
// and through its id a font design, a tick sound and a widget style. The
// "theme" setting stores the display name, never the id.
struct Theme {
    enum class Font { rounded, serif, mono, grotesk };
    enum class WidgetStyle { soft, outline, solid };
    enum class Sound { pop, paper, typewriter, synth, wood, arcade, chime, pencil };

    // The recipe a sound is synthesised from: notes one after another, each
    // `gap` seconds after the one before, sounding `length` seconds at peak
    // amplitude `volume` (1 is full scale).
    struct SoundSpec {
        enum class Wave { sine, triangle, square, sawtooth };

        QString label;
        Wave wave = Wave::sine;
        std::vector<double> notes; // hertz
        double gap = 0;
        double length = 0;
        double volume = 0;

        bool operator==(const SoundSpec&) const = default;
    };

    QString id;
    QString name;
    QString note;
    ColorSet light;
    ColorSet dark;

    Theme(QString id, QString name, QString note, ColorSet light, ColorSet dark);

    // The catalogue in order; built once and never changed.
    static const std::vector<Theme>& all();
    // The theme for a stored name: an earlier name is mapped once, then the
    // name is looked up exactly; anything else gives Classic.
    static const Theme& named(const std::optional<QString>& name);
    static QString defaultName();
    // Earlier names to current ones, and the earlier names of dark themes.
    static const QMap<QString, QString>& formerNames();
    static const QSet<QString>& formerDarkNames();

    // The fixed recipe of each sound.
    static const SoundSpec& spec(Sound sound);

    // By id; an id outside the catalogue gives rounded, pop and soft.
    Font font() const;
    Sound sound() const;
    WidgetStyle widget() const;
    const ColorSet& set(bool darkMode) const { return darkMode ? dark : light; }

    bool operator==(const Theme&) const = default;
};

template <>
struct RawTexts<Theme::Font> {
    static constexpr std::array<std::pair<Theme::Font, const char*>, 4> table{{
        {Theme::Font::rounded, "rounded"},
        {Theme::Font::serif, "serif"},
        {Theme::Font::mono, "mono"},
        {Theme::Font::grotesk, "grotesk"},
    }};
};

template <>
struct RawTexts<Theme::WidgetStyle> {
    static constexpr std::array<std::pair<Theme::WidgetStyle, const char*>, 3> table{{
        {Theme::WidgetStyle::soft, "soft"},
        {Theme::WidgetStyle::outline, "outline"},
        {Theme::WidgetStyle::solid, "solid"},
    }};
};

template <>
struct RawTexts<Theme::Sound> {
    static constexpr std::array<std::pair<Theme::Sound, const char*>, 8> table{{
        {Theme::Sound::pop, "pop"},
        {Theme::Sound::paper, "paper"},
        {Theme::Sound::typewriter, "typewriter"},
        {Theme::Sound::synth, "synth"},
        {Theme::Sound::wood, "wood"},
        {Theme::Sound::arcade, "arcade"},
        {Theme::Sound::chime, "chime"},
        {Theme::Sound::pencil, "pencil"},
    }};
};

template <>
struct RawTexts<Theme::SoundSpec::Wave> {
    static constexpr std::array<std::pair<Theme::SoundSpec::Wave, const char*>, 4> table{{
        {Theme::SoundSpec::Wave::sine, "sine"},
        {Theme::SoundSpec::Wave::triangle, "triangle"},
        {Theme::SoundSpec::Wave::square, "square"},
        {Theme::SoundSpec::Wave::sawtooth, "sawtooth"},
    }};
};

} // namespace tf

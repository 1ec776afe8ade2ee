/*
 * Finds the theme for a stored name and derives its font, sound and widget style from its id. The
 * name passes through formerNames() and is then looked up in all(); the three style getters each
 * pick one part of the tuple from traitsOf(), and spec() turns a sound into its recipe. The tables
 * are local statics, built on first use and constant afterwards, so references to them stay valid.
 */
#include "core/themes/Theme.h"

#include <QHash>

#include <map>
#include <tuple>

namespace tf {

Theme::Theme(QString id, QString name, QString note, ColorSet light, ColorSet dark)
    : id(std::move(id)), name(std::move(name)), note(std::move(note)), light(std::move(light)), dark(std::move(dark))
{
}

const Theme& Theme::named(const std::optional<QString>& name)
{
    const std::vector<Theme>& themes = all();
    if (name) {
        // A name without an entry maps to itself: "Ayu Mirage" becomes "Ayu", while "Ayu" stays.
        const QString current = formerNames().value(*name, *name);
        for (const Theme& theme : themes)
            if (theme.name == current)
                return theme;
    }
    for (const Theme& theme : themes)
        if (theme.name == defaultName())
            return theme;
    // Reached only if no theme bears the default name; it needs a catalogue with at least one
    // theme.
    return themes.front();
}

QString Theme::defaultName()
{
    return QStringLiteral("Classic");
}

const QMap<QString, QString>& Theme::formerNames()
{
    static const QMap<QString, QString> table{
        {QStringLiteral("Catppuccin Latte"), QStringLiteral("Catppuccin")},
        {QStringLiteral("Catppuccin Macchiato"), QStringLiteral("Catppuccin")},
        {QStringLiteral("Rosé Pine Dawn"), QStringLiteral("Rosé Pine")},
        {QStringLiteral("Ayu Mirage"), QStringLiteral("Ayu")},
        {QStringLiteral("Everforest Dark"), QStringLiteral("Everforest")},
        {QStringLiteral("Everforest Light"), QStringLiteral("Everforest")},
        {QStringLiteral("Dark Notes"), QStringLiteral("Notes")},
    };
    return table;
}

// To be checked against the stored name before formerNames() is applied: "Everforest Dark" and
// "Everforest Light" both become "Everforest", and only the first was dark.
const QSet<QString>& Theme::formerDarkNames()
{
    static const QSet<QString> names{QStringLiteral("Dark Graphite"), QStringLiteral("Charcoal"),
        QStringLiteral("Solarized Dark"), QStringLiteral("Panic Mode"), QStringLiteral("Gotham"),
        QStringLiteral("Dracula"), QStringLiteral("Toothpaste"), QStringLiteral("Cobalt"), QStringLiteral("Dieci"),
        QStringLiteral("Ayu Mirage"), QStringLiteral("Nord"), QStringLiteral("Dark Notes"), QStringLiteral("Lighthaus"),
        QStringLiteral("Tokyo Night"), QStringLiteral("Academia"), QStringLiteral("Atom"),
        QStringLiteral("Catppuccin Macchiato"), QStringLiteral("Shibuya Jazz"), QStringLiteral("Shibuya Lo-fi"),
        QStringLiteral("Everforest Dark")};
    return names;
}

namespace {

using Traits = std::tuple<Theme::Font, Theme::Sound, Theme::WidgetStyle>;

// Keyed by the theme's id, not its display name. A new theme without a row here silently gets the
// fallback at the end.
Traits traitsOf(const QString& id)
{
    using F = Theme::Font;
    using S = Theme::Sound;
    using W = Theme::WidgetStyle;
    static const QHash<QString, Traits> table{
        {QStringLiteral("classic"), {F::rounded, S::pop, W::soft}},
        {QStringLiteral("notes"), {F::grotesk, S::pencil, W::outline}},
        {QStringLiteral("ctp"), {F::rounded, S::chime, W::soft}},
        {QStringLiteral("rp"), {F::serif, S::chime, W::soft}},
        {QStringLiteral("ayu"), {F::grotesk, S::synth, W::soft}},
        {QStringLiteral("everforest"), {F::serif, S::wood, W::soft}},
        {QStringLiteral("mint"), {F::rounded, S::pop, W::soft}},
        {QStringLiteral("purple"), {F::grotesk, S::synth, W::solid}},
    };
    return table.value(id, Traits{F::rounded, S::pop, W::soft});
}

} // namespace

const Theme::SoundSpec& Theme::spec(Sound sound)
{
    using W = SoundSpec::Wave;
    // Every Sound needs an entry, as at() throws for a missing one. Notes overlap where length
    // exceeds gap: those of chime start at 0, 0.08 and 0.16 seconds and last 0.5 each, so the
    // sound ends after 0.66 seconds.
    static const std::map<Sound, SoundSpec> recipes{
        {Sound::pop, {QStringLiteral("Pop"), W::sine, {784, 1175}, 0.06, 0.18, 0.14}},
        {Sound::paper, {QStringLiteral("Paper"), W::triangle, {523, 392}, 0.05, 0.12, 0.12}},
        {Sound::typewriter, {QStringLiteral("Typewriter"), W::square, {1760, 2637}, 0.03, 0.04, 0.05}},
        {Sound::synth, {QStringLiteral("Synth"), W::sawtooth, {440, 659, 880}, 0.06, 0.16, 0.05}},
        {Sound::wood, {QStringLiteral("Wood"), W::sine, {330, 495}, 0.05, 0.1, 0.2}},
        {Sound::arcade, {QStringLiteral("Arcade"), W::square, {659, 988, 1319}, 0.05, 0.08, 0.05}},
        {Sound::chime, {QStringLiteral("Chime"), W::sine, {1047, 1319, 1568}, 0.08, 0.5, 0.08}},
        {Sound::pencil, {QStringLiteral("Pencil"), W::triangle, {1568}, 0, 0.06, 0.08}},
    };
    return recipes.at(sound);
}

Theme::Font Theme::font() const
{
    // Picking by type works because the three types in the tuple differ.
    return std::get<Font>(traitsOf(id));
}

Theme::Sound Theme::sound() const
{
    return std::get<Sound>(traitsOf(id));
}

Theme::WidgetStyle Theme::widget() const
{
    return std::get<WidgetStyle>(traitsOf(id));
}

} // namespace tf

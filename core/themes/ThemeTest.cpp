/*
 * Checks the theme catalogue from the outside: how a stored name finds its theme, which traits
 * follow from an id, and whether the palettes turn into usable colours. Expected values are
 * written out as tables, so a deliberate change to the catalogue has to be repeated here. Sparse
 * palettes are looked at twice, as the entries they give themselves and as the complete set after
 * resolving.
 */
#include "core/themes/ColorSetColors.h"
#include "core/themes/Theme.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <thread>
#include <vector>

namespace tf::testing {
namespace {

TEST(ThemeCatalogue, NamedFollowsEarlierNamesOnceAndExactly)
{
    struct Case {
        std::optional<QString> name;
        const char* theme;
    };
    // Matching is exact in case, spaces and accents: "Notes " and "Rose Pine" find nothing and
    // fall back to Classic. An id is not a name either, so "notes" also gives Classic, while an
    // earlier name such as "Dark Notes" leads to Notes.
    const std::vector<Case> cases{
        {std::nullopt, "Classic"},
        {QString(), "Classic"},
        {"classic", "Classic"},
        {"notes", "Classic"},
        {"ctp", "Classic"},
        {"Notes ", "Classic"},
        {"notes", "Classic"},
        {"NOTES", "Classic"},
        {"Notes", "Notes"},
        {"Dark Notes", "Notes"},
        {"Catppuccin Macchiato", "Catppuccin"},
        {"Catppuccin Latte", "Catppuccin"},
        {"Rosé Pine Dawn", "Rosé Pine"},
        {"Rosé Pine", "Rosé Pine"},
        {"Rose Pine", "Classic"},
        {"Ayu Mirage", "Ayu"},
        {"Everforest Dark", "Everforest"},
        {"Everforest Light", "Everforest"},
        {"Dracula", "Classic"},
        {"Purple", "Purple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.value_or("(none)").toStdString());
        EXPECT_EQ(Theme::named(c.name).name, QString::fromUtf8(c.theme));
    }
    EXPECT_EQ(Theme::defaultName(), "Classic");
    // Fixed sizes, so that an earlier name cannot be dropped unnoticed; someone's stored setting
    // would then fall back to Classic.
    EXPECT_EQ(Theme::formerNames().size(), 7);
    EXPECT_EQ(Theme::formerDarkNames().size(), 20);
    // Every earlier name maps onto a theme of today.
    for (const QString& current : Theme::formerNames())
        EXPECT_EQ(Theme::named(current).name, current);
}

TEST(ThemeCatalogue, TraitsByIdWithDefaults)
{
    struct Case {
        const char* id;
        Theme::Font font;
        Theme::Sound sound;
        Theme::WidgetStyle widget;
    };
    using F = Theme::Font;
    using S = Theme::Sound;
    using W = Theme::WidgetStyle;
    // The id "dusk" is not in the catalogue and shows the defaults: rounded, pop and soft. Classic
    // and Mint have the same three traits.
    const std::vector<Case> cases{
        {"classic", F::rounded, S::pop, W::soft},
        {"notes", F::grotesk, S::pencil, W::outline},
        {"ctp", F::rounded, S::chime, W::soft},
        {"rp", F::serif, S::chime, W::soft},
        {"ayu", F::grotesk, S::synth, W::soft},
        {"everforest", F::serif, S::wood, W::soft},
        {"mint", F::rounded, S::pop, W::soft},
        {"purple", F::grotesk, S::synth, W::solid},
        {"dusk", F::rounded, S::pop, W::soft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Theme& base = Theme::all().front();
        // Name, note and palettes are the same for all cases, so a difference in traits can come
        // only from the id.
        const Theme theme(QString::fromLatin1(c.id), "Any", "", base.light, base.dark);
        EXPECT_EQ(theme.font(), c.font);
        EXPECT_EQ(theme.sound(), c.sound);
        EXPECT_EQ(theme.widget(), c.widget);
    }
    QStringList ids;
    for (const Theme& t : Theme::all())
        ids << t.id;
    // This is also the order of the palette columns in the catalogue.
    EXPECT_EQ(ids, QStringList({"classic", "notes", "ctp", "rp", "ayu", "everforest", "mint", "purple"}));
}

TEST(ThemeCatalogue, SmallVocabulariesTakeExactlyTheirWords)
{
    EXPECT_EQ(fromRawValue<Theme::Font>("serif"), Theme::Font::serif);
    for (const char* text : {"Serif", "theme", "", " serif", "SERIF"})
        EXPECT_EQ(fromRawValue<Theme::Font>(QString::fromLatin1(text)), std::nullopt) << text;
    QStringList labels;
    for (Theme::Font f : allCases<Theme::Font>())
        labels << label(f);
    // The labels come in the order of allCases. Mono is part of the vocabulary although none of
    // the ids tested above uses it.
    EXPECT_EQ(labels, QStringList({"Rounded", "Serif", "Mono", "Grotesk"}));
    QStringList sounds;
    for (Theme::Sound s : allCases<Theme::Sound>())
        sounds << rawValue(s);
    EXPECT_EQ(sounds, QStringList({"pop", "paper", "typewriter", "synth", "wood", "arcade", "chime", "pencil"}));
    EXPECT_EQ(fromRawValue<Theme::WidgetStyle>("outline"), Theme::WidgetStyle::outline);
    EXPECT_EQ(fromRawValue<Theme::WidgetStyle>("Outline"), std::nullopt);
}

TEST(ThemeCatalogue, SetPicksThePaletteForTheMode)
{
    const Theme& classic = Theme::named("Classic");
    // values() holds the colours as the catalogue gives them, so these two are the Classic cells
    // of the bg.base rows.
    EXPECT_EQ(classic.set(true).values().value("bg.base"), "#1D1D1C");
    EXPECT_TRUE(classic.set(true).dark());
    EXPECT_EQ(classic.set(false).values().value("bg.base"), "#F2F2F2");
    EXPECT_FALSE(classic.set(false).dark());
}

// All sixteen palettes complete, resolve every entry and derive tokens that
// drawing code can read.
TEST(ThemeCatalogue, EveryPaletteDerivesValidTokens)
{
    // Accepts #RRGGBB in capitals, or rgba with three channels from 0 to 255 and an alpha of 0, 1
    // or a fraction such as 0.5, without spaces. So rgba(0,0,0,0.5) passes, while rgba(256,0,0,1)
    // and an alpha written .5 do not.
    static const QRegularExpression colourText(
        QStringLiteral("^(#[0-9A-F]{6}|rgba\\((25[0-5]|2[0-4]\\d|1?\\d?\\d),(25[0-5]|2[0-4]\\d|1?\\d?\\d),"
                       "(25[0-5]|2[0-4]\\d|1?\\d?\\d),(1|0(\\.\\d+)?)\\))$"));
    for (const Theme& theme : Theme::all()) {
        for (bool dark : {false, true}) {
            SCOPED_TRACE((theme.id + (dark ? " dark" : " light")).toStdString());
            const ColorSet& set = theme.set(dark);
            const ColorSystem::Palette resolved = set.resolved();
            for (const QString& key : ColorSystem::variables())
                EXPECT_TRUE(resolved.contains(key)) << key.toStdString();
            const ColorSet::Colors c = ColorSet::Colors::make(set);
            EXPECT_EQ(c.dark, dark);
            // The map pairs a palette key with a pointer to a member of Colors, so a field wired
            // to the wrong key shows up as a differing colour.
            for (const auto& [key, field] : ColorSet::Colors::entryFields()) {
                EXPECT_EQ(c.*field, resolved.value(key)) << key;
                EXPECT_TRUE(colourText.match(c.*field).hasMatch()) << key;
            }
            // Derived colours have no palette entry to be compared with, so only their form is
            // checked.
            for (const auto& [key, field] : ColorSet::Colors::derivedFields())
                EXPECT_TRUE(colourText.match(c.*field).hasMatch()) << key << " " << (c.*field).toStdString();
        }
    }
}

TEST(ThemeCatalogue, SparsePalettesGiveOnlySomeEntries)
{
    struct Case {
        const char* id;
        bool dark;
        qsizetype entries;
    };
    // The counts are the cells that are not null in one column. Mint's dark palette fills the
    // sixteen common rows and title, which makes 17; Everforest's adds filters to those for 18.
    const std::vector<Case> cases{{"purple", false, 16}, {"mint", true, 17}, {"everforest", true, 18},
        {"notes", false, 19}, {"ayu", true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const Theme& theme : Theme::all()) {
            if (theme.id == QLatin1String(c.id)) {
                // Counts values(), not resolved(), which would include the entries filled in by
                // completion.
                EXPECT_EQ(theme.set(c.dark).values().size(), c.entries);
            }
        }
    }
    const Theme& notes = Theme::named("Notes");
    // In this palette the catalogue gives #FFFFFF for on.ribbon and for on.solid alike, which is
    // why the derived colour can be compared with on.solid.
    EXPECT_EQ(notes.light.values().value("on.ribbon"), "#FFFFFF");
    EXPECT_EQ(ColorSet::Colors::make(notes.light).onRibbon, notes.light.resolved().value("on.solid"));
}

// The catalogue and the tables are built once, safely from any thread.
TEST(ThemeCatalogue, FirstUseFromManyThreads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start: each one writes its own element, so no lock is needed as
    // long as the vector does not grow.
    std::vector<QString> names(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&names, i] { names[i] = Theme::named("Dark Notes").name + ColorSystem::variables().front(); });
    // Joining comes before reading, as it makes the threads' writes visible here.
    for (std::thread& t : threads)
        t.join();
    for (const QString& n : names)
        EXPECT_EQ(n, "Notesbg.sunken");
}

} // namespace
} // namespace tf::testing

/*
 * Checks which colours the tokens take from a palette and that the cache derives each distinct set
 * once. The token tests build a light set from a few overrides and compare single tokens. Two
 * cache tests pass in a derivation that counts its calls or fails the first time, which makes the
 * work behind a lookup visible. The last compares a theme set's own colors() with a direct
 * derivation.
 */
#include "core/themes/ColorsCache.h"

#include "testing/themes/TestPalette.h"
#include "core/themes/Theme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tf::testing {
namespace {

using ColorSystem::Palette;

ColorSet palette(const Palette& extra)
{
    return ColorSet(false, testPalette(extra));
}

TEST(ColorTokens, StyleFlagsChooseAccentOrNeutral)
{
    using ColorSystem::onColor;
    {
        SCOPED_TRACE("neither buttons nor filters");
        const ColorSet set = palette({});
        const auto c = ColorSet::Colors::make(set);
        EXPECT_FALSE(c.accentButtons);
        EXPECT_FALSE(c.accentFilters);
        EXPECT_EQ(c.btn, "#DDDDDD");
        EXPECT_EQ(c.btnOn, "#D4D4D4");
        EXPECT_EQ(c.onBtn, "#6F6F6F");
        EXPECT_EQ(c.onBtnOn, "#6F6F6F");
        EXPECT_EQ(c.filterOn, "#6F6F6F");
        // The expected text is computed with onColor, since the point here is which background it
        // is chosen for.
        EXPECT_EQ(c.onFilterOn, onColor(set.resolved(), "#6F6F6F"));
        EXPECT_EQ(c.derived().value("buttonStyle"), "neutral");
        EXPECT_EQ(c.derived().value("filterStyle"), "neutral");
    }
    {
        // Filters alone leave the buttons neutral, whereas below buttons alone colour the filters
        // too: the dependence runs one way.
        SCOPED_TRACE("filters without buttons");
        const auto c = ColorSet::Colors::make(palette({{"filters", "#22A4E6"}}));
        EXPECT_FALSE(c.accentButtons);
        EXPECT_TRUE(c.accentFilters);
        EXPECT_EQ(c.filterOn, "#22A4E6");
        EXPECT_EQ(c.btn, "#DDDDDD");
    }
    {
        SCOPED_TRACE("buttons without filters");
        const ColorSet set = palette({{"buttons", "#12785E"}});
        const auto c = ColorSet::Colors::make(set);
        EXPECT_TRUE(c.accentButtons);
        EXPECT_TRUE(c.accentFilters);
        EXPECT_EQ(c.btn, "#12785E");
        EXPECT_EQ(c.btnOn, "#12785E");
        EXPECT_EQ(c.onBtn, onColor(set.resolved(), "#12785E"));
        EXPECT_EQ(c.onBtnOn, c.onBtn);
        EXPECT_EQ(c.filterOn, "#12785E");
        EXPECT_EQ(c.derived().value("buttonStyle"), "accent");
        EXPECT_EQ(c.derived().value("filterStyle"), "accent");
    }
}

TEST(ColorTokens, RibbonTextComesFromTheRibbonsOwnPalette)
{
    struct Case {
        const char* what;
        Palette extra;
        const char* onRibbon;
    };
    // Without a ribbon its text entry is ignored, even though it is set; with one, the given value
    // appears upper-cased.
    const std::vector<Case> cases{
        {"no ribbon: the solid's text", {{"on.ribbon", "#123456"}, {"on.solid", "#FEFEFE"}}, "#FEFEFE"},
        {"own ribbon and its text", {{"ribbon", "#FFAE00"}, {"on.ribbon", "#abcdef"}}, "#ABCDEF"},
        {"own ribbon without text: the readable one", {{"ribbon", "#FFAE00"}}, "#2A2722"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ColorSet::Colors::make(palette(c.extra)).onRibbon, QString::fromLatin1(c.onRibbon));
    }
}

TEST(ColorTokens, DerivedMapHoldsTheComputedColours)
{
    const auto c = ColorSet::Colors::make(palette({{"buttons", "#12785E"}}));
    const QMap<QString, QString> d = c.derived();
    // A fixed count makes a token added to or dropped from the map fail here.
    EXPECT_EQ(d.size(), 24);
    EXPECT_EQ(d.value("danger"), c.fgDanger);
    EXPECT_EQ(d.value("pageRule"), c.pageRule);
    EXPECT_EQ(d.value("smartRing"), "rgba(18,120,94,0.45)");
    EXPECT_FALSE(d.contains("bg.base"));
    // The danger colour is listed as "danger", not under its member name.
    EXPECT_FALSE(d.contains("fgDanger"));
}

// Equal sets are derived once, also when many threads ask at once; the
// derivation runs outside the lock, so other sets are served meanwhile.
TEST(ColorsCacheTest, DerivesEachDistinctSetOnce)
{
    // Atomic because the threads below can run derivations at the same time, outside the lock.
    std::atomic<int> derivations{0};
    ColorsCache cache([&](const ColorSet& set) {
        ++derivations;
        return ColorSet::Colors::make(set);
    });
    const ColorSet a = palette({});
    const ColorSet b = palette({{"buttons", "#12785E"}});
    EXPECT_EQ(cache.colors(a), ColorSet::Colors::make(a));
    // A separately built set with equal values must hit the same entry, so the count stays at 1.
    EXPECT_EQ(cache.colors(ColorSet(false, a.values())), ColorSet::Colors::make(a));
    EXPECT_EQ(derivations.load(), 1);
    cache.colors(b);
    EXPECT_EQ(derivations.load(), 2);
    EXPECT_EQ(cache.size(), 2u);

    std::vector<ColorSet> sets;
    for (const Theme& theme : Theme::all()) {
        sets.push_back(theme.light);
        sets.push_back(theme.dark);
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < sets.size(); ++i) {
                // Each thread starts one set further on, so with 16 sets thread 7 begins at index
                // 7 and wraps after index 15; the threads meet on sets at different moments.
                const ColorSet& set = sets[(i + t) % sets.size()];
                if (!(cache.colors(set) == ColorSet::Colors::make(set)))
                    ++mismatches;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Two derivations came earlier, and the 16 theme sets add one each however many of the 8
    // threads ask; this needs them to differ from one another and from a and b.
    EXPECT_EQ(derivations.load(), 2 + 16);
    EXPECT_EQ(cache.size(), 2u + 16);
}

TEST(ColorsCacheTest, AFailedDerivationIsNotKept)
{
    int calls = 0;
    ColorsCache cache([&](const ColorSet& set) {
        if (++calls == 1)
            throw std::runtime_error("no memory");
        return ColorSet::Colors::make(set);
    });
    EXPECT_THROW(cache.colors(palette({})), std::runtime_error);
    // The failed entry is gone, so the next call runs the derivation a second time and succeeds.
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.colors(palette({})).btn, "#DDDDDD");
}

TEST(ColorsCacheTest, TheSharedCacheServesColorSets)
{
    const ColorSet& classic = Theme::named("Classic").light;
    EXPECT_EQ(classic.colors(), ColorSet::Colors::make(classic));
    EXPECT_EQ(&ColorsCache::shared(), &ColorsCache::shared());
}

} // namespace
} // namespace tf::testing

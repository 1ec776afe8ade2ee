/*
 * Checks how a colour set fills its gaps and how sets compare. The resolution tests look at the
 * accents and the sources they borrow from, the completion test at the basic entries, and the
 * identity test at equality and hashing, on which the colours cache relies. Most palettes come
 * from testPalette(), with entries added or removed to open or close one gap at a time.
 */
#include "core/themes/ColorSet.h"
#include "testing/themes/TestPalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

using ColorSystem::Palette;

TEST(ColorSetResolution, AccentsFallBackAlongTheirChains)
{
    struct Case {
        const char* what;
        Palette extra;
        std::vector<std::pair<const char*, const char*>> resolved;
        std::vector<std::pair<const char*, const char*>> sources;
    };
    // The sources column shows where a chain ends, not its next link. With only filters given,
    // navActive goes past the missing buttons to fg.secondary, and the filters colour does not
    // spread to other accents. A given due, however, is where dueToday stops.
    const std::vector<Case> cases{
        {"no accent",
            {},
            {{"buttons", "#6F6F6F"}, {"navActive", "#6F6F6F"}, {"navIcon", "#6F6F6F"}, {"pills", "#6F6F6F"},
                {"filters", "#6F6F6F"}, {"detailActions", "#6F6F6F"}, {"due", "#6F6F6F"}, {"dueToday", "#6F6F6F"},
                {"link", "#6F6F6F"}, {"ribbon", "#E62E1E"}, {"title", "#2A2722"}, {"navSelected", "#E4E4E4"}},
            {{"navActive", "fg.secondary"}, {"dueToday", "fg.secondary"}, {"ribbon", "solid.base"}}},
        {"buttons only",
            {{"buttons", "#12785E"}},
            {{"navActive", "#12785E"}, {"navIcon", "#12785E"}, {"pills", "#12785E"}, {"filters", "#12785E"},
                {"detailActions", "#12785E"}, {"link", "#12785E"}, {"dueToday", "#6F6F6F"}},
            {{"navActive", "buttons"}, {"filters", "buttons"}, {"dueToday", "fg.secondary"}}},
        {"filters only",
            {{"filters", "#22A4E6"}},
            {{"filters", "#22A4E6"}, {"navActive", "#6F6F6F"}, {"pills", "#6F6F6F"}},
            {{"navActive", "fg.secondary"}, {"buttons", "fg.secondary"}}},
        {"due without dueToday",
            {{"due", "#FF8F40"}},
            {{"due", "#FF8F40"}, {"dueToday", "#FF8F40"}},
            {{"dueToday", "due"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ColorSet set(false, testPalette(c.extra));
        const Palette resolved = set.resolved();
        // The 17 basic entries plus the 12 accents.
        EXPECT_EQ(resolved.size(), 29);
        for (const auto& [key, value] : c.resolved)
            EXPECT_EQ(resolved.value(key), QString::fromLatin1(value)) << key;
        const QMap<QString, QString> fallbacks = set.fallbacks();
        for (const auto& [key, source] : c.sources)
            EXPECT_EQ(fallbacks.value(key), QString::fromLatin1(source)) << key;
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            EXPECT_FALSE(fallbacks.contains(it.key())) << "a set accent is not a fallback";
    }
}

TEST(ColorSetResolution, AnAccentWhoseSourceIsMissingStaysAbsent)
{
    Palette p = testPalette();
    // Both the buttons chain and the path from dueToday through due end at fg.secondary, so
    // removing it leaves them without a value. The ribbon borrows from solid.base and is not
    // affected.
    p.remove("fg.secondary");
    const Palette resolved = ColorSet(false, p).resolved();
    EXPECT_FALSE(resolved.contains("buttons"));
    EXPECT_FALSE(resolved.contains("dueToday"));
    EXPECT_EQ(resolved.value("ribbon"), "#E62E1E");
}

TEST(ColorSetCompletion, FillsOnlyWhatIsMissing)
{
    const ColorSet bare(true, testPalette());
    const Palette done = bare.completed().values();
    EXPECT_TRUE(bare.completed().dark());
    EXPECT_EQ(done.value("bg.selected"), "#DDDDDD");
    EXPECT_EQ(done.value("border.selected"), "#E1E1E1");
    EXPECT_EQ(done.value("solid.hover"), ColorSystem::M::mixOk("#E62E1E", "#2A2722", 0.15));
    EXPECT_EQ(done.value("on.solid"), "#FFFFFF");
    // The set is flagged dark, yet the red is the one for light backgrounds, because dangerColor()
    // goes by the luma of bg.raised and not by the flag. It already reads there, so it is
    // unchanged.
    EXPECT_EQ(done.value("fg.danger"), "#C9372C");
    // Only the basic entries are counted here: completed() adds no accent, which is left to
    // resolved().
    EXPECT_EQ(done.size(), 17);

    // All five entries that completed() can add are given here, so the palette must come back
    // exactly as it was.
    const Palette given = testPalette({{"bg.selected", "#F8F8F8"}, {"border.selected", "#D8453B"}, {"solid.hover", "#D13F36"},
        {"on.solid", "#000000"}, {"fg.danger", "#AA0000"}});
    EXPECT_EQ(ColorSet(false, given).completed().values(), given);

    // Without the entry it copies, "bg.selected" stays absent.
    Palette noFill = testPalette();
    noFill.remove("fill.base");
    EXPECT_FALSE(ColorSet(false, noFill).completed().values().contains("bg.selected"));
}

TEST(ColorSetIdentity, ComparesAndHashesByValue)
{
    const ColorSet upper(false, {{"bg.base", "#E62E1E"}, {"fg.primary", "#2A2722"}});
    // Same entries as above, but with lower-case values and inserted in the other order.
    Palette reordered;
    reordered.insert("fg.primary", "#2a2722");
    reordered.insert("bg.base", "#e62e1e");
    const ColorSet lower(false, reordered);
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper.hash(), lower.hash());

    // Each set differs from upper in one respect: the dark flag, the case of a key, one digit of a
    // value, or a missing entry. Only values are upper-cased, so "BG.base" stays a different key.
    // Hashes are not compared, since unequal sets may share one.
    const std::vector<ColorSet> different{
        ColorSet(true, {{"bg.base", "#E62E1E"}, {"fg.primary", "#2A2722"}}),
        ColorSet(false, {{"BG.base", "#E62E1E"}, {"fg.primary", "#2A2722"}}),
        ColorSet(false, {{"bg.base", "#E62E1F"}, {"fg.primary", "#2A2722"}}),
        ColorSet(false, {{"bg.base", "#E62E1E"}}),
    };
    for (const ColorSet& other : different)
        EXPECT_NE(upper, other);
}

} // namespace
} // namespace tf::testing

/*
 * Pins the colour arithmetic, and the tokens derived from it, to fixed results. Most tests walk a
 * table whose rows carry an input or a callable with the expected value, and SCOPED_TRACE names
 * the row in a failure. Texts are compared whole, so letter case and the spelling of the alpha
 * number count too. The last test sweeps hues and lightnesses instead and checks limits, followed
 * by three fixed end points.
 */
#include "core/themes/ColorSetColors.h"
#include "testing/themes/TestPalette.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tf::testing {
namespace {

namespace M = ColorSystem::M;
using ColorSystem::Palette;

// Tokens of a full palette with a white raised background and Classic's ink;
// each case overrides what it is about.
ColorSet::Colors tokens(bool dark, const Palette& overrides)
{
    return ColorSet::Colors::make(ColorSet(dark, testPalette(overrides)));
}

// Every colour text the edge cases of the colour maths, the palette
// completion and the token derivation name, matched exactly.
TEST(ColorVectors, MatchExactly)
{
    // got is a callable, so each colour is computed inside the loop, under the trace that names
    // it.
    struct Case {
        const char* what;
        std::function<QString()> got;
        const char* expected;
    };
    // Some expected texts can be worked by hand. The OKLab mix of black and white has lightness
    // 0.5, cubed 0.125, encoded about 0.3886, times 255 about 99.1, hence 63. #CCCBCA is white
    // mixed 0.24 towards #2A2722: 255 - 213 × 0.24 = 203.88 rounds to 204, or CC. #BB362B is
    // #C9372C mixed 0.1 towards #3B3024: 201 - 142 × 0.1 = 186.8 rounds to 187, or BB. The red of
    // #E1E1E1 is 41 + 214 × 0.86 = 225.04, or E1.
    const std::vector<Case> cases{
        {"straight mix of black and white at 0.5 rounds half up", [] { return M::mix("#000000", "#FFFFFF", 0.5); }, "#808080"},
        {"straight mix at 0 is the first colour, upper-cased", [] { return M::mix("#abcdef", "#123456", 0); }, "#ABCDEF"},
        {"straight mix at 1 is the second colour", [] { return M::mix("#abcdef", "#123456", 1); }, "#123456"},
        {"alpha of white at 0.78", [] { return M::alpha("#FFFFFF", 0.78); }, "rgba(255,255,255,0.78)"},
        {"alpha at 1 is written whole", [] { return M::alpha("#2A2722", 1); }, "rgba(42,39,34,1)"},
        {"alpha of black at 0.5", [] { return M::alpha("#000000", 0.5); }, "rgba(0,0,0,0.5)"},
        {"alpha at 0.06", [] { return M::alpha("#12785E", 0.06); }, "rgba(18,120,94,0.06)"},
        {"OKLab mix of black and white", [] { return M::mixOk("#000000", "#FFFFFF", 0.5); }, "#636363"},
        {"OKLab mix of red and blue", [] { return M::mixOk("#FF0000", "#0000FF", 0.5); }, "#8C53A2"},
        {"OKLab mix of a colour with itself", [] { return M::mixOk("#E62E1E", "#E62E1E", 0); }, "#E62E1E"},
        {"mix to an unreachable contrast returns the colour", [] { return M::mixToContrast("#3B3024", "#3B3024", 1.5); }, "#3B3024"},
        {"hex rounds halves up", [] { return M::hex({127.5, 0.49999, 254.5}); }, "#8000FF"},
        {"text over a light red is white",
            [] { return ColorSystem::onColor({{"fg.primary", "#2A2722"}, {"bg.sunken", "#E4E4E4"}}, "#E62E1E"); }, "#FFFFFF"},
        {"text over a dark-theme red is the sunken background",
            [] { return ColorSystem::onColor({{"fg.primary", "#EEEAE3"}, {"bg.sunken", "#171615"}}, "#EA3E35"); }, "#171615"},
        {"danger on white is the base red",
            [] { return ColorSystem::dangerColor({{"bg.raised", "#FFFFFF"}, {"fg.primary", "#2A2722"}}); }, "#C9372C"},
        {"danger on a dark background is the light red",
            [] { return ColorSystem::dangerColor({{"bg.raised", "#292827"}, {"fg.primary", "#EEEAE3"}}); }, "#FF7A7A"},
        {"danger on cream moves two steps towards the ink",
            [] { return ColorSystem::dangerColor({{"bg.raised", "#F5E6C8"}, {"fg.primary", "#3B3024"}}); }, "#BB362B"},
        {"lower-case values are stored upper-cased",
            [] { return ColorSet(false, {{"solid.base", "#e62e1e"}}).values().value("solid.base"); }, "#E62E1E"},
        {"glass of white", [] { return tokens(false, {}).glass; }, "rgba(255,255,255,0.78)"},
        {"completed row of white", [] { return tokens(false, {}).rowDone; }, "rgba(255,255,255,0.6)"},
        {"light toast text", [] { return tokens(false, {}).toastFg; }, "#FFFFFF"},
        {"page rule reaches 1.6 at its first step past 0.24", [] { return tokens(false, {}).pageRule; }, "#CCCBCA"},
        {"light toast background", [] { return tokens(false, {}).toastBg; }, "#1B1916"},
        {"pill tint reaches 1.08 at once", [] { return tokens(false, {{"pills", "#E62E1E"}}).pillsTint; }, "#FDEAE9"},
        {"dark toast text", [] { return tokens(true, {{"bg.raised", "#292827"}}).toastFg; }, "#141414"},
        {"dark toast background is 86 per cent towards white",
            [] { return tokens(true, {{"bg.raised", "#292827"}}).toastBg; },
            "#E1E1E1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got(), QString::fromLatin1(c.expected));
    }
}

TEST(ColorVectors, Numbers)
{
    struct Case {
        const char* what;
        std::function<double()> got;
        double expected;
    };
    // The largest chroma is exactly 0 at both ends of lightness, where maxChroma returns before
    // its search.
    const std::vector<Case> cases{
        {"black on white", [] { return M::contrast("#000000", "#FFFFFF"); }, 21},
        {"white on black", [] { return M::contrast("#FFFFFF", "#000000"); }, 21},
        {"a colour on itself", [] { return M::contrast("#E62E1E", "#E62E1E"); }, 1},
        {"largest chroma at lightness 0", [] { return M::maxChroma(0, 120); }, 0},
        {"largest chroma at lightness 1", [] { return M::maxChroma(1, 120); }, 0},
        {"page rule contrast", [] { return M::pageRuleContrast; }, 1.6},
        {"luma of white", [] { return M::luma("#FFFFFF"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tolerates four units in the last place, enough for a quotient such as 1.05 / 0.05 whose
        // terms are not exact in binary.
        EXPECT_DOUBLE_EQ(c.got(), c.expected);
    }
    // Exact equality holds because both calls divide the same larger sum by the same smaller one.
    EXPECT_EQ(M::contrast("#E62E1E", "#2A2722"), M::contrast("#2A2722", "#E62E1E"));
    // These are the contrasts of the texts chosen in the two onColor cases above, to two decimals.
    EXPECT_NEAR(M::contrast("#FFFFFF", "#E62E1E"), 4.40, 0.005);
    EXPECT_NEAR(M::contrast("#171615", "#EA3E35"), 4.51, 0.005);
}

// Reading never looks past the text: missing pairs and pairs that are not
// hexadecimal give 0, and positions count user-perceived characters.
TEST(ColorVectors, ReadingHexTexts)
{
    struct Case {
        QString text;
        ColorSystem::Components expected;
    };
    // A bad pair spoils only itself: "#12GG34" keeps 18 and 52. Signs are not digits, so "+1" and
    // "-1" read as 0. In the last two rows a letter or digit and its combining accent count as one
    // character: the first is skipped as the leading character, the second makes the red pair
    // unreadable while green and blue stay in place.
    const std::vector<Case> cases{
        {"#1a2B3c", {26, 43, 60}},
        {"#GG0000", {0, 0, 0}},
        {"#12GG34", {18, 0, 52}},
        {"#FFFFFF80", {255, 255, 255}},
        {"x112233", {17, 34, 51}},
        {"#1234", {18, 52, 0}},
        {"#12345", {18, 52, 0}},
        {"#", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"#+1-100", {0, 0, 0}},
        {QString::fromUtf8("e\u0301112233"), {17, 34, 51}},
        {QString::fromUtf8("#1\u0301FFFFF"), {0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(M::rgb(c.text), c.expected);
    }
}

// The derived tokens are within gamut and written the way drawing code
// reads them, for every hue the OKLab mix can produce.
TEST(ColorVectors, OklchStaysInGamut)
{
    for (double hue = 0; hue < 360; hue += 15) {
        for (double lightness : {0.0, 0.2, 0.5, 0.8, 1.0}) {
            // A chroma of 0.5 exceeds the 0.4 at which maxChroma's search starts, so the sweep
            // exercises the reduction.
            const QString hex = M::hexOklch(lightness, 0.5, hue);
            SCOPED_TRACE(hex.toStdString());
            // hex does not clamp, so a component above 255 would show as a longer text.
            EXPECT_EQ(hex.size(), 7);
            const double c = M::maxChroma(lightness, hue);
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 0.4);
        }
    }
    EXPECT_EQ(M::hexOklch(0, 0, 0), "#000000");
    EXPECT_EQ(M::hexOklch(1, 0, 0), "#FFFFFF");
    // Negative lightness and chroma are raised to 0 first, which gives black.
    EXPECT_EQ(M::hexOklch(-1, -1, 0), "#000000");
}

} // namespace
} // namespace tf::testing

/*
 * Runs a table of family lists through the rounded lookup, so the result does not depend on the
 * fonts installed.
 */
#include "kit/desktop/SystemFonts.h"

#include <gtest/gtest.h>

using tf::kit::SystemFonts;

TEST(SystemFonts, RoundedTakesTheFirstFamilyNamedRounded)
{
    // The word must stand alone, in any case: "rounded mplus" counts, "Unrounded Sans" does not.
    struct Case {
        QStringList families;
        std::optional<QString> rounded;
    };
    const Case cases[] = {
        {{"DejaVu Sans", "DejaVu Serif"}, std::nullopt},
        {{"DejaVu Sans", "M PLUS Rounded 1c", "Nunito Rounded"}, "M PLUS Rounded 1c"},
        {{"Arial Rounded MT Bold"}, "Arial Rounded MT Bold"},
        {{"rounded mplus"}, "rounded mplus"},
        {{"Roundhand Script", "Unrounded Sans"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemFonts::roundedFamily(c.families), c.rounded) << c.families.join(", ").toStdString();
    }
}

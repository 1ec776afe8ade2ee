/*
 * Checks the clamp at both ends, with insets widening the range: 1000 of content in a view of 500
 * with a bottom inset of 30 ends at 530. An offset exactly on a limit needs no correction.
 */
#include "core/model/rules/ScrollClamp.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(ScrollClamp, KeepsTheTopInsideTheScrollableRange)
{
    struct Case {
        double wanted, content, view, insetTop, insetBottom;
        std::optional<double> expected;
    } cases[] = {
        {-100, 1000, 500, 20, 0, -20},
        {50, 300, 500, 0, 0, 0},
        {100, 1000, 500, 0, 0, std::nullopt},
        {-20, 1000, 500, 20, 0, std::nullopt},
        {600, 1000, 500, 0, 30, 530},
        {530, 1000, 500, 0, 30, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollClamp::top(c.wanted, c.content, c.view, c.insetTop, c.insetBottom), c.expected)
            << c.wanted;
    }
}

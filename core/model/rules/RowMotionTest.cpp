/*
 * Checks the rule with a table of changes. Row 5 is the first in view, so 5 may change but 4 may
 * not, and one low index among several is enough to refuse.
 */
#include "core/model/rules/RowMotion.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(RowMotion, SlidesOnlyWhenNothingAboveTheViewChanges)
{
    struct Case {
        std::vector<int64_t> removals, insertions;
        int64_t firstInView;
        bool slides;
    } cases[] = {
        {{5}, {}, 5, true},
        {{4}, {}, 5, false},
        {{}, {}, 5, true},
        {{}, {3}, 5, false},
        {{7, 9}, {5, 6}, 5, true},
        {{7, 9}, {5, 2}, 5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowMotion::slides(c.removals, c.insertions, c.firstInView), c.slides);
    }
}

/*
 * Checks the frames and total height of small columns worked out by hand, with hidden items in the
 * middle, first and last.
 */
#include "app/shell/TopDownStack.h"

#include <gtest/gtest.h>

using namespace tf::app;

TEST(TopDownStack, HiddenViewsTakeNoRoomAndTheirSpacingGoesWithThem)
{
    struct Case {
        std::vector<TopDownStack::Item> items;
        std::vector<QRect> frames;
        int height;
    };
    const QMargins margins(10, 5, 10, 7);
    // The width of 100 less margins of 10 on each side leaves 80, and an empty column is 5 + 7 =
    // 12 high. In the third case the second item starts at 5 + 20 + 8 = 33 and the column ends at
    // 33 + 30 + 7 = 70; its own spacing of 4 is not added.
    const std::vector<Case> cases{
        {{}, {}, 12},
        {{{20, false, 8}}, {QRect(10, 5, 80, 20)}, 32},
        {{{20, false, 8}, {30, false, 4}}, {QRect(10, 5, 80, 20), QRect(10, 33, 80, 30)}, 70},
        {{{20, false, 8}, {30, true, 50}, {10, false, 0}}, {QRect(10, 5, 80, 20), QRect(), QRect(10, 33, 80, 10)}, 50},
        {{{20, true, 8}, {10, false, 3}}, {QRect(), QRect(10, 5, 80, 10)}, 22},
        {{{20, false, 8}, {10, true, 3}}, {QRect(10, 5, 80, 20), QRect()}, 32},
        {{{-4, false, 0}}, {QRect(10, 5, 80, 0)}, 12},
    };
    for (const Case& c : cases) {
        const TopDownStack::Placement placement = TopDownStack::place(c.items, 100, margins);
        EXPECT_EQ(placement.frames, c.frames);
        EXPECT_EQ(placement.height, c.height);
    }
    // A width of 5 is less than the side margins together, so the frame's width stops at 0 instead
    // of going to -15.
    EXPECT_EQ(TopDownStack::place({{10, false, 0}}, 5, margins).frames.front().width(), 0);
}

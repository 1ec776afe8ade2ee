/*
 * Checks the header stack's numbers, worked out by hand from size 28, overlap 3 and gap 1.4.
 */
#include "core/present/AgentAvatar.h"
#include "core/present/AvatarStack.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(AvatarStack, HeaderGeometry)
{
    const AvatarStack& s = AvatarStack::header;
    // 28 * 0.36 is 10.08, which rounds to 10.
    EXPECT_EQ(s.initialsSize(), 10);
    EXPECT_DOUBLE_EQ(s.uncovered(), 23.6);
    EXPECT_DOUBLE_EQ(s.uncovered(AvatarStack::Shape::circle), s.uncovered());
    EXPECT_NEAR(s.uncovered(AvatarStack::Shape::hexagon) - s.uncovered(), 28 * 1.34 / 20, 1e-12);
    EXPECT_NEAR(s.widestWholeInitials(), 19.2, 1e-12);
    EXPECT_EQ(s.next(), (AvatarStack::Square{25, 0, 28}));
    const AvatarStack::Square cut = s.cut();
    // The cut starts at 28 - 3 - 1.4 = 23.6 and is 28 + 2 * 1.4 = 30.8 wide.
    EXPECT_DOUBLE_EQ(cut.x, 23.6);
    EXPECT_DOUBLE_EQ(cut.y, -1.4);
    EXPECT_DOUBLE_EQ(cut.side, 30.8);
    EXPECT_TRUE(s.nextOutline(AvatarStack::Shape::circle).empty());
    EXPECT_EQ(s.nextOutline(AvatarStack::Shape::hexagon), AgentAvatar::hexagon(25, 0, 28));
    // Halves round away from zero.
    EXPECT_EQ((AvatarStack{25, 3, 1, 0.5}).initialsSize(), 13);
}

} // namespace
} // namespace tf

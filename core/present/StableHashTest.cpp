/*
 * Checks the hue's range and its exact step for four texts, the empty one included, taking the
 * expected degrees from the same hash function.
 */
#include "core/present/StableHash.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(StableHash, HueIsWholeDegreesOverThreeSixty)
{
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("foobar"), QStringLiteral("u-123")}) {
        const double hue = StableHash::hue(text);
        EXPECT_GE(hue, 0.0);
        EXPECT_LT(hue, 1.0);
        EXPECT_DOUBLE_EQ(hue * 360, static_cast<double>(StableHash::fnv1a(text) % 360));
    }
}

} // namespace
} // namespace tf

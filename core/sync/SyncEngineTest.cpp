#include "core/sync/SyncEngine.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(SyncEngineTest, WalkReasonsAreLabelledAndKeepTheirCounts)
{
    using Pairs = std::vector<std::pair<QString, std::int64_t>>;
    struct Case {
        std::map<QString, std::int64_t> reasons;
        Pairs expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{{"asked", 2}}, {{"walk asked", 2}}},
        {{{"stale", 1}, {"asked", 3}}, {{"walk asked", 3}, {"walk stale", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncEngine::prefixedWalkReasons(c.reasons), c.expected);
}

} // namespace
} // namespace tf

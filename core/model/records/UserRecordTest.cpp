/*
 * Checks that isAgent() accepts just the exact word "agent", so another case, a trailing space or
 * no kind at all means no agent, and that record equality takes the agent colour into account.
 */
#include "core/model/records/UserRecord.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(UserRecord, OnlyTheExactKindAgentIsAnAgent)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        {std::nullopt, false}, {"agent", true}, {"Agent", false}, {"person", false}, {"agent ", false}};
    for (const auto& [kind, agent] : cases) {
        UserRecord u("u1", 1, std::nullopt, "Ann", "ann@example.com", std::nullopt, kind);
        EXPECT_EQ(u.isAgent(), agent) << kind.value_or("<absent>").toStdString();
    }
}

TEST(UserRecord, RecordsDifferingOnlyInAgentColourAreNotEqual)
{
    UserRecord a("u1", 1, std::nullopt, "Bot", "b@example.com", std::nullopt, "agent", "u0", "teal");
    UserRecord b = a;
    EXPECT_EQ(a, b);
    // The copy compared equal just before, so this field alone must break equality.
    b.agentColor = "pink";
    EXPECT_NE(a, b);
}

} // namespace
} // namespace tf

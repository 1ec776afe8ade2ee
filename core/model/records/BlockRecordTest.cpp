/*
 * Walks displayName() down its fallbacks, from name to e-mail address to the fixed word, with both
 * absent and empty texts.
 */
#include "core/model/records/BlockRecord.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(BlockRecord, DisplayNameFallsBackFromNameToEmail)
{
    struct Case {
        std::optional<QString> name;
        std::optional<QString> email;
        const char* shown;
    };
    // "Someone" is expected untranslated, so the table relies on no translator being installed for
    // it.
    const Case cases[] = {
        {"Bo", "bo@example.com", "Bo"},
        {"", "bo@example.com", "bo@example.com"},
        {std::nullopt, "bo@example.com", "bo@example.com"},
        {std::nullopt, "", "Someone"},
        {std::nullopt, std::nullopt, "Someone"},
        {" ", std::nullopt, " "},
    };
    for (const Case& c : cases) {
        BlockRecord b("b1", 1, "u1", "u2", c.name, c.email);
        EXPECT_EQ(b.displayName(), QString::fromUtf8(c.shown));
    }
    // Leaving out the last two arguments gives absent values, not empty texts.
    EXPECT_EQ(BlockRecord("b1", 1, "u1", "u2").blockedName, std::nullopt);
}

} // namespace
} // namespace tf

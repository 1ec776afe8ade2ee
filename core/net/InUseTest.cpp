/*
 * Checks the desktop and phone mappings at their edges, and that text made by rawValue() reads
 * back as the same state.
 */
#include "core/net/InUse.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(InUseTest, desktopAndPhoneForms)
{
    struct Case {
        double idle;
        bool locked, asleep;
        InUse expected;
    };
    // The first two rows sit on either side of idleAfter; the last two show that a lock or sleep
    // counts even at zero idle seconds.
    const std::vector<Case> cases = {
        {119.9, false, false, InUse::present},
        {120, false, false, InUse::away},
        {0, true, false, InUse::away},
        {0, false, true, InUse::away},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InUse::mac(true, c.idle, c.locked, c.asleep), c.expected) << c.idle;
    }
    EXPECT_EQ(InUse::iPhone(true), InUse::active);
    EXPECT_EQ(InUse::iPhone(false), InUse::away);
}

TEST(InUseTest, rawValuesRoundTrip)
{
    for (InUse state : {InUse::active, InUse::present, InUse::away}) {
        EXPECT_EQ(InUse::fromRawValue(state.rawValue()), state);
    }
    // Matching is case-sensitive, so a capital letter already makes the text unknown.
    EXPECT_EQ(InUse::fromRawValue("Active"), std::nullopt);
    EXPECT_EQ(InUse(InUse::present).rawValue(), "present");
}

} // namespace
} // namespace tf

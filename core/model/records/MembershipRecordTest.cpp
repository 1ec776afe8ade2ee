/*
 * Checks that list and folder memberships agree on which status counts as accepted.
 */
#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/MembershipRecord.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(MembershipRecord, OnlyTheExactStatusAcceptedIsAccepted)
{
    // The near misses matter most: a capital letter or a trailing space must fail, so a comparison
    // that ignores case or trims would break this test.
    const std::pair<const char*, bool> cases[] = {
        {"accepted", true}, {"pending", false}, {"Accepted", false}, {"", false}, {"accepted ", false}};
    for (const auto& [status, accepted] : cases) {
        SCOPED_TRACE(status);
        MembershipRecord list("m1", 1, "u1", "l1", "editor", false, status, std::nullopt, "a0");
        FolderMembershipRecord folder("f1", 1, "u1", "sf1", "editor", false, status, std::nullopt, "a0");
        EXPECT_EQ(list.isAccepted(), accepted);
        EXPECT_EQ(folder.isAccepted(), accepted);
    }
}

} // namespace
} // namespace tf

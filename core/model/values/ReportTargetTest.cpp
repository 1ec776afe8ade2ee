/*
 * Checks the request members built for each kind of target, and the equality of targets. The table
 * uses one id throughout, so just the kind and the key can tell the rows apart.
 */
#include "core/model/values/ReportTarget.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(ReportTarget, EachCaseNamesItsIdUnderItsOwnKey)
{
    struct Case {
        ReportTarget target;
        const char* kind;
        const char* key;
    };
    const Case cases[] = {
        {ReportTarget::listInvitation("m1"), "invitation", "list_membership_id"},
        {ReportTarget::folderInvitation("m1"), "invitation", "folder_membership_id"},
        {ReportTarget::comment("m1"), "comment", "comment_id"},
        {ReportTarget::person("m1"), "person", "user_id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const JSONValue::Object expected{{"kind", c.kind}, {c.key, "m1"}};
        // Compares the whole object, so an extra member, such as a second id key, fails too.
        EXPECT_EQ(c.target.requestMembers(), expected);
    }
}

TEST(ReportTarget, EqualOnlyInTheSameCaseWithTheSameId)
{
    EXPECT_EQ(ReportTarget::comment("c1"), ReportTarget::comment("c1"));
    EXPECT_NE(ReportTarget::comment("c1"), ReportTarget::comment("c2"));
    // Both send "invitation" as their kind, yet they must stay unequal.
    EXPECT_NE(ReportTarget::listInvitation("m1"), ReportTarget::folderInvitation("m1"));
    EXPECT_NE(ReportTarget::person("u1"), ReportTarget::comment("u1"));
}

} // namespace
} // namespace tf

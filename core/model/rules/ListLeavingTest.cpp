/*
 * Tests of the choice between leaving a list, leaving its folder and deleting the list. The first
 * test covers combinations of roles with plain members, the second checks that equality is strict
 * enough for those comparisons to mean something, and the third runs the record form.
 */
#include "core/model/rules/ListLeaving.h"

#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"

#include <gtest/gtest.h>

using namespace tf;

// The person asking is "me" in each row, and "you" stands for somebody else whose ownership must
// not affect the result.
TEST(ListLeaving, ChoiceFollowsTheRolesOfBothMemberships)
{
    using M = ListLeaving::Member;
    // An empty expected value means there is nothing to leave. That holds when no entry is for
    // "me", and also when "me" owns the folder but no folder id is given.
    struct Case {
        const char* what;
        std::vector<M> list;
        std::optional<QString> folderID;
        std::vector<M> folder;
        std::optional<ListLeaving> expected;
    } cases[] = {
        {"list owner", {{"m1", "me", "owner"}}, std::nullopt, {}, ListLeaving::deleteList()},
        {"list owner, folder editor", {{"m1", "me", "owner"}}, "f1", {{"fm1", "me", "editor"}},
            ListLeaving::deleteList()},
        {"folder owner, list editor", {{"m1", "me", "editor"}}, "f1", {{"fm1", "me", "owner"}},
            ListLeaving::deleteList()},
        {"folder owner only", {}, "f1", {{"fm1", "me", "owner"}}, ListLeaving::deleteList()},
        {"plain member of both", {{"m1", "me", "editor"}}, "f1", {{"fm1", "me", "viewer"}},
            ListLeaving::leaveList("m1")},
        {"plain list member", {{"m0", "you", "owner"}, {"m1", "me", "viewer"}}, std::nullopt, {},
            ListLeaving::leaveList("m1")},
        {"folder member only", {{"m0", "you", "owner"}}, "f1", {{"fm1", "me", "admin"}},
            ListLeaving::leaveFolder("fm1", "f1")},
        {"folder members without a folder id", {}, std::nullopt, {{"fm1", "me", "owner"}}, std::nullopt},
        {"no membership", {{"m0", "you", "owner"}}, "f1", {{"fm0", "you", "owner"}}, std::nullopt},
        {"role compares exactly", {{"m1", "me", "Owner"}}, std::nullopt, {}, ListLeaving::leaveList("m1")},
        {"first membership counts", {{"m1", "me", "editor"}, {"m2", "me", "owner"}}, std::nullopt, {},
            ListLeaving::leaveList("m1")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListLeaving::choice("me", c.list, c.folderID, c.folder), c.expected) << c.what;
    }
}

// Covers a difference in each field. In the last line the ids are equal and both folder ids are
// empty, so only the kind tells the two values apart.
TEST(ListLeaving, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(ListLeaving::leaveList("a"), ListLeaving::leaveList("a"));
    EXPECT_NE(ListLeaving::leaveList("a"), ListLeaving::leaveList("b"));
    EXPECT_NE(ListLeaving::leaveFolder("a", "f"), ListLeaving::leaveFolder("a", "g"));
    EXPECT_NE(ListLeaving::leaveList("a"), ListLeaving::leaveFolder("a", ""));
}

TEST(ListLeaving, ChoiceFromRecordsUsesTheListsSharedFolder)
{
    // The two lists differ only in the shared folder id, so different results below come from that
    // field alone.
    const ListRecord shared("l1", 1, "Trip", "a0", false, QString("f1"), std::nullopt);
    const ListRecord plain("l1", 1, "Trip", "a0", false, std::nullopt, std::nullopt);
    // The membership "m1" names another list and is still pending. It must be used all the same,
    // because the caller is expected to pass the memberships that belong to the list.
    const std::vector<MembershipRecord> memberships {
        MembershipRecord("m0", 1, "you", "l1", "owner", true, "accepted", std::nullopt, "a0"),
        MembershipRecord("m1", 1, "me", "other-list", "editor", false, "pending", QString("you"), "a1"),
    };
    const std::vector<FolderMembershipRecord> folder {
        FolderMembershipRecord("fm1", 1, "me", "f1", "owner", true, "accepted", std::nullopt, "a0"),
    };
    // "me" is only an editor of the list, but owns folder "f1", and that is enough for deletion.
    EXPECT_EQ(ListLeaving::choice("me", shared, memberships, folder), ListLeaving::deleteList());
    // The same folder memberships are passed, yet they have no effect because this list has no
    // shared folder.
    EXPECT_EQ(ListLeaving::choice("me", plain, memberships, folder), ListLeaving::leaveList("m1"));
    EXPECT_EQ(ListLeaving::choice("nobody", shared, memberships, folder), std::nullopt);
}

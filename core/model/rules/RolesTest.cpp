// The role table: what each role may do, grant and manage, only once
// accepted, and the same answers straight from a membership record.

#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/rules/Roles.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Every action name, and texts that differ from one only in case or are empty.
const QStringList kActions{"read", "comment", "write_tasks", "rename", "invite", "manage_members", "delete", "leave",
    "Read", "INVITE", ""};
// The five role names come first, then texts that differ from one only in letter case, are empty
// or name no role, so that the checks also cover targets outside the table.
const QStringList kTargets{"owner", "admin", "editor", "commenter", "viewer", "Owner", "Viewer", "", "boss"};

// The texts that must get a yes; a text of kActions or kTargets that is missing here must get a
// no. `grants` has to keep the order of Roles::choosable, because the expected grantable list is
// built from it and compared in order.
struct Rights {
    QStringList actions;
    QStringList grants;
    QStringList manages;
};

// One role and invite flag with the rights expected once accepted. Pending needs no field, as the
// test puts kNothing in its place.
struct Case {
    std::optional<QString> role;
    bool canInvite;
    Rights accepted;
};

// kTargets without "owner". The unknown and empty texts stay in, since an admin may manage a
// member with any role text except exactly "owner".
const QStringList kNotOwner{"admin", "editor", "commenter", "viewer", "Owner", "Viewer", "", "boss"};
const Rights kNothing{{}, {}, {}};
// An owner may delete but not leave, the reverse of an admin. Only an owner may grant "owner".
const Rights kOwnerRights{{"read", "comment", "write_tasks", "rename", "invite", "manage_members", "delete"},
    {"owner", "admin", "editor", "commenter", "viewer"}, kTargets};
const Rights kAdminRights{{"read", "comment", "write_tasks", "rename", "invite", "manage_members", "leave"},
    {"admin", "editor", "commenter", "viewer"}, kNotOwner};
const Rights kEditorRights{{"read", "comment", "write_tasks", "rename", "leave"}, {}, {}};
// The flag adds "invite" and grants up to the editor's own level. `manages` stays empty: inviting
// does not bring managing.
const Rights kInvitingEditorRights{
    {"read", "comment", "write_tasks", "rename", "invite", "leave"}, {"editor", "commenter", "viewer"}, {}};
const Rights kCommenterRights{{"read", "comment", "leave"}, {}, {}};
const Rights kViewerRights{{"read", "leave"}, {}, {}};

// Each role appears with the flag off and on, and only the editor's rights change with it. The
// last rows show that the flag gives nothing to an absent, empty or wrongly capitalised role.
const Case kCases[] = {
    {"owner", false, kOwnerRights},
    {"owner", true, kOwnerRights},
    {"admin", false, kAdminRights},
    {"admin", true, kAdminRights},
    {"editor", false, kEditorRights},
    {"editor", true, kInvitingEditorRights},
    {"commenter", false, kCommenterRights},
    {"commenter", true, kCommenterRights},
    {"viewer", false, kViewerRights},
    {"viewer", true, kViewerRights},
    {std::nullopt, false, kNothing},
    {std::nullopt, true, kNothing},
    {"", true, kNothing},
    {"Owner", false, kNothing},
    {"Editor", true, kNothing},
};

// Runs 15 cases in two states, each against 11 actions and 9 targets; the traces name the
// combination that failed.
TEST(Roles, EachRoleAcceptedOrPendingWithAndWithoutTheFlag)
{
    for (const Case& c : kCases) {
        for (const bool accepted : {true, false}) {
            SCOPED_TRACE(c.role.value_or("(none)").toStdString() + (c.canInvite ? " +invite" : "")
                + (accepted ? " accepted" : " pending"));
            const Rights rights = accepted ? c.accepted : kNothing;
            for (const QString& action : kActions) {
                SCOPED_TRACE(action.toStdString());
                EXPECT_EQ(Roles::can(c.role, c.canInvite, accepted, action), rights.actions.contains(action));
            }
            // The shortcut must give the same answer as `can` asked for "invite".
            EXPECT_EQ(Roles::canInvite(c.role, c.canInvite, accepted), rights.actions.contains("invite"));
            QStringList grantable;
            for (const QString& target : kTargets) {
                SCOPED_TRACE(target.toStdString());
                EXPECT_EQ(Roles::canGrant(c.role, c.canInvite, accepted, target), rights.grants.contains(target));
                EXPECT_EQ(Roles::canManage(c.role, accepted, target), rights.manages.contains(target));
            }
            // Roles::choosable has no "owner", so an accepted owner is expected to be offered four
            // roles although canGrant says yes to five.
            for (const QString& grant : rights.grants) {
                if (grant != "owner")
                    grantable.append(grant);
            }
            EXPECT_EQ(Roles::grantable(c.role, c.canInvite, accepted), grantable);
        }
    }
}

TEST(Roles, ListsAndLabels)
{
    EXPECT_EQ(Roles::all(), QStringList({"owner", "admin", "editor", "commenter", "viewer"}));
    EXPECT_EQ(Roles::choosable(), QStringList({"admin", "editor", "commenter", "viewer"}));
    EXPECT_EQ(Roles::forAgents(), QStringList({"editor", "commenter", "viewer"}));

    // "Owner" would come back unchanged even if case were ignored, as it equals the label of
    // "owner"; the "Admin" row is the one that proves the exact match.
    const std::pair<const char*, const char*> labels[] = {{"owner", "Owner"}, {"admin", "Can edit and invite"},
        {"editor", "Can edit"}, {"commenter", "Can comment"}, {"viewer", "Can view"}, {"Owner", "Owner"},
        {"Admin", "Admin"}, {"", ""}, {"boss", "boss"}};
    for (const auto& [role, label] : labels)
        EXPECT_EQ(Roles::title(role), label) << role;
}

// Both record types answer alike, so each check runs on both.
template <typename Membership>
Membership membership(const char* id, const char* user, const char* role, bool canInvite, const char* status)
{
    // Only the id, user, role, flag and status vary. Both record types must accept these nine
    // arguments in this order, or the template stops compiling for one of them.
    return Membership(id, 1, user, "x1", role, canInvite, status, std::nullopt, "a0");
}

// Asks through the records' own methods, so it also checks that each record passes on its own
// role, flag and status.
template <typename Membership>
void checkAccessors()
{
    const auto owner = membership<Membership>("m1", "u1", "owner", false, "accepted");
    const auto pendingOwner = membership<Membership>("m2", "u2", "owner", false, "pending");
    const auto admin = membership<Membership>("m3", "u3", "admin", false, "accepted");
    const auto invitingEditor = membership<Membership>("m4", "u4", "editor", true, "accepted");
    const auto invitedViewer = membership<Membership>("m5", "u5", "viewer", true, "invited");
    // Another record with the same user as `owner`, which shows that "their own" is decided by
    // user and not by record id.
    const auto sameUserAsOwner = membership<Membership>("m6", "u1", "viewer", false, "accepted");
    // The status is matched exactly too: "Accepted" does not count as accepted, so this admin
    // holds no right.
    const auto oddlyAccepted = membership<Membership>("m7", "u7", "admin", false, "Accepted");

    EXPECT_TRUE(owner.mayInvite());
    EXPECT_FALSE(pendingOwner.mayInvite());
    EXPECT_TRUE(invitingEditor.mayInvite());
    EXPECT_FALSE(invitedViewer.mayInvite());
    EXPECT_FALSE(oddlyAccepted.mayInvite());

    EXPECT_EQ(owner.grantableRoles(), QStringList({"admin", "editor", "commenter", "viewer"}));
    EXPECT_EQ(invitingEditor.grantableRoles(), QStringList({"editor", "commenter", "viewer"}));
    EXPECT_TRUE(pendingOwner.grantableRoles().isEmpty());

    // A pending invitation is managed like a member; no one manages their own.
    EXPECT_TRUE(owner.mayManage(pendingOwner));
    EXPECT_TRUE(owner.mayManage(admin));
    EXPECT_FALSE(owner.mayManage(owner));
    EXPECT_FALSE(owner.mayManage(sameUserAsOwner));
    EXPECT_TRUE(admin.mayManage(invitedViewer));
    EXPECT_FALSE(admin.mayManage(owner));
    EXPECT_FALSE(pendingOwner.mayManage(admin));
    // The editor is accepted and may invite, yet may not manage even a viewer.
    EXPECT_FALSE(invitingEditor.mayManage(invitedViewer));
    EXPECT_FALSE(oddlyAccepted.mayManage(invitedViewer));
}

TEST(Roles, MembershipRecordsAnswerForTheirOwnRoleFlagAndStatus)
{
    {
        SCOPED_TRACE("list membership");
        checkAccessors<MembershipRecord>();
    }
    {
        SCOPED_TRACE("folder membership");
        checkAccessors<FolderMembershipRecord>();
    }
}

} // namespace
} // namespace tf

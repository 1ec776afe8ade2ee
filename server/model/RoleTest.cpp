// The server's rights, as its contract states them, asked through the role
// table it shares with the client.

#include "server/model/Role.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tf::server {
namespace {

using A = Role::Action;
using N = Role::Name;

struct Case {
    const char* role;
    N name;
    std::vector<A> actions; // for a member without the invite flag
    std::vector<N> grants;  // with the invite flag
    bool agent;
};

const std::vector<A> kAll{A::Read, A::Comment, A::WriteTasks, A::Rename, A::Invite, A::ManageMembers, A::Delete, A::Leave};

const Case kCases[] = {
    {"owner", N::Owner, {A::Read, A::Comment, A::WriteTasks, A::Rename, A::Invite, A::ManageMembers, A::Delete},
        {N::Owner, N::Admin, N::Editor, N::Commenter, N::Viewer}, false},
    {"admin", N::Admin, {A::Read, A::Comment, A::WriteTasks, A::Rename, A::Invite, A::ManageMembers, A::Leave},
        {N::Admin, N::Editor, N::Commenter, N::Viewer}, false},
    {"editor", N::Editor, {A::Read, A::Comment, A::WriteTasks, A::Rename, A::Leave}, {N::Editor, N::Commenter, N::Viewer},
        true},
    {"commenter", N::Commenter, {A::Read, A::Comment, A::Leave}, {}, true},
    {"viewer", N::Viewer, {A::Read, A::Leave}, {}, true},
};

bool holds(const std::vector<A>& actions, A a)
{
    return std::find(actions.begin(), actions.end(), a) != actions.end();
}

TEST(Role, EachRoleHoldsWhatTheContractGivesIt)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.role);
        ASSERT_EQ(Role::parse(QString::fromLatin1(c.role)), c.name);
        EXPECT_EQ(Role::text(c.name), QString::fromLatin1(c.role));
        for (const A a : kAll) {
            SCOPED_TRACE(static_cast<int>(a));
            EXPECT_EQ(Role::allows(c.name, a), holds(c.actions, a));
            // The invite flag adds the invite right to editors only.
            const bool flagged = holds(c.actions, a) || (a == A::Invite && c.name == N::Editor);
            EXPECT_EQ(Role::allows(c.name, a, true), flagged);
        }
        for (const Case& wanted : kCases) {
            const bool granted = std::find(c.grants.begin(), c.grants.end(), wanted.name) != c.grants.end();
            EXPECT_EQ(Role::mayGrant(c.name, wanted.name, true), granted) << wanted.role;
            EXPECT_EQ(Role::mayGrant(c.name, wanted.name, false), granted && c.name != N::Editor) << wanted.role;
            // An owner manages anyone, an admin anyone but an owner.
            const bool manages = c.name == N::Owner || (c.name == N::Admin && wanted.name != N::Owner);
            EXPECT_EQ(Role::mayManage(c.name, QString::fromLatin1(wanted.role)), manages) << wanted.role;
        }
        EXPECT_EQ(Role::isAgentRole(c.name), c.agent);
    }
    for (const char* unknown : {"", "Owner", "boss"})
        EXPECT_EQ(Role::parse(QString::fromLatin1(unknown)), std::nullopt) << unknown;
}

} // namespace
} // namespace tf::server

#pragma once

#include <QString>

#include <optional>

namespace tf::server {

// The five member roles as the server checks them. Every answer comes from
// the role table the client keeps too (core/model/rules/Roles), asked for an
// accepted membership: the server looks at acceptance before it asks.
namespace Role {

// In the order of Roles::all().
enum class Name { Owner, Admin, Editor, Commenter, Viewer };

enum class Action { Read, Comment, WriteTasks, Rename, Invite, ManageMembers, Delete, Leave };

std::optional<Name> parse(const QString& text);
QString text(Name role);

// `canInvite` matters only for editors, whose invite right is the flag.
bool allows(Name role, Action action, bool canInvite = false);

// Whether a member holding `granter` may give `wanted` to someone else.
bool mayGrant(Name granter, Name wanted, bool canInvite);

// Whether a member holding `manager` may change or remove a membership
// that holds `target` (someone else's).
bool mayManage(Name manager, const QString& target);

// The roles an agent may hold.
bool isAgentRole(Name role);

// The roles an invite link may give: those the invite right alone grants
// (an editor with can_invite), so a link never makes an owner or an admin.
bool isLinkRole(Name role);

} // namespace Role

} // namespace tf::server

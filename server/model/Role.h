#pragma once

#include <QString>

#include <optional>

namespace tf::server {

// The five member roles and what each may do.
namespace Role {

enum class Name { Owner, Admin, Editor, Commenter, Viewer };

enum class Action { Read, Comment, WriteTasks, Rename, Invite, ManageMembers, Delete, Leave };

std::optional<Name> parse(const QString& text);
QString text(Name role);

// `canInvite` matters only for editors, whose invite right is the flag.
bool allows(Name role, Action action, bool canInvite = false);

// Whether a member holding `granter` may give `wanted` to someone else.
bool mayGrant(Name granter, Name wanted, bool canInvite);

} // namespace Role

} // namespace tf::server

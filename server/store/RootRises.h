#pragma once

#include "platform/sql/Handle.h"

#include <QString>

namespace tf::server {

// Nearly every write below a list raises the root of each of its members
// by one. The list counts those rises (`root_rises`), and each membership
// keeps the count it started from (`root_rises_seen`): a root's revision is
// the stored one plus, over its owner's memberships, their lists' rises
// since. Raising them all then writes the list's row alone, not one root
// for each member. Triggers keep every root's revision as it reads when a
// membership comes, moves or goes, when a list goes and when a root is
// made.
namespace RootRises {

// A root's revision, read in place of its column (of roots).
const QString& revision();
// The rises of the root's memberships not yet in its column, for a root
// written now: its column is set to the revision written less these.
const QString& pending();
// Every root of the list's members one revision up; false when there is
// no such list (the roots, if any, are then raised one by one).
bool raiseAll(sql::Handle& h, const QString& listId);

// The count of each list and the count each membership started from, both
// 0, and the triggers: every revision stays as stored.
void createColumns(sql::Handle& h);

} // namespace RootRises

} // namespace tf::server

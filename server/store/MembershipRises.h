#pragma once

#include "platform/sql/Handle.h"

#include <QString>

namespace tf::server {

// Nearly every write below a list raises each of its memberships by one.
// The list counts those rises of all its memberships at once, and each
// membership keeps the count it last took in: its revision is the stored
// one plus the list's rises since. Raising them all then writes the list's
// row alone, not one row for each member.
namespace MembershipRises {

// A membership's revision, read in place of its column (of list_memberships).
const QString& revision();
// The list's count as a membership written now takes it in, the list bound
// to the one "?".
const QString& countOf();
// Every membership of the list one revision up; false when there is no
// such list (its memberships, if any, are then raised one by one).
bool raiseAll(sql::Handle& h, const QString& listId);
// Before a list's row goes: its count moved into its memberships, so that
// they keep their revisions without it.
void settle(sql::Handle& h, const QString& listId);

// The count of each list and the count each membership took in, both 0:
// every revision stays as stored.
void createColumns(sql::Handle& h);

} // namespace MembershipRises

} // namespace tf::server

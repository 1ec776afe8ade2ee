#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/sync/ListChildren.h"

#include <vector>

namespace tf {

// What the server holds for one changed list, fetched and not yet saved:
// the list's own record, its children and its memberships.
struct ListWalk {
    ListRecord list;
    ListChildren children;
    std::vector<MembershipRecord> members;
};

} // namespace tf

#pragma once

#include "core/model/records/RecordTypes.h"

#include <vector>

namespace tf {

// The answer of an access question: who would gain and who would lose
// the list.
struct AccessChange {
    std::vector<UserRecord> gains;
    std::vector<UserRecord> loses;
};

} // namespace tf

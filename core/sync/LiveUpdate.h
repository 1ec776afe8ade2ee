#pragma once

#include "core/model/values/JSONValue.h"

#include <optional>
#include <vector>

namespace tf {

// A live change held back while the turn was taken.
struct LiveUpdate {
    std::vector<JSONValue> objects;
    std::optional<JSONValue> revisions;
};

} // namespace tf

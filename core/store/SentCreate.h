#pragma once

#include "core/model/values/JSONValue.h"

#include <cstdint>

namespace tf {

// A queued create that has left the device: the body of its first attempt,
// which every later attempt sends again, and the pending generation that body
// belongs to.
struct SentCreate {
    JSONValue::Object json;
    std::int64_t generation = 0;
    // True when the create had been sent before this call.
    bool again = false;

    friend bool operator==(const SentCreate&, const SentCreate&) = default;
};

} // namespace tf

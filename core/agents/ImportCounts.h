#pragma once

#include "core/model/values/JSONValue.h"

#include <cstdint>

namespace tf {

// How many lists and to-dos the server made from an import.
struct ImportCounts {
    std::int64_t lists = 0;
    std::int64_t tasks = 0;

    // Whole numbers with the fraction dropped toward zero; a missing key, a
    // value that is no number, or one beyond 64 bits counts 0.
    static ImportCounts fromJSON(const JSONValue& reply);

    bool operator==(const ImportCounts&) const = default;
};

} // namespace tf

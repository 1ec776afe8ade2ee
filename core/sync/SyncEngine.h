#pragma once

#include "core/model/EngineError.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tf {

// The one object that changes shared data.
class SyncEngine {
public:
    // Declared with the model, whose limit checks throw it.
    using EngineError = tf::EngineError;

    // Walk reasons labelled "walk <reason>", so that they can stand beside
    // the live-change reasons in one tally.
    static std::vector<std::pair<QString, std::int64_t>> prefixedWalkReasons(
        const std::map<QString, std::int64_t>& reasons);
};

} // namespace tf

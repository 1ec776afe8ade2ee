#pragma once

#include "core/model/EngineError.h"

namespace tf {

// The one object that changes shared data.
class SyncEngine {
public:
    // Declared with the model, whose limit checks throw it.
    using EngineError = tf::EngineError;
};

} // namespace tf

#pragma once

#include "platform/error/TfError.h"
#include "platform/netwatch/NetworkPath.h"

#include <functional>

namespace tf {

// The platform's path monitor could not be set up.
class PathMonitorError : public TfError {
public:
    using TfError::TfError;
};

// Watches the network path. start() reports the current path at once and
// again after every change, on the thread that started it; stop() ends the
// reports for good (a stopped monitor is never started again).
class PathMonitor {
public:
    using Handler = std::function<void(const NetworkPath&)>;

    virtual ~PathMonitor() = default;
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

} // namespace tf

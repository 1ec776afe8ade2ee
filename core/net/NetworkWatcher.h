#pragma once

#include "core/net/NetworkState.h"
#include "platform/netwatch/NetworkPath.h"
#include "platform/netwatch/PathMonitor.h"

#include <functional>
#include <memory>

namespace tf {

// The owner of the platform's path monitor: turns each path report into a
// NetworkState. Started once and stopped once.
class NetworkWatcher {
public:
    using Handler = std::function<void(const NetworkState&)>;

    // The rtnetlink monitor of this machine.
    NetworkWatcher();
    explicit NetworkWatcher(std::unique_ptr<PathMonitor> monitor);

    void start(Handler handler);
    void stop();

    static NetworkState stateFrom(const NetworkPath& path);

private:
    std::unique_ptr<PathMonitor> monitor_;
};

} // namespace tf

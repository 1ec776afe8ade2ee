/*
 * Feeds a handler with NetworkState values made from a PathMonitor's reports. start hands the
 * monitor a callback that runs each path through stateFrom, and stop is passed straight on. The
 * second constructor takes any other monitor, for instance one driven by hand.
 */
#include "core/net/NetworkWatcher.h"

#include "platform/netwatch/NetlinkPathMonitor.h"

#include <array>
#include <utility>

namespace tf {

NetworkWatcher::NetworkWatcher()
    : monitor_(std::make_unique<NetlinkPathMonitor>())
{
}

NetworkWatcher::NetworkWatcher(std::unique_ptr<PathMonitor> monitor)
    : monitor_(std::move(monitor))
{
}

void NetworkWatcher::start(Handler handler)
{
    // The callback owns the handler and doesn't capture `this`, so a report touches no member of
    // the watcher.
    monitor_->start([handler = std::move(handler)](const NetworkPath& path) { handler(stateFrom(path)); });
}

void NetworkWatcher::stop()
{
    monitor_->stop();
}

NetworkState NetworkWatcher::stateFrom(const NetworkPath& path)
{
    using Type = NetworkPath::InterfaceType;
    static const std::array<std::pair<Type, const char*>, 5> names {{
        {Type::wifi, "wifi"},
        {Type::cellular, "cellular"},
        {Type::wiredEthernet, "wired"},
        {Type::other, "other"},
        {Type::loopback, "loopback"},
    }};
    NetworkState state;
    // A type without an entry in the table is left out of the set without notice.
    for (const auto& [type, name] : names) {
        if (path.interfaceTypes.contains(type)) {
            state.interfaces.insert(QString::fromLatin1(name));
        }
    }
    state.online = path.satisfied;
    return state;
}

} // namespace tf

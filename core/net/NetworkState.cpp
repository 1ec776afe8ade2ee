/*
 * Compares two successive network states to tell whether the socket should reconnect.
 */
#include "core/net/NetworkState.h"

namespace tf {

NetworkState::Reaction NetworkState::reaction(const std::optional<NetworkState>& previous, const NetworkState& current)
{
    if (!previous) {
        return Reaction::none;
    }
    if (!current.online) {
        return previous->online ? Reaction::offline : Reaction::none;
    }
    if (!previous->online) {
        return Reaction::reconnect;
    }
    // Online both times, yet a move from wifi to cellular still asks for a new connection.
    return previous->interfaces == current.interfaces ? Reaction::none : Reaction::reconnect;
}

} // namespace tf

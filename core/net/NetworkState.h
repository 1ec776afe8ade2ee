#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace tf {

// What the machine's network path looks like at one moment.
struct NetworkState {
    enum class Reaction { none, reconnect, offline };

    bool online = false;
    // Kinds of interface the path uses: "wifi", "cellular", "wired", "other", "loopback".
    QSet<QString> interfaces;

    // What a change from `previous` (none before the first report) to `current` means for the socket.
    static Reaction reaction(const std::optional<NetworkState>& previous, const NetworkState& current);

    friend bool operator==(const NetworkState&, const NetworkState&) = default;
};

} // namespace tf

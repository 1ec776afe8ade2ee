#pragma once

#include <QSet>

namespace tf {

// One report of the machine's network path: whether traffic can leave the
// machine and through which kinds of interface.
struct NetworkPath {
    enum class InterfaceType { wifi, cellular, wiredEthernet, other, loopback };

    bool satisfied = false;
    QSet<InterfaceType> interfaceTypes;

    friend bool operator==(const NetworkPath&, const NetworkPath&) = default;
};

} // namespace tf

#pragma once

#include "core/net/KeptConnection.h"

#include <QMutex>
#include <QUrl>

#include <vector>

namespace tf {

// The idle connections of one transport, each kept for its next request;
// one in use is the caller's until it gives it back.
class KeptConnections {
public:
    // At most this many wait idle; more go closed.
    static constexpr std::size_t maxIdle = 4;

    // An idle connection of this thread to `origin`, or a new one.
    KeptConnectionPtr take(const QUrl& origin);
    // Keeps `connection` for a next request if it can carry one.
    void give(KeptConnectionPtr connection);

private:
    QMutex mutex_;
    std::vector<KeptConnectionPtr> idle_;
};

} // namespace tf

#pragma once

#include "server/http/RateLimiter.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tf {
class Clock;
}

namespace tf::server {

class LaterReply;

// The waits of agent device sign-ins, held on the server's clock: each is
// answered as soon as its sign-in is decided, when its code runs out, or
// with "waiting" after 25 seconds, so that the program asks again without
// spinning. Also counts, per client address, the sign-ins started and
// the codes looked up, which a guesser would need many of.
class AgentSignInWaits : public QObject {
public:
    // A person takes about five steps per sign-in.
    static constexpr int perAddressPerMinute = 30;
    static constexpr std::chrono::seconds longest{25};

    explicit AgentSignInWaits(Clock& clock, QObject* parent = nullptr);

    void hold(const QString& signInId, std::shared_ptr<LaterReply> reply, qint64 expiresAtMs);
    // Answers every wait of the sign-in with `status`.
    void decided(const QString& signInId, const QString& status);

    // Seconds to wait when the address asked too often; counts one ask.
    std::optional<int> tooOften(const QString& what, const QHostAddress& address);

private:
    void timeOut(const QString& signInId, const std::weak_ptr<LaterReply>& reply, qint64 expiresAtMs);

    Clock& clock_;
    QHash<QString, std::vector<std::weak_ptr<LaterReply>>> held_;
    RateLimiter asks_{perAddressPerMinute};
};

} // namespace tf::server

#pragma once

#include "core/net/LiveFeed.h"

#include <QString>

#include <memory>

namespace tf {

// Where live updates listen: the server's messages of one topic, whatever
// carries them.
class LiveSource {
public:
    virtual ~LiveSource() = default;
    // A feed of the topic's messages from now on; it ends when cancelled or
    // when the source goes away.
    virtual std::shared_ptr<LiveFeed> listen(const QString& topic) = 0;
};

} // namespace tf

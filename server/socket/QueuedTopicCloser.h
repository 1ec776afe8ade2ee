#pragma once

#include "server/records/RecordPush.h"

namespace tf::server {

class SocketHub;

// A TopicCloser that sends "phx_close" once the current request is over
// (after its transaction and its reply), and not at all when the hub is
// gone by then.
TopicCloser queuedTopicCloser(SocketHub& hub);

} // namespace tf::server

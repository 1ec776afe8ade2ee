/*
 * Hands each topic close to the hub's event loop with copied ids, so the caller returns before it
 * runs.
 */
#include "server/socket/QueuedTopicCloser.h"

#include "server/socket/SocketHub.h"

#include <QMetaObject>

namespace tf::server {

TopicCloser queuedTopicCloser(SocketHub& hub)
{
    return [hub = &hub](const QString& userId, const QString& topic) {
        QMetaObject::invokeMethod(hub, [hub, userId, topic] { hub->closeTopicFor(userId, topic); }, Qt::QueuedConnection);
    };
}

} // namespace tf::server

/*
 * Holds idle connections under a mutex, in the order they were given back. take() first drops the
 * calling thread's connections that can no longer be reused, then hands out its latest one or
 * makes a new one; give() adds at the end.
 */
#include "core/net/KeptConnections.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <iterator>

namespace tf {

namespace {

bool isMine(const KeptConnectionPtr& connection)
{
    return connection->thread() == QThread::currentThread();
}

} // namespace

KeptConnectionPtr KeptConnections::take(const QUrl& origin)
{
    {
        const QMutexLocker lock(&mutex_);
        // A connection the server closed meanwhile is no longer reusable.
        std::erase_if(idle_, [](const KeptConnectionPtr& c) { return isMine(c) && !c->isReusable(); });
        const auto mine = std::find_if(idle_.rbegin(), idle_.rend(), isMine);
        if (mine != idle_.rend()) {
            KeptConnectionPtr connection = std::move(*mine);
            // A reverse iterator's base() lies one past its element, hence the step: for the last
            // of three, next(mine).base() is index 2, the element itself.
            idle_.erase(std::next(mine).base());
            return connection;
        }
    }
    const bool tls = origin.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return KeptConnectionPtr(new KeptConnection(origin.host(), static_cast<quint16>(origin.port(tls ? 443 : 80)), tls));
}

void KeptConnections::give(KeptConnectionPtr connection)
{
    if (!connection->isReusable())
        return;
    const QMutexLocker lock(&mutex_);
    // The front has waited longest, so it makes room for the newcomer.
    if (idle_.size() >= maxIdle)
        idle_.erase(idle_.begin());
    idle_.push_back(std::move(connection));
}

} // namespace tf

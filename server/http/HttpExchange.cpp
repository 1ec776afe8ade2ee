#include "server/http/HttpExchange.h"

namespace tf::server {

QString HttpRequest::target() const
{
    const QString q = query.toString(QUrl::FullyEncoded);
    return q.isEmpty() ? path : path + QLatin1Char('?') + q;
}

QByteArray HttpRequest::bearerToken() const
{
    static const QByteArray prefix = "bearer ";
    if (authorization.size() <= prefix.size() || authorization.left(prefix.size()).toLower() != prefix)
        return {};
    return authorization.mid(prefix.size()).trimmed();
}

} // namespace tf::server

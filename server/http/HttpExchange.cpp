/*
 * Works out values from a request's stored fields on demand, reading the header bytes anew at each
 * call.
 */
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
    // The scheme matches in any case; a header with nothing behind the prefix yields an empty
    // token.
    if (authorization.size() <= prefix.size() || authorization.left(prefix.size()).toLower() != prefix)
        return {};
    return authorization.mid(prefix.size()).trimmed();
}

QByteArray HttpRequest::cookieValue(const QByteArray& name) const
{
    for (const QByteArray& pair : cookie.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        // Matching with the '=' keeps "sid2" from answering for "sid"; the first match wins.
        if (trimmed.startsWith(name + '='))
            return trimmed.mid(name.size() + 1);
    }
    return {};
}

} // namespace tf::server

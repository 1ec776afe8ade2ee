/*
 * Decides whether an address may carry a token: https and wss pass for every host, http and ws
 * just for loopback, and all else throws.
 */
#include "core/net/ServerSecurity.h"

#include "core/net/Redaction.h"

#include <QHostAddress>

namespace tf::ServerSecurity {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

void requireSecureOrLoopback(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) {
        return;
    }
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("ws")) && isLoopbackHost(url.host())) {
        return;
    }
    throw InsecureServerError(QStringLiteral("%1 is not a secure server address: use https").arg(Redaction::describe(url)));
}

} // namespace tf::ServerSecurity

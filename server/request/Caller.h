#pragma once

#include <QString>
#include <QStringList>

namespace tf::server {

// Who a request acts as, taken from its bearer or socket token.
struct Caller {
    QString userId;
    // The signed-in device (session token) the request came through.
    QString deviceId;
    // Scopes of a connection token; session tokens hold every scope.
    QStringList scopes;
    bool allScopes = true;
    // "oauth:<connection id>" for connection tokens, empty for sessions.
    QString via;

    bool isSignedIn() const { return !userId.isEmpty(); }
    bool hasScope(const QString& scope) const { return allScopes || scopes.contains(scope); }
};

} // namespace tf::server

#pragma once

#include "platform/error/TfError.h"

#include <QUrl>

namespace tf {

// A server address that would send the session token in clear to another
// machine.
class InsecureServerError : public TfError {
public:
    using TfError::TfError;
};

// Tokens go in clear only to this machine: plain http and ws are for
// loopback hosts (the development server); every other host needs https or
// wss.
namespace ServerSecurity {

// localhost, 127.0.0.0/8 or ::1.
bool isLoopbackHost(const QString& host);

// Throws InsecureServerError unless the address is https/wss, or http/ws to
// a loopback host.
void requireSecureOrLoopback(const QUrl& url);

} // namespace ServerSecurity
} // namespace tf

/*
 * Answers a POST with a mailto address computed from the caller's user id and the server's
 * codeKey, storing nothing.
 */
#include "server/handlers/MailInAddress.h"

#include "server/api/Router.h"
#include "server/api/ServerContext.h"

#include <QMessageAuthenticationCode>

namespace tf::server::MailInAddress {

namespace {

// 16 bytes of the 32 in a SHA-256 result, written as 32 hex digits.
constexpr int tokenBytes = 16;

JSONValue address(ApiCall& call)
{
    // A different prefix or key would change every user's address.
    const QByteArray mac = QMessageAuthenticationCode::hash(
        "mail-in:" + call.caller.userId.toUtf8(), call.server.codeKey, QCryptographicHash::Sha256);
    const QString token = QString::fromLatin1(mac.left(tokenBytes).toHex());
    return JSONValue::object({{QStringLiteral("url"), QStringLiteral("mailto:in+%1@mail.invalid").arg(token)}});
}

} // namespace

void add(Router& v1)
{
    v1.post(QStringLiteral("/mail_url"), address);
}

} // namespace tf::server::MailInAddress

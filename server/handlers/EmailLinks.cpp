/*
 * Lets a user add an address to their account by opening a mailed link. Sending stores the token's
 * hash with the user and the address, and mails the token itself. Opening looks up the hash,
 * removes the row and adds the address, all within one database write. Whatever the outcome, it is
 * turned into an HTML page, and the messages caused by a success are delivered through the
 * response's after hook.
 */
#include "server/handlers/EmailLinks.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/ApiService.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Secrets.h"
#include "server/handlers/AccountAddresses.h"
#include "server/handlers/HtmlPage.h"
#include "server/log/ServerLog.h"
#include "server/mail/Outbox.h"
#include "server/request/ApiFailure.h"

namespace tf::server::EmailLinks {

namespace {

// Empty when the refusal's body has no message or the message isn't text.
QString messageOf(const ApiFailure& refused)
{
    const JSONValue* message = refused.body().find(QStringLiteral("message"));
    return message ? message->stringValue().value_or(QString()) : QString();
}

// What opening a link came to: the page's status and text, and the messages to deliver, which are
// filled only on success.
struct Opened {
    int status = 200;
    QString text;
    ApiService::Messages messages;
};

// Adds the link's address as its account; a used, expired or unknown link
// does nothing.
Opened open(ServerContext& context, sql::Handle& h, const QString& token, const QDateTime& now)
{
    const QString hash = Secrets::hash(token.toUtf8());
    auto link = h.queryOne(QStringLiteral("SELECT user_id, email, expires_at FROM email_links WHERE token_hash = ?"), {hash});
    // A link whose expiry equals the current millisecond is already too old. Used, expired and
    // unknown links get the same answer.
    if (!link || link->integer(QStringLiteral("expires_at")) <= now.toMSecsSinceEpoch())
        return Opened{404, QStringLiteral("That link doesn't work any more. Add the address again"), {}};
    // Removed before the address is tried. A refusal below is caught and returned rather than
    // thrown out of the write, so a refused address uses up the link too.
    h.execute(QStringLiteral("DELETE FROM email_links WHERE token_hash = ?"), {hash});
    // The browser that opens the link need not be signed in. The account to act for comes from the
    // stored row.
    Caller caller;
    caller.userId = link->text(QStringLiteral("user_id"));
    ApiCall call(context, h, caller, QStringLiteral("GET"), {}, JSONValue::Object{}, now);
    const QString email = link->text(QStringLiteral("email"));
    try {
        AccountAddresses::add(call, caller.userId, AccountAddresses::freeAddress(call, email));
    } catch (const ApiFailure& refused) {
        return Opened{refused.status(), messageOf(refused), {}};
    }
    // The call ends with this function, so its messages are taken out for page() to deliver.
    return Opened{200, QStringLiteral("%1 is now an address of your account").arg(email), call.takeMessages()};
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE email_links (token_hash TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, email TEXT NOT NULL,"
        " expires_at INTEGER NOT NULL);"));
}

QString send(ApiCall& call, const QString& email)
{
    const QString token = Secrets::newToken();
    call.h.execute(QStringLiteral("INSERT INTO email_links (token_hash, user_id, email, expires_at) VALUES (?, ?, ?, ?)"),
        {Secrets::hash(token.toUtf8()), call.caller.userId, email,
            static_cast<long long>(call.now.toMSecsSinceEpoch() + lifetimeMs)});
    const QString path = QStringLiteral("/email_links/") + token;
    call.server.outbox.send(email, QStringLiteral("Add this address to your Tallyforge account"),
        QStringLiteral("Open this link to add the address to your account: %1%2\nIt works once, for a day.")
            .arg(call.server.options.effectivePublicUrl(), path),
        call.now);
    return path;
}

std::optional<HttpStart> page(ServerContext& context, ApiService& api, const HttpRequest& head)
{
    auto segments = Router::segments(head.path, 2);
    if (head.method != QLatin1String("GET") || !segments || segments->size() != 2
        || segments->at(0) != QLatin1String("email_links"))
        return std::nullopt;
    const QDateTime now = context.clock.now();
    Opened opened;
    try {
        // open() handles refusals of the address itself. The catch below turns an ApiFailure from
        // anywhere else in the write into a page as well.
        opened = context.db.write([&](sql::Handle& h) { return open(context, h, segments->at(1), now); });
    } catch (const ApiFailure& refused) {
        opened = Opened{refused.status(), messageOf(refused), {}};
    }
    HttpResponse response = HtmlPage::message(opened.status, opened.text);
    // Delivery waits until the write has returned, so messages are not sent for a change that
    // failed. The lambda holds the ApiService by reference, so the service must outlive the
    // response.
    if (!opened.messages.empty())
        response.after = [&api, messages = std::make_shared<ApiService::Messages>(std::move(opened.messages))] {
            api.deliver(*messages);
        };
    context.log.request(head.method, head.target(), response.status);
    return HttpStart{std::move(response), nullptr};
}

} // namespace tf::server::EmailLinks

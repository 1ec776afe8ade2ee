/*
 * Serves the browser side of an agent program's sign-in, from typing its code to allowing or
 * denying it. A GET is answered at once, while a POST waits for its form body, which is then
 * routed by its hidden action field. Mailing a code, checking it and deciding are separate
 * requests, tied together by the code in the path and, once the person has signed in, by a cookie
 * whose hash finds a row in connect_sessions. Each step checks the sign-in code again, since it
 * can end between requests. A decision is written first, and just then announced to whoever waits
 * for it and to the person's clients.
 */
#include "server/handlers/AgentConnectPages.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/ApiService.h"
#include "server/api/ServerContext.h"
#include "server/auth/AgentSignIns.h"
#include "server/auth/Secrets.h"
#include "server/auth/SignInCodes.h"
#include "server/handlers/AgentSignInWaits.h"
#include "server/handlers/ConnectionChanges.h"
#include "server/handlers/FormBody.h"
#include "server/handlers/HtmlPage.h"
#include "server/log/ServerLog.h"
#include "server/mail/Outbox.h"
#include "server/model/Accounts.h"
#include "server/model/Agents.h"
#include "server/request/ApiFailure.h"

#include <QUrl>

namespace tf::server::AgentConnectPages {

namespace {

const QString root = QStringLiteral("/connect");
const QByteArray cookieName = "tf_connect";

using HtmlPage::escaped;

void addHeader(HttpResponse& response, const char* name, const QByteArray& value)
{
    response.headers.append(qMakePair(QByteArray(name), value));
}

// Every page: never framed, never cached, its address (which holds the
// code) never sent on.
HttpResponse guarded(HttpResponse response)
{
    // The policy blocks scripts, styles and images, so these pages must stay plain HTML. Their
    // forms can post to this server alone.
    addHeader(response, "X-Frame-Options", "DENY");
    addHeader(response, "Content-Security-Policy", "default-src 'none'; form-action 'self'; frame-ancestors 'none'");
    addHeader(response, "Cache-Control", "no-store");
    addHeader(response, "Referrer-Policy", "no-referrer");
    return response;
}

HttpResponse page(int status, const QString& html)
{
    return guarded(HtmlPage::page(status, QStringLiteral("Allow a sign-in"), html));
}

HttpResponse message(int status, const QString& text)
{
    return page(status, QStringLiteral("<p>%1</p>").arg(escaped(text)));
}

QString pathOf(const QString& code)
{
    return root + QLatin1Char('/') + code;
}

// What a connect_sessions row gives a request: who signed in, and the token their decision form
// must send back.
struct Session {
    QString userId;
    QString formToken;
};

// Finds the session by the hash of the cookie's token, as the table never holds the token itself.
// No cookie, an unknown token and an expired row all give nullopt, so callers see just "not signed
// in". A row whose expires_at equals now has already ended.
std::optional<Session> sessionOf(sql::Handle& h, const HttpRequest& head, const QDateTime& now)
{
    const QByteArray token = head.cookieValue(cookieName);
    if (token.isEmpty())
        return std::nullopt;
    auto row = h.queryOne(QStringLiteral("SELECT user_id, form_token FROM connect_sessions WHERE token_hash = ? AND expires_at > ?"),
        {Secrets::hash(token), static_cast<long long>(now.toMSecsSinceEpoch())});
    if (!row)
        return std::nullopt;
    return Session{row->text(QStringLiteral("user_id")), row->text(QStringLiteral("form_token"))};
}

// The value is escaped here, so callers pass it raw; escaping it before as well would change what
// the form sends back. The name goes in as it is and has to be a literal.
QString hidden(const char* name, const QString& value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(QString::fromLatin1(name), escaped(value));
}

// An empty email picks the first step, asking for the address; otherwise the form asks for the
// mailed code and carries the address along in a hidden field, because no session exists yet to
// remember it. The problem text, if there is one, stands above either form.
QString signInForm(const QString& code, const QString& email, const QString& problem)
{
    const QString note = problem.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(escaped(problem));
    if (email.isEmpty())
        return QStringLiteral("%1<p>Sign in to allow the sign-in with the code %2.</p><form method=\"post\" action=\"%3\">%4"
                              "<label>Email <input type=\"email\" name=\"email\" required></label> "
                              "<button>Send Code</button></form>")
            .arg(note, escaped(code), escaped(pathOf(code)), hidden("action", QStringLiteral("send_code")));
    return QStringLiteral("%1<p>Type the code sent to %2, or a code from \"Get a Code for Another Device\".</p>"
                          "<form method=\"post\" action=\"%3\">%4%5<label>Code <input name=\"code\" inputmode=\"numeric\" required></label> "
                          "<button>Sign In</button></form>")
        .arg(note, escaped(email), escaped(pathOf(code)), hidden("action", QStringLiteral("verify")), hidden("email", email));
}

// "Allow as me" and one button per agent of the person's; the agent the
// program named by its id comes first of all.
QString allowButtons(sql::Handle& h, const QString& userId, const QString& agentText)
{
    // With agents a1, a2 and a3 and agentText "a2", the buttons read a2, me, a1, a3. Text that
    // matches none of the person's agents leaves "me" first, so a program can't add an agent to
    // the choice by naming it.
    QString named;
    QString others;
    for (const Agents::Agent& agent : Agents::ofOwner(h, userId)) {
        const QString button = QStringLiteral("<button name=\"as\" value=\"%1\">%2</button> ")
                                   .arg(escaped(agent.id), escaped(QStringLiteral("Allow as ") + Accounts::nameOf(h, agent.id)));
        (agent.id == agentText ? named : others) += button;
    }
    return named + QStringLiteral("<button name=\"as\" value=\"me\">Allow as me</button> ") + others;
}

QString decisionForm(sql::Handle& h, const QString& code, const AgentSignIns::SignIn& signIn, const Session& session)
{
    const QString buttons = allowButtons(h, session.userId, signIn.agentText);
    // The agent and device texts come from outside, so they are escaped, while the buttons are
    // finished HTML and are not. One arg call fills all the places in a single pass, so a "%4"
    // inside a device name stays plain text. Both forms share %4 and %5, the path and the form
    // token, and differ in their action.
    return QStringLiteral("<p>Code: <strong>%1</strong></p><p>Agent: %2</p><p>Device: %3</p>"
                          "<form method=\"post\" action=\"%4\">%5%6%7</form>"
                          "<form method=\"post\" action=\"%4\">%5%8<button>Deny</button></form>")
        .arg(escaped(code), escaped(signIn.agentText), escaped(signIn.deviceText), escaped(pathOf(code)),
            hidden("form_token", session.formToken), hidden("action", QStringLiteral("allow")), buttons,
            hidden("action", QStringLiteral("deny")));
}

// Handles one request under /connect/<code>. The head is held by value because a POST's body
// arrives after the function that built this object has returned; the context, the API service and
// the waits are references and must outlive it. The time is taken once, so every expiry check in
// the request compares with the same moment.
class Pages {
public:
    Pages(ServerContext& context, ApiService& api, AgentSignInWaits& waits, HttpRequest head)
        : context_(context), api_(api), waits_(waits), head_(std::move(head)), now_(context.clock.now())
    {
    }

    HttpResponse show(const QString& code)
    {
        if (auto refused = lookupRefused(code))
            return *refused;
        return context_.db.read([&](sql::Handle& h) {
            // Looked up again because lookupRefused read it in a separate read, and another
            // request may have decided the sign-in in between.
            const auto signIn = AgentSignIns::byCode(h, code, now_);
            const auto session = sessionOf(h, head_, now_);
            if (!signIn)
                return message(404, QStringLiteral("That code isn't valid any more. Start the sign-in again"));
            if (!session)
                return page(200, signInForm(code, {}, {}));
            return page(200, decisionForm(h, code, *signIn, *session));
        });
    }

    HttpResponse submitted(const QString& code, const QUrlQuery& fields)
    {
        const auto field = [&](const char* name) { return fields.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded); };
        // The limit and the code are checked before the action is looked at, so every kind of form
        // passes through them, even one with an unknown action.
        if (auto refused = lookupRefused(code))
            return *refused;
        const QString action = field("action");
        if (action == QLatin1String("send_code"))
            return sendCode(code, field("email").trimmed());
        if (action == QLatin1String("verify"))
            return verify(code, field("email"), field("code").trimmed());
        // Denying passes nullopt and allowing passes the pressed button's value, which is how
        // decide tells the two apart.
        if (action == QLatin1String("allow") || action == QLatin1String("deny"))
            return decide(code, action == QLatin1String("allow") ? std::optional<QString>(field("as")) : std::nullopt,
                field("form_token"));
        return message(400, QStringLiteral("That form isn't one of this page's"));
    }

private:
    // A code of the wrong shape, unknown or run out, or an address that
    // asked too often.
    std::optional<HttpResponse> lookupRefused(const QString& code)
    {
        // Asked before the code is examined, so an address over the limit gets 429 whether its
        // code is real or not and can't go on guessing.
        if (auto wait = waits_.tooOften(QStringLiteral("code"), head_.remote)) {
            HttpResponse r = message(429, QStringLiteral("Too many tries. Wait a minute and try again"));
            addHeader(r, "Retry-After", QByteArray::number(*wait));
            return r;
        }
        // The shape test comes first and spares the database a read for text that can't be a code.
        const bool live = AgentSignIns::isCode(code)
            && context_.db.read([&](sql::Handle& h) { return AgentSignIns::byCode(h, code, now_).has_value(); });
        if (!live)
            return message(404, QStringLiteral("That code isn't valid any more. Start the sign-in again"));
        return std::nullopt;
    }

    HttpResponse sendCode(const QString& code, const QString& email)
    {
        // An address in the guest domain is refused with the same words as a malformed one.
        if (!Accounts::isValidEmail(email) || Accounts::isReserved(email, context_.options.guestDomain))
            return page(422, signInForm(code, {}, QStringLiteral("That doesn't look like an email address")));
        try {
            // The code is issued for the normalized address, and verify normalizes in the same
            // way; if the two differed, a correct code would not be found.
            const QString address = Accounts::normalizedEmail(email);
            context_.db.write([&](sql::Handle& h) {
                const QString mailed = SignInCodes::issue(h, context_.codeKey, QStringLiteral("sign_in"), address, now_);
                context_.outbox.send(address, QStringLiteral("Your Tallyforge sign-in code"),
                    QStringLiteral("Your sign-in code is %1. It works once, for 15 minutes.").arg(mailed), now_);
            });
            // Nothing here looks for an account, so the page is the same for an address that has
            // none. That is told in verify, once the code has been accepted.
            return page(200, signInForm(code, address, {}));
        } catch (const ApiFailure& refused) {
            return page(refused.status(), signInForm(code, {}, QStringLiteral("Too many codes for that address. Try again later")));
        }
    }

    // Turns a correct code into a session. The address comes back from a hidden field the browser
    // could have changed, so it is the check of code and address together that proves it, not the
    // field.
    HttpResponse verify(const QString& code, const QString& email, const QString& typed)
    {
        const QString address = Accounts::normalizedEmail(email);
        // Made outside the write because the clear token is needed twice: its hash goes into the
        // row, and the token itself into the cookie below. The form token is a second, separate
        // secret.
        const QString token = Secrets::newToken();
        const auto problem = context_.db.write([&](sql::Handle& h) -> std::optional<QString> {
            if (SignInCodes::check(h, context_.codeKey, QStringLiteral("sign_in"), address, typed, now_) != SignInCodes::Check::Ok)
                return QStringLiteral("That code isn't right, or it has expired");
            const auto userId = Accounts::findByEmail(h, address);
            if (!userId)
                return QStringLiteral("There's no account with that address");
            // Clears out everyone's ended sessions on each successful sign-in. The test is the
            // exact opposite of the one in sessionOf, so no session still in use is removed.
            h.execute(QStringLiteral("DELETE FROM connect_sessions WHERE expires_at <= ?"), {static_cast<long long>(now_.toMSecsSinceEpoch())});
            h.execute(QStringLiteral("INSERT INTO connect_sessions (token_hash, user_id, form_token, expires_at) VALUES (?, ?, ?, ?)"),
                {Secrets::hash(token.toUtf8()), *userId, Secrets::newToken(),
                    static_cast<long long>(now_.toMSecsSinceEpoch() + sessionLifetimeMs)});
            return std::nullopt;
        });
        if (problem)
            return page(401, signInForm(code, address, *problem));
        HttpResponse r = guarded(HtmlPage::redirect(pathOf(code)));
        // 303 makes the browser fetch the page with GET, so reloading it doesn't post the used
        // code again.
        r.status = 303;
        const QByteArray secure = context_.options.usesTls() ? "; Secure" : "";
        // HttpOnly keeps the token from scripts, and SameSite=Strict keeps it off requests begun
        // by other sites. Secure is added just with TLS, since a browser would not return such a
        // cookie over plain HTTP. No lifetime is set: the row's expires_at ends the session after
        // 3,600,000 ms, one hour.
        addHeader(r, "Set-Cookie", cookieName + '=' + token.toUtf8() + "; Path=/connect; HttpOnly; SameSite=Strict" + secure);
        return r;
    }

    // Allowing makes the program's token a connection acting as the person
    // or one of their agents, in the same transaction that ends the sign-in.
    HttpResponse decide(const QString& code, const std::optional<QString>& as, const QString& formToken)
    {
        // Carries the result out of the write. A refusal leaves decided and messages empty, and
        // this alone keeps the steps after the write from announcing anything.
        struct Outcome {
            int status = 200;
            QString text;
            QString signInId;
            QString decided;
            ApiService::Messages messages;
        };
        const auto refused = [](int status, QString text) { return Outcome{status, std::move(text), {}, {}, {}}; };
        const Outcome out = context_.db.write([&](sql::Handle& h) {
            // Session, sign-in and ownership are all read inside the write, so what was checked
            // still holds when the connection is added.
            const auto session = sessionOf(h, head_, now_);
            if (!session)
                return refused(403, QStringLiteral("Sign in on this page first"));
            // Having the cookie isn't enough: the form must carry the token that was written into
            // this session's page. The empty test makes sure a missing field can never count as a
            // match.
            if (formToken.isEmpty() || formToken != session->formToken)
                return refused(403, QStringLiteral("That form has expired. Reload the page and try again"));
            const auto signIn = AgentSignIns::byCode(h, code, now_);
            if (!signIn)
                return refused(404, QStringLiteral("That code isn't valid any more. Start the sign-in again"));
            if (!as) {
                AgentSignIns::decide(h, signIn->id, QStringLiteral("denied"));
                return Outcome{200, QStringLiteral("The sign-in was denied. You can close this page"), signIn->id, QStringLiteral("denied"), {}};
            }
            QString actor = session->userId;
            if (*as != QLatin1String("me")) {
                // The button's value comes from the browser, so ownership is checked again. An
                // unknown agent and someone else's get the same answer.
                const auto agent = Agents::find(h, *as);
                if (!agent || agent->ownerId != session->userId)
                    return refused(404, QStringLiteral("That agent isn't yours"));
                actor = agent->id;
            }
            const QString name = signIn->deviceText.isEmpty() ? QStringLiteral("Agent program") : signIn->deviceText;
            // The person is passed as well as the actor: if u1 allows as agent a7, the call gets
            // u1 and then a7. The token is handed over by its stored hash, so this page never
            // needs the clear one.
            ConnectionChanges::addHashed(h, session->userId, actor, name, now_, AgentSignIns::tokenHash(h, signIn->id));
            AgentSignIns::decide(h, signIn->id, QStringLiteral("allowed"));
            // The person's clients hear of the new connection.
            Caller person;
            person.userId = session->userId;
            // The page isn't an API request, so a call is built by hand, with the person as its
            // caller, to gather the messages that notifyAccount makes.
            ApiCall call(context_, h, person, head_.method, {}, JSONValue::Object{}, now_);
            call.notifyAccount(session->userId);
            return Outcome{200, QStringLiteral("The sign-in is allowed. You can close this page"), signIn->id,
                QStringLiteral("allowed"), call.takeMessages()};
        });
        // Done after the write has returned, so that a program woken by this finds the decision
        // already stored.
        if (!out.decided.isEmpty())
            waits_.decided(out.signInId, out.decided);
        HttpResponse response = message(out.status, out.text);
        // Delivery is left to the response's after step. The closure owns its messages, as out is
        // gone by then, but holds the API service by reference.
        if (!out.messages.empty())
            response.after = [&api = api_, messages = std::make_shared<ApiService::Messages>(out.messages)] { api.deliver(*messages); };
        return response;
    }

    ServerContext& context_;
    ApiService& api_;
    AgentSignInWaits& waits_;
    HttpRequest head_;
    QDateTime now_;
};

} // namespace

// A plain CREATE TABLE fails if the table exists, so this may run just once per database. The form
// token is stored in clear because each decision page has to print it.
void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE connect_sessions (token_hash TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL,"
        " form_token TEXT NOT NULL, expires_at INTEGER NOT NULL);"));
}

std::optional<HttpStart> page(ServerContext& context, ApiService& api, AgentSignInWaits& waits, const HttpRequest& head)
{
    // The slash in the test keeps a path such as "/connections" out, leaving it to other handlers.
    if (head.path != root && !head.path.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    const auto logged = [&](HttpResponse response) {
        context.log.request(head.method, head.target(), response.status);
        return HttpStart{std::move(response), nullptr};
    };
    // For "/connect/AB12" this skips nine characters and gives "AB12". "/connect/" gives an empty
    // code, which is answered with 404 like any unknown one.
    const QString code = head.path.mid(root.size() + 1);
    if (head.path == root) {
        if (head.method != QLatin1String("GET"))
            return logged(message(405, QStringLiteral("Open this page to type a code")));
        const QString typed = head.query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).trimmed().toUpper();
        if (!typed.isEmpty()) {
            // Typed " ab12 " leads to /connect/AB12. Encoding keeps a typed slash or question mark
            // within the code's part of the path.
            HttpResponse r = guarded(HtmlPage::redirect(pathOf(QString::fromLatin1(QUrl::toPercentEncoding(typed)))));
            return logged(std::move(r));
        }
        return logged(page(200, QStringLiteral("<form method=\"get\" action=\"%1\"><label>Code shown by the agent program "
                                               "<input name=\"code\" required></label> <button>Continue</button></form>")
                                    .arg(root)));
    }
    if (head.method == QLatin1String("POST")) {
        auto pages = std::make_shared<Pages>(context, api, waits, head);
        // The lambda shares ownership of pages, which keeps it alive until the body is complete.
        return HttpStart{std::nullopt, std::make_unique<FormBody>(context, head, [pages, code](const QUrlQuery& fields) {
            return pages->submitted(code, fields);
        })};
    }
    if (head.method != QLatin1String("GET"))
        return logged(message(405, QStringLiteral("This page only shows and posts its forms")));
    Pages pages(context, api, waits, head);
    return logged(pages.show(code));
}

} // namespace tf::server::AgentConnectPages

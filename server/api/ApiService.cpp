/*
 * Takes REST and socket requests to their handlers and turns results and exceptions into answers.
 * admit() judges a request by its head and names the queue it waits in; run() then checks the
 * caller again and calls the handler inside a write transaction. Long REST work goes on through
 * nextStep() and runStep(), one part a turn, until answerAway() writes the reply out on another
 * thread and gives it back on this one. run() also keeps the table of admitted tokens that admit()
 * looks in first.
 */
#include "server/api/ApiService.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "server/api/ApiCall.h"
#include "server/api/JsonDepth.h"
#include "server/auth/Devices.h"
#include "server/http/FairTurns.h"
#include "server/http/LaterReply.h"
#include "server/log/ServerLog.h"
#include "server/request/ApiFailure.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace tf::server {

namespace {

const QString apiPrefix = QStringLiteral("/api/v1");

HttpResponse jsonResponse(int status, const JSONValue& body)
{
    HttpResponse r;
    r.status = status;
    r.body = body.serialize();
    return r;
}

} // namespace

// The floor is for small bodies, whose share by length alone could be too tight: even an empty
// text is allowed 32 MiB.
qint64 ApiService::parsedBytesAllowed(qint64 textBytes)
{
    constexpr qint64 least = 32 * 1024 * 1024;
    return std::max(parsedBytesPerTextByte * textBytes, least);
}

// What comes back is an object in every case: a blank body and a JSON null both count as an empty
// one, and an array or a plain value is refused with 400.
JSONValue ApiService::parseBody(const QByteArray& text)
{
    if (text.trimmed().isEmpty())
        return JSONValue::Object{};
    std::optional<JSONValue> value;
    try {
        value = JSONValue::parse(text, maxBodyDepth, parsedBytesAllowed(text.size()));
    } catch (const JSONTooLarge&) {
        throw ApiFailure::error(413, QStringLiteral("too_large"), QStringLiteral("The request body holds too many values"));
    } catch (const JSONError&) {
        // Told apart below: nested too deeply, or no JSON at all.
    }
    // The parser's error does not say why it failed, so the text is scanned once more, and only
    // after a failure: too deep gives 413, anything else is bad JSON.
    if (!value && JsonDepth::exceeds(text, maxBodyDepth))
        throw ApiFailure::error(413, QStringLiteral("too_large"), QStringLiteral("The request body is nested too deeply"));
    if (!value)
        throw ApiFailure::badJson();
    if (value->isNull())
        return JSONValue::Object{};
    if (!value->isObject())
        throw ApiFailure::error(400, QStringLiteral("bad_json"), QStringLiteral("The request body must be a JSON object"));
    return *value;
}

ApiService::ApiService(ServerContext& context) : context_(context), rateLimiter_(context.options.rateLimit)
{
    // One thread, so long replies are written out one after another and not side by side.
    writers_.setMaxThreadCount(1);
}

void ApiService::deliver(const Messages& messages) const
{
    if (deliver_ && !messages.empty())
        deliver_(messages);
}

std::optional<ApiService::Target> ApiService::target(const QString& encodedPath) const
{
    auto segments = Router::segments(encodedPath);
    if (!segments)
        return std::nullopt;
    // The prefix must end at a slash or at the end of the path: "/api/v1/tasks" goes to v1_ as
    // "tasks", its first two segments removed, while "/api/v1x" goes to root_ with its segments
    // whole.
    if (encodedPath == apiPrefix || encodedPath.startsWith(apiPrefix + QLatin1Char('/'))) {
        segments->remove(0, 2);
        return Target{&v1_, *segments};
    }
    return Target{&root_, *segments};
}

std::optional<Router::Match> ApiService::matchOf(const QString& method, const QString& encodedPath) const
{
    auto t = target(encodedPath);
    return t ? t->router->match(method, t->segments) : std::nullopt;
}

// Lets the route add to or reshape the body of a refusal; a request without a route, or a route
// without such a function, keeps the body as it is.
JSONValue ApiService::dressed(const Router::Route* route, JSONValue body) const
{
    if (!route || !route->refusals)
        return body;
    return route->refusals(context_, std::move(body));
}

HttpResponse ApiService::dressed(const HttpRequest& head, HttpResponse refusal) const
{
    const auto match = matchOf(head.method, head.path);
    if (!match || !match->route->refusals)
        return refusal;
    // A body that is not JSON cannot be reshaped and goes out unchanged.
    if (auto body = JSONValue::tryParse(refusal.body))
        refusal.body = dressed(match->route, std::move(*body)).serialize();
    return refusal;
}

// The order decides which refusal is given: no route first, then a missing or unknown token, then
// the size. A request that is let in gets the key of its queue in place of a refusal.
ApiService::Admission ApiService::admit(const HttpRequest& head)
{
    auto match = matchOf(head.method, head.path);
    if (!match)
        return {refuse(head, ApiFailure::noRoute()), {}};
    // One look at the token for both: the request checks it again when it
    // runs. A token a request has just checked is not read again for this.
    const QByteArray token = head.bearerToken();
    std::optional<QString> userId = admitted_.userOf(token, context_.clock.now());
    // A miss costs one database read. Its result is not remembered here: only run() fills the
    // table, after its own check.
    if (!userId) {
        if (const auto caller = authenticate(token))
            userId = caller->userId;
    }
    if (match->route->auth == Router::Auth::Bearer && !userId)
        return {refuse(head, ApiFailure::unauthorized()), {}};
    // This is only the announced length, and none counts as 0; handleHttp() measures the body that
    // came.
    if (head.contentLength.value_or(0) > maxBodyBytes)
        return {refuse(head, ApiFailure::tooLarge()), {}};
    // A signed-in caller waits by user, as in "user:ann", from whichever device; others wait by
    // address. run() builds its key in the same form, so that the steps of long work join the same
    // queue.
    return {std::nullopt, userId ? QStringLiteral("user:") + *userId : QStringLiteral("address:") + head.remote.toString()};
}

QByteArray ApiService::unrouted(JSONValue body) const
{
    // With no route to choose by, the body passes through the refusal functions of both routers,
    // each getting what the one before it returned.
    for (const Router* router : {&root_, &v1_}) {
        for (const Router::Refusals& refusals : router->refusals())
            body = refusals(context_, std::move(body));
    }
    return body.serialize();
}

HttpResponse ApiService::refuse(const HttpRequest& request, const ApiFailure& failure) const
{
    context_.log.request(request.method, request.target(), failure.status(), {request.bearerToken()});
    const auto match = matchOf(request.method, request.path);
    return jsonResponse(failure.status(), dressed(match ? match->route : nullptr, failure.body()));
}

// Whatever is thrown on the way, by the checks, the parsing or the handler, becomes an outcome
// here, so that answer() logs and shapes refusals and replies alike.
HttpResponse ApiService::handleHttp(const HttpRequest& request, const std::function<JSONValue()>& parsed)
{
    Outcome outcome;
    try {
        if (request.body.size() > maxBodyBytes)
            throw ApiFailure::tooLarge();
        auto match = matchOf(request.method, request.path);
        if (!match)
            throw ApiFailure::noRoute();
        // No preset caller is passed, so run() reads the token itself; passing the request is what
        // allows long work to be split into turns.
        outcome = run(*match, std::nullopt, request.bearerToken(),
            [&](const Router::Route& route) { return restBody(request, route, parsed); }, request.method, &request);
    } catch (const std::exception& e) {
        outcome = failure(e);
    }
    return answer(request, std::move(outcome));
}

HttpResponse ApiService::handleWith(const HttpRequest& request, const Router::Handler& handler)
{
    Outcome outcome;
    try {
        // This route lives only until run() returns. Long work may go on after that because its
        // steps keep the call and a copy of the request, and never the route.
        const Router::Route route{request.method, {}, handler, {}, Router::Auth::Bearer, {}};
        outcome = run(Router::Match{&route, {}}, std::nullopt, request.bearerToken(),
            [](const Router::Route&) { return JSONValue(JSONValue::Object{}); }, request.method, &request);
    } catch (const std::exception& e) {
        outcome = failure(e);
    }
    return answer(request, std::move(outcome));
}

HttpResponse ApiService::answer(const HttpRequest& request, Outcome outcome)
{
    // Long work is still running: the caller gets only the object its answer will come through,
    // and answerAway() does the logging and shaping once there is a status.
    if (outcome.pending) {
        HttpResponse held;
        held.later = std::move(outcome.later);
        return held;
    }
    context_.log.request(request.method, request.target(), outcome.status, {request.bearerToken()});
    if (outcome.status >= 400) {
        const auto match = matchOf(request.method, request.path);
        outcome.body = dressed(match ? match->route : nullptr, std::move(outcome.body));
    }
    HttpResponse response = jsonResponse(outcome.status, outcome.body);
    response.later = std::move(outcome.later);
    if (!outcome.messages.empty()) {
        // The messages wait for the response's after-callback. They are shared, since copying the
        // callback would otherwise copy them all.
        response.after = [this, messages = std::make_shared<Messages>(std::move(outcome.messages))] {
            deliver(*messages);
        };
    }
    return response;
}

// Socket paths come without the "/api/v1" prefix and are matched in v1_ alone. The caller was
// established before, and with no HTTP request to answer later, long work runs to its end within
// this call. The messages stay in the outcome for whoever called.
ApiService::Outcome ApiService::handleSocketRequest(const Caller& caller, const QString& method, const QString& path,
    const JSONValue& params)
{
    Outcome outcome;
    auto segments = Router::segments(path);
    auto match = segments ? v1_.match(method, *segments) : std::nullopt;
    try {
        if (!match)
            throw ApiFailure::noRoute();
        outcome = run(*match, caller, {}, [&](const Router::Route& route) { return socketBody(method, params, route); },
            method, nullptr);
    } catch (const std::exception& e) {
        outcome = failure(e);
    }
    if (outcome.status >= 400)
        outcome.body = dressed(match ? match->route : nullptr, std::move(outcome.body));
    context_.log.request(QStringLiteral("socket ") + method, path, outcome.status);
    return outcome;
}

std::optional<Caller> ApiService::authenticate(const QByteArray& token)
{
    const QDateTime now = context_.clock.now();
    return context_.db.read([&](sql::Handle& h) { return Devices::authenticate(h, context_.deviceUse, token, now); });
}

ApiService::Outcome ApiService::run(const Router::Match& match, const std::optional<Caller>& preset,
    const QByteArray& bearer, const std::function<JSONValue(const Router::Route&)>& body, const QString& method,
    const HttpRequest* request)
{
    const Router::Route& route = *match.route;
    // Built before the transaction opens, so a malformed body is refused without one, and before
    // the token is looked at.
    JSONValue requestBody = body(route);
    const QDateTime now = context_.clock.now();
    Outcome outcome;
    std::shared_ptr<ApiCall> call;
    const bool inTurns = request && turns_;
    context_.db.write([&](sql::Handle& h) {
        Caller caller = preset.value_or(Caller{});
        if (!preset && route.auth != Router::Auth::None) {
            // The check that counts: the token may have stopped since admit() saw it. Its result
            // updates the table either way, so a failed token is not admitted from memory again.
            auto found = Devices::authenticate(h, context_.deviceUse, bearer, now);
            if (found)
                admitted_.remember(bearer, *found, now);
            else
                admitted_.forget(bearer);
            if (!found && route.auth == Router::Auth::Bearer)
                throw ApiFailure::unauthorized();
            // On a route where signing in is optional, an unknown token leaves an empty caller and
            // the request goes on.
            caller = found.value_or(Caller{});
        } else if (preset && !caller.deviceId.isEmpty()) {
            // No token is checked for a preset caller, so its device's use has to be noted here.
            context_.deviceUse.note(caller.deviceId, now);
        }
        // Counted before the scope check, so requests refused for their scope use up the allowance
        // too.
        if (caller.isSignedIn())
            checkRate(caller);
        // A connection without "tf:write" only reads, whatever the route.
        if (route.auth == Router::Auth::Bearer && method != QLatin1String("GET") && !caller.hasScope(QStringLiteral("tf:write")))
            throw ApiFailure::forbidden();
        call = std::make_shared<ApiCall>(context_, h, caller, method, match.args, std::move(requestBody), now);
        if (request)
            call->remote = request->remote;
        JSONValue reply = route.handler(*call);
        // The handler's transaction ends here and its reply is dropped; runStep() makes the
        // outcome with the last part.
        if (call->hasParts() && inTurns)
            return;
        if (call->hasParts()) {
            // Unsliced, so roomInPart() stays true and a part need not stop for time; all of them
            // share this transaction.
            while (!call->runPart(false)) {
            }
            reply = call->reply();
        }
        // Must happen inside the transaction, because collecting the messages commits the change.
        outcome = finished(*call, std::move(reply));
    });
    // Reached only once the write has returned; an exception from it skips this. Long work in
    // turns does the same at the end of runStep().
    if (!call->hasParts() || !inTurns)
        call->runAfterCommit();
    if (call->hasParts() && inTurns) {
        // The request is copied because the reference does not outlast this call, while the steps
        // do.
        auto steps = std::make_shared<Steps>(Steps{call, *request, std::make_shared<LaterReply>(),
            call->caller.isSignedIn() ? QStringLiteral("user:") + call->caller.userId
                                   : QStringLiteral("address:") + request->remote.toString()});
        outcome.later = steps->later;
        outcome.pending = true;
        nextStep(std::move(steps));
    }
    return outcome;
}

ApiService::Outcome ApiService::finished(ApiCall& call, JSONValue reply) const
{
    Outcome outcome;
    // The rest of the result goes with the call: for long work, on another thread.
    outcome.messages = call.takeMessages();
    // A failure recorded by failAfterCommit() takes the place of the reply and of any later
    // answer, yet the messages still go out, because what was written stays.
    if (call.committedFailure()) {
        outcome.status = call.committedFailure()->status();
        outcome.body = call.committedFailure()->body();
    } else {
        outcome.body = std::move(reply);
        outcome.later = call.later();
    }
    return outcome;
}

void ApiService::nextStep(std::shared_ptr<Steps> steps)
{
    // Before the caller's next request: none of them comes between the steps.
    turns_->runNext(steps->turnKey, [this, steps] { runStep(steps); });
}

void ApiService::runStep(const std::shared_ptr<Steps>& steps)
{
    Outcome outcome;
    bool done = false;
    bool failed = false;
    try {
        QElapsedTimer took;
        took.start();
        // Each part reaches the disk apart (flushPart); the answer waits for
        // that (answerAway).
        context_.db.writeUnsynced([&](sql::Handle&) {
            // Returning early still ends the transaction normally, so this part's rows are kept
            // while the outcome stays empty.
            if (!steps->call->runPart(true))
                return;
            outcome = finished(*steps->call, steps->call->reply());
            done = true;
        });
        // Measured around the whole write, so the commit counts towards the time that sets the
        // next part's length.
        steps->call->partTook(took.nsecsElapsed());
        flushPart();
    } catch (const std::exception& e) {
        // This replaces anything finished() had already filled in, so a failure after it sends no
        // messages and no success.
        outcome = failure(e);
        done = true;
        failed = true;
        try {
            // The failed part's transaction is over, so settling needs its own. If that fails as
            // well, it is only logged and the client still gets the first error.
            context_.db.write([&](sql::Handle& h) { steps->call->settle(h); });
        } catch (const std::exception& unsettled) {
            context_.log.warning(QStringLiteral("long work left unfinished: %1").arg(QString::fromUtf8(unsettled.what())));
        }
    }
    if (!done) {
        // Queued again and not looped, which is what lets other users' requests run in between.
        nextStep(steps);
        return;
    }
    if (!failed)
        steps->call->runAfterCommit();
    answerAway(steps, std::move(outcome));
}

// Does for long work what answer() does for the rest: logs the final status and reshapes a
// refusal, here from the kept copy of the request.
void ApiService::answerAway(const std::shared_ptr<Steps>& steps, Outcome outcome)
{
    context_.log.request(steps->request.method, steps->request.target(), outcome.status, {steps->request.bearerToken()});
    if (outcome.status >= 400) {
        const auto match = matchOf(steps->request.method, steps->request.path);
        outcome.body = dressed(match ? match->route : nullptr, std::move(outcome.body));
    }
    // The reply of long work may name thousands of rows: it is written out
    // on another thread, and given on this one. There it waits until the
    // parts' commits reach the disk (flushPart) before the answer leaves.
    auto out = std::make_shared<Outcome>(std::move(outcome));
    // The steps hand the call over here, so its rows stay alive while the reply is written out and
    // are let go in slices afterwards.
    writers_.start([this, out, later = steps->later, call = std::exchange(steps->call, {}),
                       flusher = partsFlusher_.get()]() mutable {
        QByteArray body = out->body.serialize();
        // The reply's values are released here as well, so that freeing a large reply does not
        // hold up the thread that answers.
        out->body = JSONValue();
        // Null when flushPart() never made one, as for a database without a path.
        if (flusher)
            flusher->waitForFlush();
        // Queued to the thread here_ belongs to, so the response, the messages and the letting go
        // are all handled there.
        QMetaObject::invokeMethod(&here_, [this, out, later, call, body = std::move(body)]() mutable {
            HttpResponse response;
            response.status = out->status;
            response.body = std::move(body);
            if (!out->messages.empty())
                response.after = [this, out] { deliver(out->messages); };
            later->give(std::move(response));
            letGo(std::move(call));
        }, Qt::QueuedConnection);
    });
}

void ApiService::letGo(std::shared_ptr<ApiCall> call)
{
    // Freed at once, or from another thread, the rows would hold this
    // thread for as long: a slice a turn, as a user of their own.
    turns_->run(QStringLiteral("letting go"), [this, call = std::move(call)]() mutable {
        // Queues itself again until letGoOf() reports that no row is left.
        if (!call->letGoOf(rowsLetGoAtOnce))
            letGo(std::move(call));
    });
}

// Asks for the disk without waiting for it, so that the next part can start; answerAway() does the
// waiting. A database without a path has no file to flush.
void ApiService::flushPart()
{
    if (context_.db.path().isEmpty())
        return;
    // Made at the first part of long work, and kept for all later ones.
    if (!partsFlusher_) {
        partsFlusher_ = std::make_unique<sql::LogFlusher>(context_.db.path());
        partsFlusher_->setFailureHandler([this](const sql::SqlError& e) {
            // Committed all the same: the next commit that waits for the disk takes them there.
            context_.log.warning(QStringLiteral("long work not synced yet: %1").arg(e.message()));
        });
    }
    partsFlusher_->flushSoon();
}

// For GET the parameters come from the query, typed by the route, and a body is ignored. Otherwise
// a body parsed beforehand is used if there is one, and only else is the text parsed here.
JSONValue ApiService::restBody(const HttpRequest& request, const Router::Route& route,
    const std::function<JSONValue()>& parsed) const
{
    if (route.method == QLatin1String("GET"))
        return Params::fromQuery(request.query, route.params);
    return parsed ? parsed() : parseBody(request.body);
}

// GET is the lenient case: parameters that are no object, such as [1], count as none. For other
// methods only null does, and [1] is refused with 400.
JSONValue ApiService::socketBody(const QString& method, const JSONValue& params, const Router::Route& route) const
{
    if (method == QLatin1String("GET"))
        return Params::fromJson(params.isObject() ? params : JSONValue(JSONValue::Object{}), route.params);
    if (params.isNull())
        return JSONValue::Object{};
    if (!params.isObject())
        throw ApiFailure::error(400, QStringLiteral("bad_json"), QStringLiteral("The request body must be a JSON object"));
    return params;
}

void ApiService::checkRate(const Caller& caller)
{
    // A value means the user has to wait, and it goes to the client as "retry_after"; no value
    // lets the request pass. Thrown inside run()'s transaction, before the handler has written
    // anything.
    if (auto wait = rateLimiter_.take(caller.userId, context_.clock.now())) {
        JSONValue::Object body{
            {QStringLiteral("error"), QStringLiteral("rate_limited")},
            {QStringLiteral("message"), QStringLiteral("Too many requests. Try again in a moment")},
            {QStringLiteral("retry_after"), JSONValue(*wait)},
        };
        throw ApiFailure(429, JSONValue(std::move(body)));
    }
}

ApiService::Outcome ApiService::failure(const std::exception& e) const
{
    // An ApiFailure was meant for the client and keeps its status and body. Any other exception
    // becomes a plain 500, with its text only in the log.
    if (const auto* refusal = dynamic_cast<const ApiFailure*>(&e))
        return Outcome{refusal->status(), refusal->body(), {}, {}};
    context_.log.warning(QStringLiteral("request failed: %1").arg(QString::fromUtf8(e.what())));
    return Outcome{500,
        JSONValue::object({{QStringLiteral("error"), QStringLiteral("server_error")},
            {QStringLiteral("message"), QStringLiteral("The server had a problem")}}),
        {}, {}};
}

} // namespace tf::server

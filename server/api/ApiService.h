#pragma once

#include "core/model/values/JSONValue.h"
#include "platform/sql/LogFlusher.h"
#include "server/api/AdmittedTokens.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/http/HttpExchange.h"
#include "server/http/RateLimiter.h"
#include "server/request/Caller.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tf::server {

class ApiCall;
class ApiFailure;
class FairTurns;

// Runs requests: REST under /api/v1 and /api, and socket "request"
// messages through the same /api/v1 handlers. Each request is one write
// transaction; its live messages leave only after the commit.
class ApiService {
public:
    using Messages = std::vector<std::pair<QString, JSONValue>>;
    using Deliver = std::function<void(const Messages&)>;

    struct Outcome {
        int status = 200;
        JSONValue body;
        Messages messages;
        // Set when the handler answers later (REST only).
        std::shared_ptr<LaterReply> later;
        // The answer comes from the request's later steps (ApiCall::continueWith).
        bool pending = false;
    };

    explicit ApiService(ServerContext& context);

    Router& v1() { return v1_; }
    Router& root() { return root_; }
    void setDeliver(Deliver deliver) { deliver_ = std::move(deliver); }
    // Where the steps of long work take their turns; none: all in the
    // handler's transaction.
    void setTurns(FairTurns* turns) { turns_ = turns; }
    void deliver(const Messages& messages) const;

    // What a request's head alone decides: an unknown route, a missing or
    // bad token, or a body announced over the cap is refused before any of
    // the body is read; else the body is read, and the request takes turns
    // as its token's user, or else as its address.
    struct Admission {
        std::optional<HttpResponse> refusal;
        QString turnKey;
    };
    Admission admit(const HttpRequest& head);
    // The whole request; its live messages leave in the response's `after`,
    // once the writer's reply is on its way. `parsed`, when set, gives the
    // body of a request other than GET, parsed beforehand (parseBody).
    HttpResponse handleHttp(const HttpRequest& request, const std::function<JSONValue()>& parsed = {});
    // A bearer request whose body a route of its own has already taken in
    // (an archive on disk): `handler` runs as a handler does, in one write
    // transaction, with the same refusals, log line and live messages.
    HttpResponse handleWith(const HttpRequest& request, const Router::Handler& handler);
    // The logged answer to a request refused with `failure`.
    HttpResponse refuse(const HttpRequest& request, const ApiFailure& failure) const;
    // A JSON refusal given outside the service (by the connection, while
    // the body is read) as the request's route has its refusals.
    HttpResponse dressed(const HttpRequest& head, HttpResponse refusal) const;
    // A refusal given before any route is known (an unreadable head, a
    // connection refused for its address) may be any route's: it carries
    // what every route's refusals add.
    QByteArray unrouted(JSONValue body) const;
    // A socket "request" of a signed-in socket; the caller sends the reply,
    // then delivers the messages.
    Outcome handleSocketRequest(const Caller& caller, const QString& method, const QString& path, const JSONValue& params);

    // A token's caller, in its own transaction; nullopt when unknown.
    std::optional<Caller> authenticate(const QByteArray& token);
    // The device was signed out: its token is looked up again.
    void forgetDevice(const QString& deviceId) { admitted_.forgetDevice(deviceId); }

    // A JSON object body as handlers take it (null or empty: {}); throws
    // the request's ApiFailure. Needs nothing of the service, so it may run
    // on any thread.
    static JSONValue parseBody(const QByteArray& text);
    // The memory a body's parsed form may take: this many bytes a byte of
    // text (its texts in UTF-16, and the parser's copies of the one it
    // scans), which the body budget counts for it, or 32 MiB when that is
    // more, room for a small body of many short values.
    static constexpr qint64 parsedBytesPerTextByte = 4;
    static qint64 parsedBytesAllowed(qint64 textBytes);

    static constexpr int maxBodyDepth = 64;
    static constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;

private:
    struct Target {
        const Router* router;
        QStringList segments;
    };
    std::optional<Target> target(const QString& encodedPath) const;
    std::optional<Router::Match> matchOf(const QString& method, const QString& encodedPath) const;
    // A refusal's body as `route` (if any) has its refusals.
    JSONValue dressed(const Router::Route* route, JSONValue body) const;
    // `request`: the REST request, whose long work may take turns.
    Outcome run(const Router::Match& match, const std::optional<Caller>& preset, const QByteArray& bearer,
        const std::function<JSONValue(const Router::Route&)>& body, const QString& method, const HttpRequest* request);
    // A handler's outcome once it gave its reply.
    Outcome finished(ApiCall& call, JSONValue reply) const;
    // Long work after its handler, a step a turn; answered after the last.
    struct Steps {
        std::shared_ptr<ApiCall> call;
        HttpRequest request;
        std::shared_ptr<LaterReply> later;
        QString turnKey;
    };
    void nextStep(std::shared_ptr<Steps> steps);
    void runStep(const std::shared_ptr<Steps>& steps);
    void answerAway(const std::shared_ptr<Steps>& steps, Outcome outcome);
    void letGo(std::shared_ptr<ApiCall> call);
    static constexpr std::size_t rowsLetGoAtOnce = 100;
    // After a part's commit, which did not wait for the disk.
    void flushPart();
    JSONValue restBody(const HttpRequest& request, const Router::Route& route,
        const std::function<JSONValue()>& parsed) const;
    JSONValue socketBody(const QString& method, const JSONValue& params, const Router::Route& route) const;
    void checkRate(const Caller& caller);
    Outcome failure(const std::exception& e) const;
    HttpResponse answer(const HttpRequest& request, Outcome outcome);

    ServerContext& context_;
    Router v1_;
    Router root_;
    RateLimiter rateLimiter_;
    AdmittedTokens admitted_;
    Deliver deliver_;
    FairTurns* turns_ = nullptr;
    // Brings each part of long work to the disk soon after its commit, on a
    // thread and connection of its own, so that another user's commit,
    // which waits for the disk, never waits for the bytes of many parts at
    // once. Made at the first part; let go after the writers, who wait for it.
    std::unique_ptr<sql::LogFlusher> partsFlusher_;
    // The request thread, for replies written out elsewhere; then the
    // thread that writes them, let go (and waited for) first.
    QObject here_;
    QThreadPool writers_;
};

} // namespace tf::server

#pragma once

#include "core/model/values/JSONValue.h"
#include "server/model/Change.h"
#include "server/model/HistoryLog.h"
#include "server/request/ApiFailure.h"
#include "server/request/Caller.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class LaterReply;
struct ServerContext;

// One request as a handler sees it, whether it came over REST or as a
// socket "request": who asks, the ids in the path, the JSON body (for GET:
// the typed parameters) and the transaction it runs in.
class ApiCall {
public:
    ApiCall(ServerContext& server, sql::Handle& handle, Caller caller, QString method, QStringList pathArgs,
        JSONValue body, QDateTime now);

    ServerContext& server;
    sql::Handle& h;
    Caller caller;
    QString method;
    QStringList pathArgs;
    JSONValue body;
    QDateTime now;
    // The client's address (REST only; null over the socket).
    QHostAddress remote;

    const QString& arg(int i) const { return pathArgs.at(i); }
    // A member of the body when it is a string.
    std::optional<QString> text(const QString& key) const;

    // The change this request writes, made on first use with the caller as
    // actor (or `actorId` for a caller that is not signed in yet).
    Change& change(const QString& actorId = {});
    // Commits the change now, so the reply can carry its rows.
    const ChangeResult& commit();
    // Commits, and hands over the live messages: the rows of the result
    // stay until the call goes.
    std::vector<std::pair<QString, JSONValue>> takeMessages();

    // A refusal that must keep what the request wrote (a wrong code's
    // counted try): the transaction commits, then this is answered.
    void failAfterCommit(ApiFailure failure) { committedFailure_.emplace(std::move(failure)); }
    const std::optional<ApiFailure>& committedFailure() const { return committedFailure_; }

    // The account message: after the commit, every socket of `userId` gets
    // {"objects": []} without "revisions" (its client walks and reloads the
    // account), once per request however often this is called. For account
    // changes that are no synced record; no root rises.
    void notifyAccount(const QString& userId);

    // For a REST request: its answer is given later through the returned
    // object, and what the handler returns is not sent. The transaction
    // still ends when the handler returns.
    std::shared_ptr<LaterReply> replyLater();
    const std::shared_ptr<LaterReply>& later() const { return later_; }

    // Long work, after the handler returned: `part` runs again, each time
    // in a transaction of its own, until it says it is done; then `reply`
    // (replyWith) gives the answer in that last transaction, and the change
    // commits with it (what the handler returned is not sent). Over REST
    // each part is a turn of its own, before the caller's next request, so
    // other users' requests run between the parts; elsewhere all run in the
    // handler's transaction. A part works while `roomInPart()`. Should a
    // part fail, `settle` runs in a transaction of its own: it leaves what
    // the parts wrote as before the request or as after it.
    using Part = std::function<bool(ApiCall&)>;
    using Settle = std::function<void(sql::Handle&)>;
    using Reply = std::function<JSONValue(ApiCall&)>;
    void continueWith(Part part, Settle settle);
    void replyWith(Reply reply) { reply_ = std::move(reply); }
    bool hasParts() const { return static_cast<bool>(part_); }
    // Runs the next part, timed from now (`sliced`: as one of several);
    // whether the work is done.
    bool runPart(bool sliced);
    // How long the last part took in all, its commit included: the next
    // part works as long as makes the whole some stepMs, and at least a
    // fifth of that.
    void partTook(qint64 stepNs);
    JSONValue reply() { return reply_ ? reply_(*this) : JSONValue(JSONValue::Object{}); }
    void settle(sql::Handle& handle) const;
    bool roomInPart() const { return !sliced_ || partTimer_.nsecsElapsed() < workNs_; }
    // Lets go of up to `rows` of the rows it wrote, once it is answered;
    // whether none is left.
    bool letGoOf(std::size_t rows);
    // Runs once the request's last transaction committed (not when it fails).
    void afterCommit(std::function<void()> done) { afterCommit_ = std::move(done); }
    void runAfterCommit() { if (afterCommit_) std::exchange(afterCommit_, {})(); }
    // How long a part with its history entries, its rows' wire forms and
    // its commit takes before it lets others in; those take as long as the
    // work again or more, so the work itself starts at half of it. Another
    // user's write waits for one step and then brings that step's bytes to
    // the disk with its own commit, so a step counts twice in its wait.
    static constexpr qint64 stepMs = 5;

private:
    std::optional<Change> change_;
    HistoryLog::Recorder history_{caller.via};
    ChangeResult result_;
    bool committed_ = false;
    std::optional<ApiFailure> committedFailure_;
    QStringList notified_;
    std::shared_ptr<LaterReply> later_;
    Part part_;
    Settle settle_;
    Reply reply_;
    std::function<void()> afterCommit_;
    QElapsedTimer partTimer_;
    bool sliced_ = false;
    qint64 workNs_ = stepMs * 1000000 / 2;
    qint64 workedNs_ = 0;
};

} // namespace tf::server

/*
 * Gathers what one request produces while its handler runs: the change it writes, the history of
 * that change, the accounts to notify and any work left to do in parts. The change is made on
 * first use and committed once, at the latest when takeMessages() collects the live messages. For
 * sliced work, runPart() and partTook() alternate, each part's cost setting the length of the
 * next.
 */
#include "server/api/ApiCall.h"

#include "server/api/ServerContext.h"
#include "server/http/LaterReply.h"
#include "server/model/HistoryLog.h"

#include <algorithm>

namespace tf::server {

ApiCall::ApiCall(ServerContext& server, sql::Handle& handle, Caller caller, QString method, QStringList pathArgs,
    JSONValue body, QDateTime now)
    : server(server), h(handle), caller(std::move(caller)), method(std::move(method)), pathArgs(std::move(pathArgs)),
      body(std::move(body)), now(std::move(now))
{
}

std::optional<QString> ApiCall::text(const QString& key) const
{
    if (const JSONValue* v = body.find(key))
        return v->stringValue();
    return std::nullopt;
}

// Only the first call's actor counts: later calls get the same change back, whatever they pass.
Change& ApiCall::change(const QString& actorId)
{
    if (!change_)
        change_.emplace(h, actorId.isEmpty() ? caller.userId : actorId, now, server.access);
    return *change_;
}

// Without a change the result is empty. A second call returns the first one's result, so all
// writes must be in the change before the first.
const ChangeResult& ApiCall::commit()
{
    if (change_ && !committed_) {
        history_.recordNew(h, *change_);
        result_ = change_->commit(server.listensFor);
        committed_ = true;
    }
    return result_;
}

void ApiCall::notifyAccount(const QString& userId)
{
    if (!notified_.contains(userId))
        notified_.append(userId);
}

std::shared_ptr<LaterReply> ApiCall::replyLater()
{
    if (!later_)
        later_ = std::make_shared<LaterReply>();
    return later_;
}

void ApiCall::continueWith(Part part, Settle settle)
{
    part_ = std::move(part);
    settle_ = std::move(settle);
}

bool ApiCall::runPart(bool sliced)
{
    sliced_ = sliced;
    partTimer_.start();
    const bool done = part_(*this);
    workedNs_ = partTimer_.nsecsElapsed();
    // The history of a part's rows goes with it: the last part writes only its own.
    if (!done && change_) {
        const std::size_t formed = history_.recorded();
        history_.recordNew(h, *change_);
        change_->formWritten(formed);
    }
    return done;
}

void ApiCall::partTook(qint64 stepNs)
{
    // The share of the work in the last step sets the next one's work; a
    // floor keeps a step that others held up from shrinking it to nothing.
    constexpr qint64 step = stepMs * 1000000;
    // Work of 2.5 ms in a step of 10 ms gives 5 * 2.5 / 10 = 1.25 ms next time; in a step of 50 ms
    // it gives 0.25 ms, which the floor raises to 1 ms.
    if (stepNs > 0)
        workNs_ = std::clamp(step * workedNs_ / stepNs, step / 5, step);
}

bool ApiCall::letGoOf(std::size_t rows)
{
    // The result's rows go first, from the back, and the change gets the rest of the allowance: of
    // 100 rows with 30 in the result, 70.
    const std::size_t results = std::min(rows, result_.changes.size());
    result_.changes.erase(result_.changes.end() - static_cast<std::ptrdiff_t>(results), result_.changes.end());
    return (!change_ || change_->letGoOf(rows - results)) && result_.changes.empty();
}

void ApiCall::settle(sql::Handle& handle) const
{
    if (settle_)
        settle_(handle);
}

std::vector<std::pair<QString, JSONValue>> ApiCall::takeMessages()
{
    commit();
    auto messages = std::exchange(result_.messages, {});
    for (const QString& userId : std::as_const(notified_))
        messages.emplace_back(userId, JSONValue::object({{QStringLiteral("objects"), JSONValue::Array{}}}));
    notified_.clear();
    return messages;
}

} // namespace tf::server

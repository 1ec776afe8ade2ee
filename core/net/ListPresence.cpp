/*
 * Keeps the server told of the chosen list, to-do and idle state while calls overlap. open() and
 * setIdle() store the new state before they wait, and later steps compare listID_ again, so an
 * overtaken call stops instead of announcing an old list. open() leaves the old topic, clears the
 * people, subscribes and joins; join() then announces the rest. A failed connection sets retryAt_,
 * and a single retry loop joins whichever list is current when that wait ends.
 */
#include "core/net/ListPresence.h"

#include "core/net/NetLog.h"
#include "core/net/Redaction.h"

#include <algorithm>

namespace tf {

namespace {

JSONValue taskPayload(const std::optional<QString>& taskID)
{
    // No open to-do is sent as an explicit null, which is how the server learns that one was
    // closed.
    return JSONValue::object({{"task_id", taskID ? JSONValue(*taskID) : JSONValue()}});
}

// Built outside the coroutines: GCC 12 cannot hold an initializer list
// across a co_await.
JSONValue idlePayload(bool idle)
{
    return JSONValue::object({{"idle", idle}});
}

void logFailure(const char* what, const std::exception& e)
{
    qCWarning(netLog) << "presence:" << what << "failed:" << Redaction::redactTokens(QString::fromUtf8(e.what()));
}

} // namespace

std::shared_ptr<ListPresence> ListPresence::create(std::shared_ptr<SocketTransport> transport, QString me,
    ChangeHandler onChange, Clock& clock)
{
    return std::shared_ptr<ListPresence>(
        new ListPresence(std::move(transport), std::move(me), std::move(onChange), clock));
}

ListPresence::ListPresence(std::shared_ptr<SocketTransport> transport, QString me, ChangeHandler onChange,
    Clock& clock)
    : transport_(std::move(transport)), me_(std::move(me)), onChange_(std::move(onChange)), clock_(clock)
{
}

ListPresence::~ListPresence()
{
    // The listening coroutine holds the subscription, not this object, so it has to be cancelled
    // here to end.
    if (listening_) {
        listening_->cancel();
    }
}

QString ListPresence::topicOf(const QString& listID)
{
    return QStringLiteral("list:") + listID;
}

QCoro::Task<void> ListPresence::open(std::optional<QString> listID, std::optional<QString> taskID)
{
    // Keeps the object alive across the waits below, even if its owner lets go meanwhile.
    auto self = shared_from_this();
    if (listID == listID_) {
        // Without a list the to-do is not compared or stored, as there is no channel to announce
        // it on.
        if (!listID || taskID == taskID_) {
            co_return;
        }
        taskID_ = taskID;
        // A join still under way, or waiting for the server, pushes the
        // to-do chosen last once it is in.
        if (joining_ != listID && !waiting_) {
            co_await pushQuietly(*listID, QStringLiteral("open"), taskPayload(taskID));
        }
        co_return;
    }
    // The new choice, to-do with it, is stored before any wait, so a later
    // call compares against it and this one sees when it was overtaken.
    const std::optional<QString> old = std::exchange(listID_, listID);
    taskID_ = taskID;
    // The wait belonged to the old list; join() sets it again if the new one cannot reach the
    // server either.
    waiting_ = false;
    if (old) {
        // Cancelled before the leave is awaited, so that late messages of the old list do not
        // reach the handler.
        if (auto listening = std::exchange(listening_, nullptr)) {
            listening->cancel();
        }
        try {
            co_await transport_->leave(topicOf(*old));
        } catch (const std::exception& e) {
            logFailure("leave", e);
        }
    }
    // Another open() ran during the leave and has taken over the clearing and the join.
    if (listID_ != listID) {
        co_return;
    }
    onChange_({});
    if (!listID) {
        co_return;
    }

    // Subscribed before the join, so that people sent right after it are not missed.
    std::shared_ptr<SocketTransport::Subscription> subscription = transport_->subscribe(topicOf(*listID));
    listening_ = subscription;
    // Not awaited: it runs beside this coroutine until its subscription ends.
    listen(subscription, me_, onChange_);
    co_await join(*listID);
}

QCoro::Task<void> ListPresence::join(QString listID)
{
    auto self = shared_from_this();
    if (!mayConnect()) {
        waiting_ = true;
        retryLater();
        co_return;
    }
    // While this is set, open() with the same list only stores the to-do, and the end of this join
    // sends the latest one.
    joining_ = listID;
    bool joined = true;
    try {
        co_await transport_->join(topicOf(listID));
    } catch (const std::exception& e) {
        logFailure("join", e);
        joined = false;
    }
    // Another list's join may have started meanwhile, and its mark must stay.
    if (joining_ == listID) {
        joining_.reset();
    }
    // Comes before the check for an overtaken call, so that a failed connection counts even when
    // its list is no longer shown.
    noteConnection();
    if (listID_ != listID) {
        co_return;
    }
    if (!joined) {
        if (!transport_->isConnected() && !transport_->isClosed()) {
            // The server was out of reach, not refusing: the list joins
            // when the wait is over.
            waiting_ = true;
            retryLater();
            co_return;
        }
        // Nothing goes out on a list the server refused.
        taskID_.reset();
        co_return;
    }
    // Only true is announced; a fresh join says nothing about a user who is not idle.
    if (idle_) {
        co_await pushQuietly(listID, QStringLiteral("idle"), idlePayload(true));
    }
    // The push above may have waited, so the list is compared once more and the to-do read only
    // now.
    if (taskID_ && listID_ == listID) {
        co_await pushQuietly(listID, QStringLiteral("open"), taskPayload(taskID_));
    }
}

QCoro::Task<void> ListPresence::setIdle(bool idle)
{
    auto self = shared_from_this();
    if (idle == idle_) {
        co_return;
    }
    idle_ = idle;
    // A list waiting to join tells its idle state with the join.
    if (!listID_ || waiting_) {
        co_return;
    }
    co_await pushQuietly(*listID_, QStringLiteral("idle"), idlePayload(idle));
}

QCoro::Task<void> ListPresence::pushQuietly(QString listID, QString event, JSONValue payload)
{
    auto self = shared_from_this();
    // Dropped rather than queued: the join after the wait sends the stored state anyway.
    if (!mayConnect()) {
        co_return;
    }
    try {
        co_await transport_->push(topicOf(listID), event, std::move(payload));
    } catch (const std::exception& e) {
        logFailure("push", e);
    }
    noteConnection();
}

bool ListPresence::mayConnect() const
{
    return failures_ == 0 || transport_->isConnected() || clock_.now() >= retryAt_;
}

void ListPresence::noteConnection()
{
    if (transport_->isConnected()) {
        failures_ = 0;
        return;
    }
    // Calls that failed on one attempt count once.
    if (failures_ > 0 && clock_.now() < retryAt_) {
        return;
    }
    // The cap keeps the shift small: the waits run 1, 2, 4, 8, 16 and 32 seconds, then 64 cut to
    // 60.
    const int doublings = std::min(failures_, 6);
    failures_ += 1;
    retryAt_ = clock_.now().addMSecs(std::min(firstRetry * (1 << doublings), longestRetry).count());
}

void ListPresence::retryLater()
{
    // One loop is enough, as it looks up the current list when it wakes.
    if (retrying_) {
        return;
    }
    retrying_ = true;
    retry(weak_from_this(), clock_);
}

// Between waits it holds the presence weakly: one let go by its session
// ends the retries.
QCoro::Task<void> ListPresence::retry(std::weak_ptr<ListPresence> weak, Clock::Handle clock)
{
    try {
        for (;;) {
            QDateTime at;
            if (auto self = weak.lock()) {
                at = self->retryAt_;
            } else {
                co_return;
            }
            // A wait that is already over gives a negative difference, which becomes zero.
            co_await clock.sleep(Clock::Duration(std::max<qint64>(0, clock.now().msecsTo(at))));
            auto self = weak.lock();
            if (!self) {
                co_return;
            }
            // Nothing is left to join. Clearing retrying_ lets a later failure start a new loop.
            if (!self->waiting_ || !self->listID_ || self->transport_->isClosed()) {
                self->retrying_ = false;
                co_return;
            }
            // Another failure moved retryAt_ during the sleep, so the loop sleeps again until the
            // new time.
            if (!self->mayConnect()) {
                continue;
            }
            // Cleared first, because join() sets it again when the server is still away. Its
            // retryLater() then does nothing, as retrying_ is still true, and this loop goes round
            // once more.
            self->waiting_ = false;
            co_await self->join(*self->listID_);
            if (!self->waiting_) {
                self->retrying_ = false;
                co_return;
            }
        }
    } catch (const ClockStopped&) {
        // The clock is going away with the session.
    } catch (const std::exception& e) {
        logFailure("retry", e);
    }
}

QCoro::Task<void> ListPresence::listen(std::shared_ptr<SocketTransport::Subscription> subscription, QString me,
    ChangeHandler onChange)
{
    for (;;) {
        std::optional<PhoenixClient::Message> message = co_await subscription->next();
        if (!message) {
            co_return;
        }
        if (message->event == QLatin1String("presence")) {
            onChange(people(message->payload, me));
        }
    }
}

// Lenient towards odd input: no "people" array gives an empty result, an entry without a text
// "user_id" is skipped, and an "open" or "idle" of the wrong type counts as none or false.
std::vector<ListPresence::Person> ListPresence::people(const JSONValue& payload, const QString& me)
{
    std::vector<Person> result;
    const JSONValue* list = payload.find(QStringLiteral("people"));
    const JSONValue::Array* items = list ? list->arrayValue() : nullptr;
    if (!items) {
        return result;
    }
    for (const JSONValue& item : *items) {
        const JSONValue* userID = item.find(QStringLiteral("user_id"));
        const auto id = userID ? userID->stringValue() : std::nullopt;
        if (!id || *id == me) {
            continue;
        }
        const JSONValue* open = item.find(QStringLiteral("open"));
        const JSONValue* idle = item.find(QStringLiteral("idle"));
        result.push_back(Person{*id, open ? open->stringValue() : std::nullopt,
            idle && idle->boolValue() ? *idle->boolValue() : false});
    }
    return result;
}

} // namespace tf

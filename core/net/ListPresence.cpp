#include "core/net/ListPresence.h"

#include "core/net/NetLog.h"
#include "core/net/Redaction.h"

namespace tf {

namespace {

JSONValue taskPayload(const std::optional<QString>& taskID)
{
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
    ChangeHandler onChange)
{
    return std::shared_ptr<ListPresence>(new ListPresence(std::move(transport), std::move(me), std::move(onChange)));
}

ListPresence::ListPresence(std::shared_ptr<SocketTransport> transport, QString me, ChangeHandler onChange)
    : transport_(std::move(transport)), me_(std::move(me)), onChange_(std::move(onChange))
{
}

ListPresence::~ListPresence()
{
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
    auto self = shared_from_this();
    if (listID == listID_) {
        if (!listID || taskID == taskID_) {
            co_return;
        }
        taskID_ = taskID;
        // A join still under way pushes the to-do chosen last once it is in.
        if (joining_ != listID) {
            co_await pushQuietly(*listID, QStringLiteral("open"), taskPayload(taskID));
        }
        co_return;
    }
    // The new choice, to-do with it, is stored before any wait, so a later
    // call compares against it and this one sees when it was overtaken.
    const std::optional<QString> old = std::exchange(listID_, listID);
    taskID_ = taskID;
    if (old) {
        if (auto listening = std::exchange(listening_, nullptr)) {
            listening->cancel();
        }
        try {
            co_await transport_->leave(topicOf(*old));
        } catch (const std::exception& e) {
            logFailure("leave", e);
        }
    }
    if (listID_ != listID) {
        co_return;
    }
    onChange_({});
    if (!listID) {
        co_return;
    }

    std::shared_ptr<SocketTransport::Subscription> subscription = transport_->subscribe(topicOf(*listID));
    listening_ = subscription;
    listen(subscription, me_, onChange_);
    joining_ = listID;
    bool joined = true;
    try {
        co_await transport_->join(topicOf(*listID));
    } catch (const std::exception& e) {
        logFailure("join", e);
        joined = false;
    }
    if (joining_ == listID) {
        joining_.reset();
    }
    if (listID_ != listID) {
        co_return;
    }
    if (!joined) {
        // Nothing goes out on a list the server refused.
        taskID_.reset();
        co_return;
    }
    if (idle_) {
        co_await pushQuietly(*listID, QStringLiteral("idle"), idlePayload(true));
    }
    if (taskID_ && listID_ == listID) {
        co_await pushQuietly(*listID, QStringLiteral("open"), taskPayload(taskID_));
    }
}

QCoro::Task<void> ListPresence::setIdle(bool idle)
{
    auto self = shared_from_this();
    if (idle == idle_) {
        co_return;
    }
    idle_ = idle;
    if (!listID_) {
        co_return;
    }
    co_await pushQuietly(*listID_, QStringLiteral("idle"), idlePayload(idle));
}

QCoro::Task<void> ListPresence::pushQuietly(QString listID, QString event, JSONValue payload)
{
    try {
        co_await transport_->push(topicOf(listID), event, std::move(payload));
    } catch (const std::exception& e) {
        logFailure("push", e);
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

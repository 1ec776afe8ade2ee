#include "server/socket/PhoenixFrame.h"

#include "server/api/ApiService.h"

namespace tf::server {

namespace {

// The frame, its payload and a request's "params" wrap the body in three
// levels on top of the body's own nesting cap.
constexpr int frameDepth = 64 + 3;

bool readRef(const JSONValue& value, std::optional<QString>& out)
{
    if (value.isNull()) {
        out.reset();
        return true;
    }
    auto text = value.stringValue();
    if (!text)
        return false;
    out = *text;
    return true;
}

JSONValue refValue(const std::optional<QString>& ref)
{
    return ref ? JSONValue(*ref) : JSONValue();
}

} // namespace

std::optional<PhoenixFrame> PhoenixFrame::parse(const QByteArray& text)
{
    // A message of many small values parses to many times its size: the same
    // bound as a request body's keeps one message from taking the memory.
    std::optional<JSONValue> value;
    try {
        value = JSONValue::parse(text, frameDepth, ApiService::parsedBytesAllowed(text.size()));
    } catch (const JSONError&) {
        return std::nullopt;
    }
    const JSONValue::Array* items = value->arrayValue();
    if (!items || items->size() != 5)
        return std::nullopt;
    PhoenixFrame frame;
    auto topic = (*items)[2].stringValue();
    auto event = (*items)[3].stringValue();
    if (!topic || !event || !readRef((*items)[0], frame.joinRef) || !readRef((*items)[1], frame.ref))
        return std::nullopt;
    frame.topic = *topic;
    frame.event = *event;
    frame.payload = (*items)[4];
    return frame;
}

QByteArray PhoenixFrame::serialize() const
{
    return JSONValue::array({refValue(joinRef), refValue(ref), topic, event, payload}).serialize();
}

QByteArray PhoenixFrame::pushText(const std::optional<QString>& joinRef, const QString& topic, const QString& event,
    const QByteArray& payloadJson)
{
    return '[' + refValue(joinRef).serialize() + ",null," + JSONValue(topic).serialize() + ','
        + JSONValue(event).serialize() + ',' + payloadJson + ']';
}

PhoenixFrame PhoenixFrame::reply(bool ok, JSONValue response) const
{
    PhoenixFrame out;
    out.joinRef = joinRef;
    out.ref = ref;
    out.topic = topic;
    out.event = QStringLiteral("phx_reply");
    out.payload = JSONValue::object({
        {QStringLiteral("status"), ok ? QStringLiteral("ok") : QStringLiteral("error")},
        {QStringLiteral("response"), std::move(response)},
    });
    return out;
}

} // namespace tf::server

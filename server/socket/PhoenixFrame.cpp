#include "server/socket/PhoenixFrame.h"

#include "server/api/ApiService.h"
#include "server/api/JsonDepth.h"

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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the payload starts, past the four leading members (each null or a
// string) of a frame's array; nullopt when the text does not start so.
std::optional<qsizetype> payloadStart(const QByteArray& text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < size && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i >= size || text[i] != '[')
        return std::nullopt;
    ++i;
    for (int member = 0; member < 4; ++member) {
        skipBlanks();
        if (QByteArrayView(text).sliced(i).startsWith("null")) {
            i += 4;
        } else if (i < size && text[i] == '"') {
            for (++i; i < size && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            if (i >= size)
                return std::nullopt;
            ++i;
        } else {
            return std::nullopt;
        }
        skipBlanks();
        if (i >= size || text[i] != ',')
            return std::nullopt;
        ++i;
    }
    return i;
}

std::optional<PhoenixFrame> fromValue(const JSONValue& value)
{
    const JSONValue::Array* items = value.arrayValue();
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

} // namespace

std::optional<PhoenixFrame> PhoenixFrame::parse(const QByteArray& text)
{
    // A message of many small values parses to many times its size: the same
    // bound as a request body's keeps one message from taking the memory.
    const qint64 allowed = ApiService::parsedBytesAllowed(text.size());
    std::optional<JSONValue> value;
    Unread unread = Unread::no;
    try {
        value = JSONValue::parse(text, frameDepth, allowed);
    } catch (const JSONTooLarge&) {
        unread = Unread::tooManyValues;
    } catch (const JSONError&) {
        if (JsonDepth::exceeds(text, frameDepth))
            unread = Unread::nestedTooDeeply;
    }
    if (unread != Unread::no) {
        // Only the payload can be that large: the head alone is read, so
        // that the refusal goes to the right topic and reference.
        const std::optional<qsizetype> start = payloadStart(text);
        if (!start)
            return std::nullopt;
        try {
            value = JSONValue::parse(text.left(*start) + "null]", frameDepth, allowed);
        } catch (const JSONError&) {
            return std::nullopt;
        }
    }
    if (!value)
        return std::nullopt;
    std::optional<PhoenixFrame> frame = fromValue(*value);
    if (frame)
        frame->unread = unread;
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

/*
 * Answers JSON-RPC messages, one per line, through the write_ callback. handleLine parses a line
 * and handle sorts it into request, notification or error; most replies are written at once. A
 * tool call goes into queue_ instead, and the coroutine drain works through the queue one call at
 * a time. Replies to calls and to batch members pass through deliver, which writes a single reply
 * directly and holds those of a batch until the last is in. Apart from ping, requests are refused
 * until initialize has succeeded.
 */
#include "cli/McpServer.h"

#include "cli/RpcParser.h"

#include "core/agents/MCPInstructions.h"
#include "core/net/UserFacingError.h"
#include "core/themes/TfVersion.h"

namespace tf::cli {

using json = nlohmann::json;

namespace {

// The codes that JSON-RPC 2.0 reserves for these errors.
constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int internalError = -32603;

// A quoted and escaped JSON string: a line break in s becomes \n in the output, so a reply stays
// on one line.
QByteArray text(const QString& s)
{
    return json(s.toStdString()).dump().c_str();
}

// Left to RpcParser because an id can be one of its raw integers, which isId accepts beside plain
// ones.
QByteArray idText(const json& id)
{
    return RpcParser::text(id);
}

// value is pasted in as it is, so it must already be serialized JSON.
QByteArray result(const json& id, const QByteArray& value)
{
    return "{\"jsonrpc\":\"2.0\",\"id\":" + idText(id) + ",\"result\":" + value + "}";
}

// A nullptr given as the id becomes JSON null, for errors where no usable id is known.
QByteArray failure(const json& id, int code, const QString& message)
{
    return "{\"jsonrpc\":\"2.0\",\"id\":" + idText(id) + ",\"error\":{\"code\":" + QByteArray::number(code) +
        ",\"message\":" + text(message) + "}}";
}

// Null, booleans and fractions such as 1.5 are not ids.
bool isId(const json& id)
{
    return id.is_string() || id.is_number_integer() || RpcParser::isRawInteger(id);
}

// Nothing for a null pointer, a value that is no object, a missing key or a value that is no
// string; callers cannot tell these apart.
std::optional<QString> stringAt(const json* object, const char* key)
{
    if (!object || !object->is_object())
        return std::nullopt;
    const auto it = object->find(key);
    if (it == object->end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

// The replies of one batch, in the order of its messages; written as one
// array once the last call in it has answered.
struct McpServer::Batch {
    // One slot per message; a slot stays unset for a notification or a cancelled call and is left
    // out of the array.
    std::vector<std::optional<QByteArray>> replies;
    // How many deliveries are still to come before the batch is written.
    std::size_t open = 0;
};

// initialize agrees to a version in this list and answers newestVersion to all others.
const std::vector<QString>& McpServer::versions()
{
    static const std::vector<QString> known = {
        QStringLiteral("2024-11-05"), QStringLiteral("2025-03-26"), QStringLiteral("2025-06-18")};
    return known;
}

McpServer::McpServer(ToolCaller& tools, std::function<void(const QByteArray&)> write, QObject* parent)
    : QObject(parent), tools_(tools), write_(std::move(write)), version_(QString::fromLatin1(newestVersion))
{
}

McpServer::~McpServer() = default;

void McpServer::handleLine(const QByteArray& line)
{
    if (line.trimmed().isEmpty())
        return;
    const RpcParser::Result parsed = RpcParser::parse(line);
    if (parsed.outcome == RpcParser::Outcome::NotJson) {
        write_(failure(nullptr, parseError, QStringLiteral("Parse error: the line is not JSON")) + '\n');
        return;
    }
    if (parsed.outcome == RpcParser::Outcome::TooDeep) {
        write_(failure(nullptr, invalidRequest, QStringLiteral("The message nests deeper than %1 levels").arg(RpcParser::maxDepth)) + '\n');
        return;
    }
    const json& message = parsed.value;
    if (!message.is_array()) {
        if (std::optional<QByteArray> reply = handle(message, nullptr, 0))
            write_(*reply + '\n');
        return;
    }
    // Since initialized_ is required too, initialize itself cannot arrive inside a batch.
    if (version_ != QLatin1String("2025-03-26") || !initialized_) {
        write_(failure(nullptr, invalidRequest, QStringLiteral("Batches are not accepted under protocol version %1").arg(version_)) + '\n');
        return;
    }
    if (message.empty()) {
        write_(failure(nullptr, invalidRequest, QStringLiteral("An empty batch is not a request")) + '\n');
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->replies.resize(message.size());
    batch->open = message.size() + 1; // one more, given back below, so no reply goes before all are read
    for (std::size_t i = 0; i < message.size(); ++i) {
        // handle returns nothing both for a notification and for a queued call, and queued_ tells
        // them apart. A notification is settled here, a queued call by drain; settling it here as
        // well would count it twice and write the batch too early.
        queued_ = false;
        const std::optional<QByteArray> reply = handle(message[i], batch, i);
        if (!queued_)
            deliver(reply.value_or(QByteArray()), batch, i);
    }
    // Gives back the extra one; the slot is past the end, so no reply is touched. With four
    // messages, one of them a waiting call, open goes from 5 to 2 in the loop and to 1 here, and
    // the call's own reply brings it to 0.
    deliver({}, batch, message.size());
}

void McpServer::handleOverlong()
{
    write_(failure(nullptr, invalidRequest, QStringLiteral("The message is longer than 16 MiB and was dropped")) + '\n');
}

void McpServer::endOfInput()
{
    ending_ = true;
    finishIfDone();
}

std::optional<QByteArray> McpServer::handle(const json& message, const std::shared_ptr<Batch>& batch, std::size_t slot)
{
    if (!message.is_object())
        return failure(nullptr, invalidRequest, QStringLiteral("A message is a JSON object"));
    const auto idAt = message.find("id");
    const bool hasId = idAt != message.end();
    // Worked out before the other checks so that their errors can carry the id; an unusable one is
    // answered as null.
    const json id = hasId && isId(*idAt) ? *idAt : json(nullptr);
    const auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0")
        return failure(id, invalidRequest, QStringLiteral("A request carries \"jsonrpc\": \"2.0\""));
    const auto method = message.find("method");
    if (method == message.end()) {
        // A reply of the client's: tf sends no requests, so none is awaited.
        if (hasId && (message.contains("result") || message.contains("error")))
            return std::nullopt;
        return failure(id, invalidRequest, QStringLiteral("A request names its method"));
    }
    if (!method->is_string())
        return failure(id, invalidRequest, QStringLiteral("The method is a string"));
    // An explicit null id ends here too: it is an error, not a notification.
    if (hasId && !isId(*idAt))
        return failure(nullptr, invalidRequest, QStringLiteral("An id is a string or an integer"));
    const auto paramsAt = message.find("params");
    const json* params = paramsAt == message.end() ? nullptr : &*paramsAt;
    const QString name = QString::fromStdString(method->get<std::string>());
    // Without an id there is no reply, not even for an unknown method.
    if (!hasId) {
        notification(name, params);
        return std::nullopt;
    }
    return request(id, name, params, batch, slot);
}

std::optional<QByteArray> McpServer::request(
    const json& id, const QString& method, const json* params, const std::shared_ptr<Batch>& batch, std::size_t slot)
{
    if (method == QLatin1String("ping"))
        return result(id, "{}");
    if (method == QLatin1String("initialize"))
        return initialize(id, params);
    // ping and initialize stand above this check because they must work before the handshake.
    if (!initialized_)
        return failure(id, invalidRequest, QStringLiteral("Send initialize first"));
    if (method == QLatin1String("tools/list"))
        return toolList(id, params);
    if (method == QLatin1String("tools/call"))
        return toolCall(id, params, batch, slot);
    return failure(id, methodNotFound, QStringLiteral("tf has no method %1").arg(method));
}

void McpServer::notification(const QString& method, const json* params)
{
    if (method != QLatin1String("notifications/cancelled") || !params || !params->is_object())
        return;
    const auto requestId = params->find("requestId");
    if (requestId == params->end())
        return;
    // The running call is not interrupted; drain sees the mark and discards its reply.
    if (current_ && current_->id == *requestId)
        current_->cancelled = true;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if ((*it)->id == *requestId) {
            const std::shared_ptr<Call> dropped = *it;
            queue_.erase(it);
            // The batch still counts this call, so without an empty delivery it would never be
            // written.
            if (dropped->batch)
                deliver({}, dropped->batch, dropped->slot);
            break;
        }
    }
    finishIfDone();
}

QByteArray McpServer::initialize(const json& id, const json* params)
{
    if (initialized_)
        return failure(id, invalidRequest, QStringLiteral("The session is initialized already"));
    // This failure leaves initialized_ false, so the client can send initialize again.
    if (params && !params->is_object())
        return failure(id, invalidParams, QStringLiteral("params is an object"));
    const std::optional<QString> asked = stringAt(params, "protocolVersion");
    const auto& known = versions();
    version_ = asked && std::find(known.begin(), known.end(), *asked) != known.end() ? *asked : QString::fromLatin1(newestVersion);
    initialized_ = true;
    const JSONValue answer = JSONValue::object({
        {QStringLiteral("protocolVersion"), version_},
        {QStringLiteral("capabilities"),
            JSONValue::object({{QStringLiteral("tools"), JSONValue::object({{QStringLiteral("listChanged"), false}})}})},
        {QStringLiteral("serverInfo"),
            JSONValue::object({{QStringLiteral("name"), QStringLiteral("tf")}, {QStringLiteral("version"), TfVersion::number()}})},
        {QStringLiteral("instructions"), MCPInstructions::text()},
    });
    return result(id, answer.serialize());
}

QByteArray McpServer::toolList(const json& id, const json* params)
{
    if (params && !params->is_object())
        return failure(id, invalidParams, QStringLiteral("params is an object"));
    // The whole list goes out in one answer without a next cursor, so no cursor can be valid; null
    // counts as none. contains comes first because operator[] on a const json needs the key to
    // exist.
    if (params && params->contains("cursor") && !(*params)["cursor"].is_null())
        return failure(id, invalidParams, QStringLiteral("tf gave no such cursor"));
    JSONValue::Array tools;
    for (const MCPTools::Tool& tool : tools_.offered())
        tools.push_back(tool.definition());
    return result(id, JSONValue::object({{QStringLiteral("tools"), JSONValue(std::move(tools))}}).serialize());
}

std::optional<QByteArray> McpServer::toolCall(
    const json& id, const json* params, const std::shared_ptr<Batch>& batch, std::size_t slot)
{
    if (!params || !params->is_object())
        return failure(id, invalidParams, QStringLiteral("params is an object naming the tool"));
    const std::optional<QString> name = stringAt(params, "name");
    if (!name)
        return failure(id, invalidParams, QStringLiteral("name is the tool's name, a string"));
    // Stays empty when arguments is missing or null.
    JSONValue::Object arguments;
    if (const auto given = params->find("arguments"); given != params->end() && !given->is_null()) {
        if (!given->is_object())
            return failure(id, invalidParams, QStringLiteral("arguments is an object"));
        // nlohmann's value becomes a JSONValue by way of its text.
        const std::optional<JSONValue> parsed = JSONValue::tryParse(QByteArray::fromStdString(given->dump()));
        if (!parsed || !parsed->objectValue())
            return failure(id, invalidParams, QStringLiteral("arguments is an object"));
        arguments = *parsed->objectValue();
    }
    auto call = std::make_shared<Call>(Call{id, *name, std::move(arguments), batch, slot, false});
    queue_.push_back(std::move(call));
    // Set even if runCalls has the answer before it returns, since that reply has then gone
    // through deliver.
    queued_ = true;
    runCalls();
    return std::nullopt;
}

// An empty reply means there is nothing to say. It writes nothing for a single message but still
// counts down a batch.
void McpServer::deliver(const QByteArray& reply, const std::shared_ptr<Batch>& batch, std::size_t slot)
{
    if (!batch) {
        if (!reply.isEmpty())
            write_(reply + '\n');
        return;
    }
    if (!reply.isEmpty() && slot < batch->replies.size())
        batch->replies[slot] = reply;
    if (--batch->open > 0)
        return;
    QByteArray all;
    for (const std::optional<QByteArray>& r : batch->replies) {
        if (!r)
            continue;
        all += all.isEmpty() ? "[" : ",";
        all += *r;
    }
    // A batch of nothing but notifications or cancelled calls gets no answer, not even an empty
    // array.
    if (!all.isEmpty())
        write_(all + "]\n");
}

void McpServer::runCalls()
{
    if (running_)
        return;
    // Set before drain starts: a QCoro task runs at once, and drain may be finished and have
    // cleared the flag before it returns.
    running_ = true;
    static_cast<void>(drain(QPointer<McpServer>(this)));
}

// Static with a QPointer because the server can be destroyed while a call is awaited; self is then
// null and must be tested before members are used again.
QCoro::Task<void> McpServer::drain(QPointer<McpServer> self)
{
    while (self && !self->queue_.empty()) {
        std::shared_ptr<Call> call = self->queue_.front();
        self->queue_.pop_front();
        self->current_ = call;
        QByteArray reply;
        try {
            const JSONValue answer = co_await self->tools_.call(call->name, call->arguments, self->version_);
            reply = result(call->id, answer.serialize());
        } catch (const InvalidToolCall& error) {
            reply = failure(call->id, invalidParams, QString::fromUtf8(error.what()));
        } catch (const std::exception& error) {
            reply = failure(call->id, internalError, QStringLiteral("tf could not answer: ") + UserFacingError::words(error));
        }
        if (!self)
            co_return;
        self->current_.reset();
        // The empty reply still goes to deliver, which a batch needs to complete.
        if (call->cancelled)
            reply.clear();
        self->deliver(reply, call->batch, call->slot);
    }
    if (self) {
        // Cleared first, because finishIfDone does nothing while running_ is set.
        self->running_ = false;
        self->finishIfDone();
    }
}

void McpServer::finishIfDone()
{
    if (ending_ && !running_ && queue_.empty())
        emit finished();
}

} // namespace tf::cli

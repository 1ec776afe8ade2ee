#pragma once

// A tf mcp process spoken to in raw JSON-RPC lines, one reply awaited at a
// time.

#include "testing/cli/TfProcess.h"

namespace tf::cli::testing {

inline JSONValue member(const JSONValue& v, const char* key)
{
    return v[QString::fromLatin1(key)].value_or(JSONValue());
}

// The text of each content block of a tools/call result.
inline QStringList blockTexts(const JSONValue& result)
{
    QStringList out;
    if (const JSONValue::Array* content = member(result, "content").arrayValue()) {
        for (const JSONValue& block : *content)
            out << member(block, "text").stringValue().value_or(QString());
    }
    return out;
}

// The JSON a tool answered in its first content block.
inline JSONValue parsed(const JSONValue& result)
{
    return JSONValue::tryParse(blockTexts(result).value(0).toUtf8()).value_or(JSONValue());
}

inline QString text(const JSONValue& v, const char* key)
{
    return member(v, key).stringValue().value_or(QString());
}

class McpSession {
public:
    McpSession(const QString& home, const QStringList& flags, const char* version = "2025-06-18",
        const QMap<QString, QString>& env = {})
        : tf(home, QStringList{QStringLiteral("mcp")} + flags, env)
    {
        const JSONValue hello = ask(QStringLiteral("initialize"),
            JSONValue::object({{"protocolVersion", version}, {"capabilities", JSONValue::Object{}},
                {"clientInfo", JSONValue::object({{"name", "test"}, {"version", "1"}})}}));
        initialized = member(member(hello, "result"), "protocolVersion") == JSONValue(version);
    }

    JSONValue ask(const QString& method, const JSONValue& params)
    {
        send(method, params);
        return reply();
    }
    // A request whose reply the test reads later with reply().
    void send(const QString& method, const JSONValue& params)
    {
        const int id = ++lastId_;
        tf.write(JSONValue::object({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}).serialize() + '\n');
    }
    JSONValue reply()
    {
        const std::optional<QByteArray> line = tf.nextLine(90000);
        return line ? JSONValue::tryParse(*line).value_or(JSONValue()) : JSONValue();
    }
    // The tools/call result.
    JSONValue call(const char* tool, const JSONValue::Object& arguments = {})
    {
        return member(ask(QStringLiteral("tools/call"), JSONValue::object({{"name", tool}, {"arguments", JSONValue(arguments)}})), "result");
    }
    // The answer's JSON (the first block), or null for an error.
    JSONValue answer(const char* tool, const JSONValue::Object& arguments = {})
    {
        const JSONValue result = call(tool, arguments);
        if (member(result, "isError") != JSONValue(false))
            return JSONValue();
        return JSONValue::tryParse(blockTexts(result).value(0).toUtf8()).value_or(JSONValue());
    }

    TfProcess tf;
    bool initialized = false;

private:
    int lastId_ = 0;
};

} // namespace tf::cli::testing

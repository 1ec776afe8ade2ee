/*
 * Reads single values out of a tool call's arguments and throws an MCPError when one does not fit.
 * argument() does the lookup and the typed readers build on it, from optional through required to
 * non-blank text, so a null and a missing key look the same to all of them.
 */
#include "cli/McpArguments.h"

#include "core/agents/MCPError.h"

#include <cmath>

namespace tf::cli::McpArguments {

const JSONValue* argument(const JSONValue::Object& arguments, const char* key)
{
    const auto it = arguments.find(QString::fromLatin1(key));
    // The pointer leads into arguments, so it is good only while that map lives unchanged.
    return it == arguments.end() || it->second.isNull() ? nullptr : &it->second;
}

std::optional<QString> optionalText(const JSONValue::Object& arguments, const char* key)
{
    const JSONValue* value = argument(arguments, key);
    if (!value)
        return std::nullopt;
    // Nothing is converted: the number 5 given for a text is refused, not read as "5".
    if (!value->stringValue())
        throw MCPError(QStringLiteral("%1 is a string").arg(QLatin1String(key)));
    return value->stringValue();
}

QString requiredText(const JSONValue::Object& arguments, const char* key)
{
    const std::optional<QString> text = optionalText(arguments, key);
    if (!text || text->isEmpty())
        throw MCPError(QStringLiteral("%1 is required").arg(QLatin1String(key)));
    return *text;
}

QString nonBlank(const JSONValue::Object& arguments, const char* key)
{
    const QString text = requiredText(arguments, key);
    if (text.trimmed().isEmpty())
        throw MCPError(QStringLiteral("%1 is empty").arg(QLatin1String(key)));
    // The text is returned untrimmed: " a " passes and keeps its spaces.
    return text;
}

std::optional<bool> givenBool(const JSONValue::Object& arguments, const char* key)
{
    const JSONValue* value = argument(arguments, key);
    if (!value)
        return std::nullopt;
    if (!value->boolValue())
        throw MCPError(QStringLiteral("%1 is true or false").arg(QLatin1String(key)));
    return value->boolValue();
}

bool optionalBool(const JSONValue::Object& arguments, const char* key)
{
    return givenBool(arguments, key).value_or(false);
}

std::optional<std::int64_t> givenWhole(const JSONValue::Object& arguments, const char* key)
{
    const JSONValue* value = argument(arguments, key);
    if (!value)
        return std::nullopt;
    const std::optional<double> number = value->numberValue();
    // 3 and 3.0 both give 3, while -1 and 2.5 are refused; NaN fails too, being unequal to itself.
    // The upper bound lies below 2^53, so the double is still exact and the cast can't overflow.
    if (!number || *number < 0 || *number != std::floor(*number) || *number > 9e15)
        throw MCPError(QStringLiteral("%1 is a whole number, 0 or more").arg(QLatin1String(key)));
    return static_cast<std::int64_t>(*number);
}

std::int64_t offset(const JSONValue::Object& arguments)
{
    return givenWhole(arguments, "offset").value_or(0);
}

} // namespace tf::cli::McpArguments

/*
 * Looks up a single member and turns a missing key, a null or a wrong type into an empty result
 * instead of an error.
 */
#include "core/model/values/ReplyValues.h"

namespace tf::ReplyValues {

std::optional<QString> string(const JSONValue& reply, const QString& key)
{
    const std::optional<JSONValue> value = reply[key];
    return value ? value->stringValue() : std::nullopt;
}

QString text(const JSONValue& reply, const QString& key) { return string(reply, key).value_or(QString()); }

bool flag(const JSONValue& reply, const QString& key)
{
    const std::optional<JSONValue> value = reply[key];
    return value && value->boolValue().value_or(false);
}

JSONValue::Array array(const JSONValue& reply, const QString& key)
{
    // Must outlive the copy made below, because elements points into the container that this value
    // holds.
    const std::optional<JSONValue> value = reply[key];
    const JSONValue::Array* elements = value ? value->arrayValue() : nullptr;
    return elements ? *elements : JSONValue::Array {};
}

} // namespace tf::ReplyValues

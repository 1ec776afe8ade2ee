/*
 * Reads both counts through one lenient lookup, so a reply with a missing or odd count gives zero
 * instead of an error.
 */
#include "core/agents/ImportCounts.h"

namespace tf {

namespace {

std::int64_t count(const JSONValue& reply, const QString& key)
{
    const JSONValue* value = reply.find(key);
    return value ? value->intValue().value_or(0) : 0;
}

} // namespace

ImportCounts ImportCounts::fromJSON(const JSONValue& reply)
{
    return ImportCounts{count(reply, QStringLiteral("lists")), count(reply, QStringLiteral("tasks"))};
}

} // namespace tf

/*
 * Reads one activity entry from a JSON reply.
 */
#include "core/model/records/SecurityEvent.h"

#include "core/model/values/ReplyValues.h"

namespace tf {

SecurityEvent SecurityEvent::fromJSON(const JSONValue& json)
{
    // Filled by position, so the order must match the members; all four are texts, so a swap would
    // still compile.
    return SecurityEvent {
        ReplyValues::text(json, QStringLiteral("id")),
        ReplyValues::text(json, QStringLiteral("kind")),
        ReplyValues::text(json, QStringLiteral("text")),
        ReplyValues::text(json, QStringLiteral("created_at")),
    };
}

} // namespace tf

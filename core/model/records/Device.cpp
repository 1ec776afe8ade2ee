/*
 * Reads a device from JSON, keeping absent times apart from empty texts.
 */
#include "core/model/records/Device.h"

#include "core/model/values/ReplyValues.h"

namespace tf {

Device Device::fromJSON(const JSONValue& json)
{
    // The initialisers follow the declaration order of Device's members.
    return Device {
        ReplyValues::text(json, QStringLiteral("id")),
        ReplyValues::text(json, QStringLiteral("name")),
        ReplyValues::string(json, QStringLiteral("created_at")),
        ReplyValues::string(json, QStringLiteral("last_used_at")),
    };
}

} // namespace tf

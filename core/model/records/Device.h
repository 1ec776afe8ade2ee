#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <optional>

namespace tf {

// A device signed in to the account, as the server lists it.
struct Device {
    QString id;
    QString name;
    std::optional<QString> createdAt;
    std::optional<QString> lastUsedAt;

    // Missing or mistyped members give empty texts and absent times; a value
    // that is no object gives an empty device.
    static Device fromJSON(const JSONValue& json);

    bool operator==(const Device&) const = default;
};

} // namespace tf

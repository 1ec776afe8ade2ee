#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

namespace tf {

// One entry of the account's recent activity, as the server words it.
struct SecurityEvent {
    QString id;
    QString kind;
    QString text;
    QString createdAt;

    // Missing or mistyped members give empty texts.
    static SecurityEvent fromJSON(const JSONValue& json);

    bool operator==(const SecurityEvent&) const = default;
};

} // namespace tf

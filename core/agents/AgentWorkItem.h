#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <optional>

namespace tf {

// One waiting item of an agent's inbox on the server: a to-do assigned to
// the agent, or a comment asking it something it has not answered yet.
// Only JSON strings are taken; a member of another type counts as absent.
struct AgentWorkItem {
    QString taskID;
    QString title;
    // The title of the to-do's list.
    std::optional<QString> list;
    // Why the item waits, as the server words it; sent back with a claim.
    QString trigger;
    QString reason;
    // The comment the server names for the item, when it names one.
    std::optional<QString> comment;
    std::optional<QString> commentAuthor;
    std::optional<QString> commentID;
    // The session address the server holds for the item.
    std::optional<QString> sessionURL;

    // Never fails: anything but an object gives empty texts and absent optionals.
    static AgentWorkItem fromJSON(const JSONValue& json);

    bool operator==(const AgentWorkItem&) const = default;
};

} // namespace tf

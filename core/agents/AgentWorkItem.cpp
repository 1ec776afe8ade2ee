/*
 * Maps one JSON element of the inbox to a plain value, taking the comment's members from a nested
 * object and the others from the element itself.
 */
#include "core/agents/AgentWorkItem.h"

#include "core/model/values/ReplyValues.h"

namespace tf {

AgentWorkItem AgentWorkItem::fromJSON(const JSONValue& json)
{
    AgentWorkItem item;
    // text() turns a missing member into an empty string, while string() keeps it apart as
    // nullopt; the choice follows the type of each field.
    item.taskID = ReplyValues::text(json, QStringLiteral("task_id"));
    item.title = ReplyValues::text(json, QStringLiteral("title"));
    item.list = ReplyValues::string(json, QStringLiteral("list"));
    item.trigger = ReplyValues::text(json, QStringLiteral("trigger"));
    item.reason = ReplyValues::text(json, QStringLiteral("reason"));
    // With no "comment" member an empty JSONValue stands in, so the three reads below need no
    // branch and give absent optionals. A comment that is a plain string ends the same way.
    const JSONValue comment = json[QStringLiteral("comment")].value_or(JSONValue());
    item.comment = ReplyValues::string(comment, QStringLiteral("text"));
    item.commentAuthor = ReplyValues::string(comment, QStringLiteral("author"));
    item.commentID = ReplyValues::string(comment, QStringLiteral("id"));
    item.sessionURL = ReplyValues::string(json, QStringLiteral("session_url"));
    return item;
}

} // namespace tf

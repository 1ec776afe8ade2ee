/*
 * Answers which invitations wait for the user and what an agent's work item is about.
 * invitations() merges list and folder memberships into one array ordered by id, while workItem()
 * completes an item from the stored to-do and comment and falls back on the item's own comment
 * text. Both write the same keys for each object, with null where a value is unknown. Names come
 * from the users loaded at construction, the rest from fresh store reads.
 */
#include "core/agents/MCPAnswers.h"

#include "core/model/values/UUIDv7.h"

#include <algorithm>
#include <utility>

namespace tf {
namespace {

// The time inside a membership's id is when the invitation was made.
JSONValue invitedAt(const QString& membershipID)
{
    // A version 7 UUID starts with 48 bits of milliseconds since 1970, so 0190b6d2-8a3c-7… gives
    // 2024-07-15T14:36:09.660Z. An id that holds no time gives null.
    const std::optional<QDateTime> at = UUIDv7::dateOf(membershipID);
    return at ? MCPAnswers::iso(*at) : JSONValue();
}

} // namespace

JSONValue::Array MCPAnswers::invitations() const
{
    const Store::Invitations pending = store_->pendingInvitations(me_);
    std::vector<std::pair<QString, JSONValue>> byID;
    // Serves both membership types, which share the fields used here. The caller passes null for
    // whichever of the list and folder ids does not apply.
    const auto add = [&](const auto& membership, const char* kind, const QString& title, JSONValue listID,
                         JSONValue folderID) {
        byID.emplace_back(membership.id,
            JSONValue::Object{
                {QStringLiteral("id"), membership.id},
                {QStringLiteral("kind"), QString::fromLatin1(kind)},
                {QStringLiteral("title"), title},
                {QStringLiteral("list_id"), std::move(listID)},
                {QStringLiteral("folder_id"), std::move(folderID)},
                {QStringLiteral("role"), membership.role},
                {QStringLiteral("invited_by"), personName(membership.invitedByID)},
                {QStringLiteral("invited_by_id"), orNull(membership.invitedByID)},
                {QStringLiteral("invited_at"), invitedAt(membership.id)},
            });
    };
    for (const auto& [membership, list] : pending.lists)
        add(membership, "list", list.isInbox ? QStringLiteral("Inbox") : list.title, list.id, nullptr);
    for (const auto& [membership, folder] : pending.folders)
        add(membership, "folder", folder.title, nullptr, folder.id);
    // The time leads the id, so text order is invitation order across both kinds. Only ids are
    // compared, never the JSON beside them.
    std::stable_sort(byID.begin(), byID.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    JSONValue::Array out;
    out.reserve(byID.size());
    for (auto& [id, json] : byID)
        out.push_back(std::move(json));
    return out;
}

JSONValue MCPAnswers::workItem(const AgentWorkItem& item) const
{
    const std::optional<TaskRecord> todo = store_->fetch<TaskRecord>(item.taskID);
    const std::optional<CommentRecord> record =
        item.commentID ? store_->fetch<CommentRecord>(*item.commentID) : std::nullopt;

    // The comment's text, not its id, decides which time is meant. An item with text whose comment
    // is not stored gets null rather than the assignment's time.
    JSONValue at;
    if (item.comment)
        at = record ? iso(record->createdAt) : JSONValue();
    else
        at = todo ? iso(todo->assignedAt) : JSONValue();

    JSONValue commentJSON;
    if (record) {
        commentJSON = comment(*record);
    } else if (item.comment) {
        // Only the item's own words are known here, so the author's id and both times are null,
        // and a missing name becomes "Someone".
        commentJSON = JSONValue::Object{
            {QStringLiteral("id"), orNull(item.commentID)},
            {QStringLiteral("author"), item.commentAuthor.value_or(QStringLiteral("Someone"))},
            {QStringLiteral("author_id"), nullptr},
            {QStringLiteral("text"), *item.comment},
            {QStringLiteral("created_at"), nullptr},
            {QStringLiteral("edited_at"), nullptr},
        };
    }
    // Title and list name come from the item itself, so they survive when the to-do is not stored;
    // the other to-do fields are then null.
    return JSONValue::Object{
        {QStringLiteral("task_id"), item.taskID},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("list"), orNull(item.list)},
        {QStringLiteral("list_id"), todo ? JSONValue(todo->listID) : JSONValue()},
        {QStringLiteral("due_date"), todo ? orNull(todo->dueDate) : JSONValue()},
        {QStringLiteral("task_created_at"), todo ? iso(todo->createdAt) : JSONValue()},
        {QStringLiteral("trigger"), item.trigger},
        {QStringLiteral("reason"), item.reason},
        {QStringLiteral("at"), at},
        {QStringLiteral("comment"), commentJSON},
        {QStringLiteral("session_url"), orNull(item.sessionURL)},
    };
}

} // namespace tf

/*
 * Builds the rows of one list in memory, wraps them in an export document and packs that as the
 * single deflated entry backup.json. Ids made here tie the rows together: the list's id is in
 * every task, subtask and comment, and each task's id is in its own subtask and comment. The given
 * user id appears as the exported user, the list's owner and the author of each comment.
 */
#pragma once

// A backup archive of one full list, made by hand: restoring it is the
// quickest way to give an account thousands of to-dos, each with a
// subtask and a comment.

#include "core/model/values/JSONValue.h"
#include "core/model/values/UUIDv7.h"
#include "testing/server/RawZip.h"

#include <QDateTime>

namespace tf::server::testing {

// A count of 0 still gives a valid list and membership, with the three child arrays empty.
inline QByteArray seedArchive(const QString& userId, int tasks, const QString& title = QStringLiteral("Everything"))
{
    const auto newId = [] { return UUIDv7::generate(QDateTime::currentDateTimeUtc()); };
    const QString list = newId();
    JSONValue::Array taskRows, subtasks, comments;
    for (int i = 0; i < tasks; ++i) {
        // Kept in a local because the subtask and comment below must name the same task.
        const QString task = newId();
        // The remainders vary the rows predictably: with 10 tasks, 0 and 7 are starred, 0, 3, 6
        // and 9 completed, and 0 and 5 have a due date. The others carry an empty value for the
        // date, so the key is present in every row.
        taskRows.push_back(JSONValue::object({{"type", "task"}, {"id", task}, {"revision", 1}, {"list_id", list},
            {"title", QStringLiteral("To-do %1").arg(i)}, {"position", "a0"}, {"starred", i % 7 == 0},
            {"completed", i % 3 == 0}, {"due_date", i % 5 == 0 ? JSONValue("2026-03-09") : JSONValue()}}));
        subtasks.push_back(JSONValue::object({{"type", "subtask"}, {"id", newId()}, {"revision", 1}, {"task_id", task},
            {"list_id", list}, {"title", "A step"}, {"completed", false}, {"position", "a0"}}));
        comments.push_back(JSONValue::object({{"type", "comment"}, {"id", newId()}, {"revision", 1}, {"task_id", task},
            {"list_id", list}, {"author_id", userId}, {"text", "A comment of a few words"}}));
    }
    // Rows are grouped under the same word as their "type" member. The large arrays are moved in,
    // so they must not be read after this point.
    JSONValue::Object records{
        {QStringLiteral("list"), JSONValue::Array{JSONValue::object({{"type", "list"}, {"id", list}, {"revision", 1},
                                     {"title", title}, {"position", "a0"}, {"is_inbox", false}})}},
        {QStringLiteral("list_membership"),
            JSONValue::Array{JSONValue::object({{"type", "list_membership"}, {"id", newId()}, {"revision", 1},
                {"user_id", userId}, {"list_id", list}, {"role", "owner"}, {"can_invite", false},
                {"status", "accepted"}, {"sidebar_position", "a0"}})}},
        {QStringLiteral("task"), JSONValue(std::move(taskRows))},
        {QStringLiteral("subtask"), JSONValue(std::move(subtasks))},
        {QStringLiteral("comment"), JSONValue(std::move(comments))},
    };
    const QByteArray json = JSONValue::object({{"format", "tallyforge-export"}, {"version", 1},
                                                  {"exported_at", "2026-03-09T10:00:00.000Z"},
                                                  {"user", JSONValue::object({{"id", userId}})},
                                                  {"records", JSONValue(std::move(records))}})
                                .serialize();
    return rawZip({deflatedEntry("backup.json", json)});
}

} // namespace tf::server::testing

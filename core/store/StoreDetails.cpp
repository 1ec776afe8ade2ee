/*
 * Reads what belongs to one task: its comments, notes and files, the user's own read marker and
 * reminder, and the time others last acted on it. The const methods open a read and hand its
 * handle to static readers, which can equally run inside a read the caller already holds. Those
 * readers mostly rest on two templates, one for all rows of a task in id order and one for a
 * single user's row. Methods about the current user settle who that is before they open their
 * read.
 */
#include "core/model/values/UUIDv7.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <algorithm>

namespace tf {

namespace {

// The table name is pasted in because SQL cannot bind an identifier; the task id is bound. COLLATE
// BINARY fixes byte order whatever the column's own collation, so version 7 UUIDs written in one
// letter case come out oldest first.
template <class R>
std::vector<R> childrenInIDOrder(const QString& taskID, sql::Handle& h)
{
    return RowCoding::queryAll<R>(h,
        QStringLiteral("SELECT * FROM %1 WHERE task_id = ? ORDER BY id COLLATE BINARY").arg(RowCoding::tableName<R>()),
        {taskID});
}

// LIMIT 1 has no ORDER BY, so the query counts on one row per task and user.
template <class R>
std::optional<R> ownRow(const QString& taskID, const QString& userID, sql::Handle& h)
{
    std::vector<R> rows = RowCoding::queryAll<R>(h,
        QStringLiteral("SELECT * FROM %1 WHERE task_id = ? AND user_id = ? LIMIT 1").arg(RowCoding::tableName<R>()),
        {taskID, userID});
    if (rows.empty())
        return std::nullopt;
    // An element of a vector is not moved implicitly on return; the local vector is about to go,
    // so its row can be given away.
    return std::move(rows.front());
}

// A server stamp, with or without fractional seconds; a text without a
// zone names no instant.
std::optional<QDateTime> stampTime(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QDateTime instant = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!instant.isValid() || instant.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return instant;
}

void keepLatest(std::optional<QDateTime>& latest, const std::optional<QDateTime>& candidate)
{
    // An absent candidate changes nothing, and a tie keeps the time already held.
    if (candidate && (!latest || *candidate > *latest))
        latest = candidate;
}

} // namespace

std::optional<QDateTime> Store::latestActivity(const QString& taskID) const
{
    // With no current user this is empty, and every named author other than the empty id counts as
    // someone else.
    const QString me = currentUserID().value_or(QString());
    return read([&](sql::Handle& h) {
        std::optional<QDateTime> latest;
        if (const std::optional<TaskRecord> task = find<TaskRecord>(taskID, h)) {
            // The user's own acts are left out. Created by another at 10:00, commented on by
            // another at 10:30 and completed by the user at 11:00, the task gives 10:30. Creation
            // and comment times come out of the ids, completion from its stamp.
            if (task->createdByID && *task->createdByID != me)
                keepLatest(latest, UUIDv7::dateOf(task->id));
            if (task->completed && task->completedByID && *task->completedByID != me)
                keepLatest(latest, stampTime(task->completedAt));
        }
        for (const CommentRecord& comment : readComments(taskID, h)) {
            if (comment.authorID != me)
                keepLatest(latest, UUIDv7::dateOf(comment.id));
        }
        return latest;
    });
}

std::vector<NoteRecord> Store::notes(const QString& taskID) const
{
    return read([&](sql::Handle& h) { return readNotes(taskID, h); });
}

std::vector<NoteRecord> Store::readNotes(const QString& taskID, sql::Handle& h)
{
    return childrenInIDOrder<NoteRecord>(taskID, h);
}

std::vector<CommentRecord> Store::comments(const QString& taskID) const
{
    return read([&](sql::Handle& h) { return readComments(taskID, h); });
}

std::vector<CommentRecord> Store::readComments(const QString& taskID, sql::Handle& h)
{
    return childrenInIDOrder<CommentRecord>(taskID, h);
}

std::vector<FileRecord> Store::readFiles(const QString& taskID, sql::Handle& h)
{
    return childrenInIDOrder<FileRecord>(taskID, h);
}

std::optional<QString> Store::readFirstFileName(const QString& taskID, sql::Handle& h)
{
    const std::optional<sql::Value> name = h.scalar(StoreStatements::firstFileName(), {taskID});
    // No row and a value that is not text both end as nullopt. The pointer belongs to `name`, so
    // the text is copied out before that goes.
    const QString* text = name ? name->text() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

std::optional<FileRecord> Store::ownFile(const TaskRecord& task) const
{
    // Tasks of another kind are turned away before any database read.
    if (task.kindValue != TaskRecord::rawValue(TaskRecord::Kind::file))
        return std::nullopt;
    // Left non-const so that the first file, the one with the lowest id, can be moved out.
    std::vector<FileRecord> files = read([&](sql::Handle& h) { return readFiles(task.id, h); });
    if (files.empty())
        return std::nullopt;
    return std::move(files.front());
}

std::optional<ReadMarkerRecord> Store::readMarker(const QString& taskID, const QString& userID, sql::Handle& h)
{
    return ownRow<ReadMarkerRecord>(taskID, userID, h);
}

std::int64_t Store::unreadCount(const QString& taskID) const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return 0;
    const std::optional<ReadMarkerRecord> marker = read([&](sql::Handle& h) { return readMarker(taskID, *me, h); });
    // Without a marker an empty id goes to isUnread, which decides for each comment.
    const QString readThrough = marker ? marker->readThroughID : QString();
    const std::vector<CommentRecord> all = comments(taskID);
    return std::count_if(all.begin(), all.end(), [&](const CommentRecord& c) {
        return isUnread(c.id, c.authorID, *me, readThrough);
    });
}

std::optional<ReminderRecord> Store::reminder(const QString& taskID) const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return std::nullopt;
    return read([&](sql::Handle& h) { return readReminder(taskID, *me, h); });
}

std::optional<ReminderRecord> Store::readReminder(const QString& taskID, const QString& userID, sql::Handle& h)
{
    return ownRow<ReminderRecord>(taskID, userID, h);
}

} // namespace tf

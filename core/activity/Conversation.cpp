/*
 * Groups all comments by to-do, sorts each thread, counts its unread comments and orders the
 * threads by their last comment. The queries share one read, so they see the same state; the final
 * sort needs no database and runs after it.
 */
#include "core/activity/Conversation.h"

#include "core/model/values/Text.h"
#include "core/store/Store.h"

#include <QHash>

#include <algorithm>

namespace tf::activity {

namespace {

bool idOrder(const CommentRecord& a, const CommentRecord& b)
{
    return Text::plainLess(a.id, b.id);
}

std::int64_t unreadOf(const std::vector<CommentRecord>& comments, const std::optional<QString>& me,
    const QString& taskID, sql::Handle& h)
{
    // Without a user there is no telling whose comments are one's own, so none count.
    if (!me)
        return 0;
    const std::optional<ReadMarkerRecord> marker = Store::readMarker(taskID, *me, h);
    // With no marker, every comment by someone else counts.
    const QString readThrough = marker ? marker->readThroughID : QString();
    return std::count_if(comments.begin(), comments.end(), [&](const CommentRecord& c) {
        return c.authorID != *me && Text::comparePlain(c.id, readThrough) > 0;
    });
}

} // namespace

std::vector<Conversation> conversations(const Store& store)
{
    std::vector<Conversation> out = store.read([](sql::Handle& h) {
        QHash<QString, std::vector<CommentRecord>> byTask;
        for (CommentRecord& comment : Store::fetchAll<CommentRecord>(h))
            byTask[comment.taskID].push_back(std::move(comment));
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        std::vector<Conversation> found;
        for (auto group = byTask.begin(); group != byTask.end(); ++group) {
            std::optional<TaskRecord> task = Store::find<TaskRecord>(group.key(), h);
            if (!task)
                continue;
            std::vector<CommentRecord>& comments = group.value();
            // Must come before the final sort, which takes back() as the greatest id.
            std::sort(comments.begin(), comments.end(), idOrder);
            const std::int64_t unread = unreadOf(comments, me, task->id, h);
            // The count and the task's id are used before this line moves their sources away.
            found.push_back(Conversation{std::move(*task), std::move(comments), unread});
        }
        return found;
    });
    std::sort(out.begin(), out.end(), [](const Conversation& a, const Conversation& b) {
        // Swapped arguments give descending order. No thread is empty, since a group starts with a
        // comment.
        return idOrder(b.comments.back(), a.comments.back());
    });
    return out;
}

} // namespace tf::activity

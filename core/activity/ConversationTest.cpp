#include "core/activity/Conversation.h"

#include "testing/activity/ActivityFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class Conversations : public ActivityFixture {
protected:
    struct Thread {
        QString taskID;
        QStringList commentIDs;
        std::int64_t unread;

        bool operator==(const Thread&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Thread& t)
        {
            return out << t.taskID.toStdString() << " [" << t.commentIDs.join(QLatin1Char(' ')).toStdString()
                       << "] unread " << t.unread;
        }
    };

    std::vector<Thread> threads()
    {
        std::vector<Thread> out;
        for (const Conversation& c : activity::conversations(*store)) {
            QStringList ids;
            for (const CommentRecord& comment : c.comments) {
                EXPECT_EQ(comment.taskID, c.task.id);
                ids.push_back(comment.id);
            }
            out.push_back({c.task.id, ids, c.unread});
        }
        return out;
    }
};

TEST_F(Conversations, ByLastCommentIDWithUnreadByTextOrder)
{
    // Ids compare as text: "c-no-time" sorts after every time-ordered id.
    // On my to-do the read-through id and Bob's comment share a
    // millisecond, and his sorts after it: unread here, though read as an
    // activity item. My own comment never counts. The hidden list's comment
    // is a conversation too; the one on a missing to-do is none.
    const std::vector<Thread> expected{
        {tNoTime, {QStringLiteral("c-no-time")}, 1},
        {tHidden, {idAt(-1, 1)}, 1},
        {tMine, {idAt(-5, 2), idAt(-4), idAt(-3)}, 2},
        {tOld, {idAt(-120)}, 1},
    };
    EXPECT_EQ(threads(), expected);
}

TEST_F(Conversations, TheMarkerBoundAndNoUser)
{
    ReadMarkerRecord marker;
    marker.id = QStringLiteral("rm-old");
    marker.revision = 1;
    marker.userID = kMe;
    marker.taskID = tOld;
    marker.readThroughID = idAt(-120);
    put(marker);
    std::vector<Thread> found = threads();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[3].unread, 0) << "a comment whose id equals the read-through id is read";

    signOut();
    for (const Thread& t : threads())
        EXPECT_EQ(t.unread, 0) << t;
}

TEST_F(Conversations, NoCommentsNoConversationsAndAFailedReadThrows)
{
    clearTables(*store, {QStringLiteral("comments")});
    EXPECT_TRUE(activity::conversations(*store).empty());
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE read_markers")); });
    put(comment(idAt(0), tBob, "l-shared", kBob, "Back"));
    EXPECT_THROW(activity::conversations(*store), sql::SqlError);
}

} // namespace
} // namespace tf::testing

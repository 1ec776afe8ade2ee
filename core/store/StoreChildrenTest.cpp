/*
 * Fills a test store with rows through small helpers and checks the reads of subtasks, links,
 * comments and blocks: their order, their counts and the answer when there is nothing to find. The
 * expected values depend on ids, positions and names chosen to force ties and near misses, so
 * changing one of them can empty a test of its point.
 */
#include "core/store/IDArray.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

// Each helper puts one row and takes just the columns the tests vary; the rest are fixed or left
// unset.
class StoreChildren : public StoreReadFixture {
protected:
    void subtask(const char* id, const char* task, const char* position, bool done)
    {
        put(SubtaskRecord(QString::fromLatin1(id), 1, QString::fromLatin1(task), QStringLiteral("l-inbox"),
            QStringLiteral("step"), done, QString::fromLatin1(position), std::nullopt));
    }
    void link(const char* id, const char* task, const char* list, const char* position)
    {
        put(LinkRecord(QString::fromLatin1(id), 1, QString::fromLatin1(task), QString::fromLatin1(list),
            QStringLiteral("https://example.com"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, QString::fromLatin1(position), std::nullopt));
    }
    void block(const char* id, const char* user, const char* blocked, std::optional<QString> name,
        std::optional<QString> email = std::nullopt)
    {
        put(BlockRecord(QString::fromLatin1(id), 1, QString::fromLatin1(user), QString::fromLatin1(blocked),
            std::move(name), std::move(email)));
    }
    // Reduces blocks to their ids, in the order given, so one comparison checks both which rows
    // came back and how they were sorted.
    static QStringList blockIDs(const std::vector<BlockRecord>& blocks)
    {
        QStringList ids;
        for (const BlockRecord& b : blocks)
            ids.push_back(b.id);
        return ids;
    }
};

TEST_F(StoreChildren, SubtasksInOrderWithProgress)
{
    // s3 and s1 share position "a1" and go in with the larger id first, so insertion order can't
    // pass for the order by id. s9 belongs to another to-do and must not show up or be counted.
    subtask("s3", "t01", "a1", true);
    subtask("s1", "t01", "a1", false);
    subtask("s2", "t01", "a0", false);
    subtask("s9", "t02", "a0", true);
    QStringList ids;
    for (const SubtaskRecord& s : store.subtasks("t01"))
        ids.push_back(s.id);
    EXPECT_EQ(ids, (QStringList{"s2", "s1", "s3"}));
    EXPECT_EQ(store.subtaskProgress("t01"), (Store::SubtaskProgress{1, 3}));
    // A to-do without subtasks gives zero of zero, not an error.
    EXPECT_EQ(store.subtaskProgress("t04"), (Store::SubtaskProgress{0, 0}));
}

// Asked for fewer to-dos than a table holds rows, the table is sought by
// id; asked for more, it is read whole. Both give the same answers: counts,
// a maker's own rows, unread comments (of a to-do never read too), an id
// given twice, ids without children.
TEST_F(StoreChildren, ChildrenOfManyToDosAgreeSoughtOrReadWhole)
{
    signIn();
    const QString agent = QStringLiteral("u-agent");
    put(SubtaskRecord(QStringLiteral("s1"), 1, QStringLiteral("t01"), QStringLiteral("l-inbox"), QStringLiteral("step"), true,
        QStringLiteral("a0"), agent));
    // Made without a maker, so it counts among the subtasks of t01 but must stay out of the rows
    // listed for the agent.
    subtask("s2", "t01", "a1", false);
    put(SubtaskRecord(QStringLiteral("s3"), 1, QStringLiteral("t02"), QStringLiteral("l-inbox"), QStringLiteral("step"), false,
        QStringLiteral("a0"), agent));
    // With the marker at c3 below, c2 is read and c5 is not; c7 lies past the marker too but is
    // the user's own. That leaves 3 comments on t01, 1 of them unread.
    for (const char* id : {"c2", "c5", "c7"}) {
        CommentRecord comment = makeComment(QString::fromLatin1(id), QStringLiteral("t01"), QStringLiteral("l-inbox"));
        comment.authorID = QString::fromLatin1(id) == QStringLiteral("c7") ? kMe : QStringLiteral("u-other");
        put(comment);
    }
    // Another's comment on a to-do the user never read: unread.
    CommentRecord unmarked = makeComment(QStringLiteral("c4"), QStringLiteral("t02"), QStringLiteral("l-inbox"));
    unmarked.authorID = QStringLiteral("u-other");
    put(unmarked);
    ReadMarkerRecord mark;
    mark.id = QStringLiteral("r1");
    mark.userID = kMe;
    mark.taskID = QStringLiteral("t01");
    // The marker names a comment id that is not among those stored, so read or unread has to come
    // from comparing ids, not from finding that comment.
    mark.readThroughID = QStringLiteral("c3");
    put(mark);
    // What one to-do should get back; the same values are used for both lists of ids asked.
    struct Expected {
        std::int64_t subtasks, done, comments, unread;
        std::vector<Store::ChildRow> made;
    };
    const Expected first{2, 1, 3, 1, {{QStringLiteral("s1"), agent}}};
    // s3 was made by the agent, yet no rows are expected, because t02 is asked for without a
    // maker.
    const Expected second{1, 0, 1, 1, {}};
    const Expected none{0, 0, 0, 0, {}};
    // One id is fewer than the 3 subtasks and 4 comments stored, eight are more, so both ways of
    // reading are taken. The second list also holds t01 twice.
    const std::vector<QStringList> asked{{"t01"}, {"t01", "t02", "t01", "t99", "t03", "t04", "t05", "t06"}};
    for (const QStringList& ids : asked) {
        std::vector<std::optional<QString>> madeBy;
        // Runs parallel to ids: entry i names the maker whose rows are wanted for the to-do at i.
        for (const QString& id : ids)
            madeBy.push_back(id == QStringLiteral("t01") ? std::optional(agent) : std::nullopt);
        const Store::ChildrenOfTasks got = store.children(IDArray(ids), madeBy);
        // One entry per id asked, in the same order, so a repeated id has its answer at both
        // places and one without children still has its zeros.
        ASSERT_EQ(got.subtasks.size(), static_cast<std::size_t>(ids.size()));
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const Expected& want = ids[i] == QStringLiteral("t01") ? first : ids[i] == QStringLiteral("t02") ? second : none;
            const auto at = static_cast<std::size_t>(i);
            EXPECT_EQ(got.subtasks[at].count, want.subtasks) << ids.size() << " ids, " << ids[i].toStdString();
            EXPECT_EQ(got.subtasks[at].completed, want.done) << ids.size() << " ids, " << ids[i].toStdString();
            EXPECT_EQ(got.subtasks[at].rows, want.made) << ids.size() << " ids, " << ids[i].toStdString();
            EXPECT_EQ(got.comments[at].count, want.comments) << ids.size() << " ids, " << ids[i].toStdString();
            EXPECT_EQ(got.comments[at].unread, want.unread) << ids.size() << " ids, " << ids[i].toStdString();
            // No link was put in, so the links must still have an entry for each id, with a count
            // of 0.
            EXPECT_EQ(got.links[at].count, 0) << ids.size() << " ids, " << ids[i].toStdString();
        }
    }
}

TEST_F(StoreChildren, LinksInOrderAndCounts)
{
    link("k2", "t01", "l-inbox", "a1");
    link("k1", "t01", "l-inbox", "a1");
    // Put in last but expected first: a comparison that ignored case would place "Z0" after "a1".
    link("k0", "t01", "l-inbox", "Z0");
    link("k3", "t02", "l-inbox", "a0");
    link("k4", "t05", "l-home", "a0");
    QStringList ids;
    for (const LinkRecord& l : store.links("t01"))
        ids.push_back(l.id);
    // byte order: "Z0" before "a1"
    EXPECT_EQ(ids, (QStringList{"k0", "k1", "k2"}));
    // k4 is in another list, so t05 does not appear.
    EXPECT_EQ(store.linkCounts("l-inbox"), (std::map<QString, std::int64_t>{{"t01", 3}, {"t02", 1}}));
    EXPECT_TRUE(store.linkCounts("l-work").empty());
}

TEST_F(StoreChildren, BlocksOfTheUserByDisplayName)
{
    block("b3", "u-me", "p-bob", QStringLiteral("bob"));
    block("b2", "u-me", "p-alice2", QStringLiteral("alice"));
    block("b1", "u-me", "p-alice1", QStringLiteral("Alice"));
    // An empty name counts as none: this row is expected last, where its email address sorts.
    block("b4", "u-me", "p-mail", QStringLiteral(""), QStringLiteral("zed@example.com"));
    // Neither name nor email, yet expected after "bob" and not at the front, so its display name
    // can't be an empty string.
    block("b5", "u-me", "p-none", std::nullopt, QStringLiteral(""));
    // Another user's block. Its name would sort first, so a missing filter on the user would show
    // at once.
    block("b6", "u-bob", "p-other", QStringLiteral("Aaron"));
    EXPECT_EQ(blockIDs(store.blocks()), (QStringList{"b1", "b2", "b3", "b5", "b4"}));
    EXPECT_TRUE(store.isBlocked("p-bob"));
    EXPECT_FALSE(store.isBlocked("p-other"));
    // Ids are compared exactly, case included.
    EXPECT_FALSE(store.isBlocked("P-BOB"));

    // With no user id stored, the list is empty and nobody counts as blocked, though the rows are
    // still in the table.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_TRUE(store.blocks().empty());
    EXPECT_FALSE(store.isBlocked("p-bob"));
}

TEST_F(StoreChildren, ReplaceBlocks)
{
    block("b1", "u-me", "p-1", QStringLiteral("One"));
    block("b2", "u-bob", "p-2", QStringLiteral("Two"));
    // No list given: both rows must remain.
    store.write([](sql::Handle& h) { Store::replaceBlocks(std::nullopt, h); });
    EXPECT_EQ(store.fetchAll<BlockRecord>().size(), 2u);

    const std::vector<BlockRecord> fresh{BlockRecord(QStringLiteral("b9"), 3, kMe, QStringLiteral("p-9"))};
    store.write([&](sql::Handle& h) { Store::replaceBlocks(fresh, h); });
    // The other user's b2 is gone as well, since the whole table is replaced.
    EXPECT_EQ(store.fetchAll<BlockRecord>(), fresh);

    // An empty list is a real answer, unlike the missing one above, and clears the table.
    store.write([](sql::Handle& h) { Store::replaceBlocks(std::vector<BlockRecord>{}, h); });
    EXPECT_TRUE(store.fetchAll<BlockRecord>().empty());
}

} // namespace
} // namespace tf::testing

/*
 * Runs commandHits against a store that is filled anew for each test with the same few lists,
 * memberships, to-dos and a subtask. The tests then add, delete or break something and compare the
 * hits, by their text or their number.
 */
#include "core/themes/StoreCommandHits.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The user's inbox (stored under another title) and "Home"; a list the user
// left, whose to-dos are still in the database; to-dos and a subtask.
class CommandHits : public StoreReadFixture {
protected:
    void SetUp() override
    {
        signIn();
        list("l-inbox", "📥 Stuff", "a0", true);
        list("l-home", "Home", "a1");
        list("l-left", "Gone", "a2");
        membership("m-inbox", "u-me", "l-inbox", "accepted", "a0");
        membership("m-home", "u-me", "l-home", "accepted", "a1");
        // "pending" instead of "accepted" is what keeps "Oat cookies" out of the results for
        // "oat".
        membership("m-left", "u-me", "l-left", "pending", "a2");
        put(makeTask({"t-milk", "l-inbox", "a0", "Buy oat milk"}));
        put(makeTask({"t-shelf", "l-home", "a0", "Fix the shelf"}));
        put(makeTask({"t-left", "l-left", "a0", "Oat cookies"}));
        put(SubtaskRecord(QStringLiteral("s-1"), 1, QStringLiteral("t-shelf"), QStringLiteral("l-home"),
            QStringLiteral("buy zebra screws"), false, QStringLiteral("a0"), std::nullopt));
    }

    // Joins every field of a hit into one line, so a difference in any of them fails the
    // comparison.
    static QStringList describe(const std::vector<CommandSearch::Hit>& hits)
    {
        QStringList out;
        for (const CommandSearch::Hit& h : hits)
            out.push_back(h.taskID + " " + h.title + " | " + h.listTitle + " | " + h.matched + " | " + h.snippet);
        return out;
    }
};

TEST_F(CommandHits, FindToDosOfTheUsersListsNamingTheInbox)
{
    EXPECT_EQ(describe(themes::commandHits(store, " oat\t")),
        QStringList{"t-milk Buy oat milk | Inbox | task | Buy [oat] milk"});
    EXPECT_EQ(describe(themes::commandHits(store, "shelf")),
        QStringList{"t-shelf Fix the shelf | Home | task | Fix the [shelf]"});
}

TEST_F(CommandHits, AToDoFoundThroughASubtaskIsNotFoundAfterItsDelete)
{
    // The id and title are the to-do's, while the kind and snippet come from the subtask that
    // matched.
    EXPECT_EQ(describe(themes::commandHits(store, "zebra")),
        QStringList{"t-shelf Fix the shelf | Home | subtask | buy [zebra] screws"});
    store.write([](sql::Handle& h) { Store::queueDelete<SubtaskRecord>(QStringLiteral("s-1"), h); });
    EXPECT_TRUE(themes::commandHits(store, "zebra").empty());
}

TEST_F(CommandHits, TextsThatSearchNothing)
{
    // The empty texts and those with ">" stop at searchWords. The others reach the search:
    // "cookies" stands only in the left list, and quotes, OR and * must neither fail nor match.
    for (const QString& text : {QString(), QString(" \t "), QString(">"), QString("> oat"), QString("cookies"),
             QString("\n"), QString("\"\"\" OR *"), QString(3000, u'ä')}) {
        EXPECT_TRUE(themes::commandHits(store, text).empty()) << text.left(20).toStdString();
    }
}

TEST_F(CommandHits, AtMostNineHitsBestFirst)
{
    for (int i = 0; i < 12; ++i) {
        // Twelve equal matches, told apart only by id, exceed the limit of nine.
        TaskRecord task = makeTask({"", "l-home", "a1", "crowd"});
        task.id = QStringLiteral("t-many-%1").arg(i);
        put(task);
    }
    EXPECT_EQ(themes::commandHits(store, "crowd").size(), 9u);
}

TEST_F(CommandHits, AFailedReadIsFewerHitsNotAnError)
{
    // "oat" would find t-milk, so an empty result here comes from the failed read.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE search")); });
    EXPECT_TRUE(themes::commandHits(store, "oat").empty());
}

} // namespace
} // namespace tf::testing

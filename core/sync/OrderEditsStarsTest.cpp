/*
 * Checks where to-dos land when they are created, starred or unstarred, first by their shared keys
 * and then in the user's private order. Every test works on the one list "l1"; the table-driven
 * ones call reset() for each case, then seed rows, act through tasks() and read the outcome back
 * from the store. Keys are mostly checked against bounds, so the exact key chosen between two
 * neighbours stays free. The last test makes the preference write fail and expects the to-do's own
 * write to survive it.
 */
#include "core/sync/OrderEdits.h"

#include "testing/sync/LocalEditFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;
using testing::QueueRow;

class OrderEditsStarsTest : public testing::LocalEditFixture {
protected:
    void SetUp() override
    {
        LocalEditFixture::SetUp();
        put(makeList(QStringLiteral("l1")));
    }

    // The cases of a table share one test body, so SetUp runs only once for all of them. Each case
    // calls this first, and the list has to be put again after startOver().
    void reset()
    {
        startOver();
        put(makeList(QStringLiteral("l1")));
    }

    // Open to-dos "s1", "s2" starred and "a" plain, and a completed "done"
    // with the smallest key of the list.
    void seedStarredFirst()
    {
        putTask(QStringLiteral("s1"), QStringLiteral("l1"), QStringLiteral("a1"), true);
        putTask(QStringLiteral("s2"), QStringLiteral("l1"), QStringLiteral("a2"), true);
        putTask(QStringLiteral("a"), QStringLiteral("l1"), QStringLiteral("a3"));
        putTask(QStringLiteral("done"), QStringLiteral("l1"), QStringLiteral("a0"), true, true);
    }

    void putSetting(const QString& key, const QString& value)
    {
        SettingRecord s;
        s.id = QStringLiteral("set-") + key;
        s.userID = kMe;
        s.key = key;
        s.value = value;
        put(s);
    }

    // The sort must be "manual" here: under another sort a star change leaves the private order
    // alone.
    void handSort(const QStringList& order) { putPreference(QStringLiteral("l1"), QStringLiteral("manual"), order); }

    // Reads through the preference without a check, so handSort() has to run first.
    QStringList privateOrder() { return store->preference(QStringLiteral("l1"))->manualOrder; }

    QString positionOf(const QString& id) { return store->fetch<TaskRecord>(id)->position; }

    // Goes through the ordinary update of a to-do, so the move is tested as a consequence of the
    // changed star and not as a call of its own.
    void star(const QString& id, bool starred)
    {
        tasks().updateTask(id, [starred](TaskRecord& t) { t.starred = starred; });
    }
};

TEST_F(OrderEditsStarsTest, ANewToDoGoesBelowTheLeadingStarredOnesOrToTheBottom)
{
    struct Case {
        const char* name;
        bool seed;                          // the list of seedStarredFirst, else empty
        std::optional<QString> setting;     // "new_todo_position"
        std::optional<bool> atTop;
        bool starred;
        std::optional<QString> above;       // the new key is greater than this
        std::optional<QString> below;       // and less than this
        std::optional<QString> exactly;
    };
    // The seeded keys run done a0, s1 a1, s2 a2, a a3. A plain to-do at the top passes the starred
    // ones and lands between a2 and a3. A starred one must get a key less than a0, because the
    // completed to-do counts as well.
    const Case cases[] = {
        {"plain, at the top, below two starred", true, std::nullopt, true, false, QStringLiteral("a2"),
         QStringLiteral("a3"), std::nullopt},
        {"starred, at the top, above every to-do (completed too)", true, std::nullopt, true, true, std::nullopt,
         QStringLiteral("a0"), std::nullopt},
        {"top by the built-in setting", true, std::nullopt, std::nullopt, false, QStringLiteral("a2"),
         QStringLiteral("a3"), std::nullopt},
        {"bottom by the setting, after the last key", true, QStringLiteral("bottom"), std::nullopt, false,
         QStringLiteral("a3"), std::nullopt, std::nullopt},
        {"bottom of an empty list", false, std::nullopt, false, false, std::nullopt, std::nullopt,
         QStringLiteral("a0")},
        {"top of an empty list", false, std::nullopt, true, false, std::nullopt, std::nullopt, QStringLiteral("a0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.seed)
            seedStarredFirst();
        if (c.setting)
            putSetting(QStringLiteral("new_todo_position"), *c.setting);
        TaskEdits::NewTask options;
        options.starred = c.starred;
        options.atTop = c.atTop;
        // The due date plays no part in the placement; it shows that the other options still reach
        // the created to-do.
        options.dueDate = QStringLiteral("2024-03-01");

        const TaskRecord made = tasks().createTask(QStringLiteral("l1"), QStringLiteral("New"), options);

        EXPECT_EQ(made.starred, c.starred);
        EXPECT_EQ(made.dueDate, QStringLiteral("2024-03-01"));
        if (c.exactly) {
            EXPECT_EQ(made.position, *c.exactly);
        }
        if (c.above) {
            EXPECT_GT(made.position, *c.above);
        }
        if (c.below) {
            EXPECT_LT(made.position, *c.below);
        }
    }
}

TEST_F(OrderEditsStarsTest, StarringMovesAboveTheOpenToDosAndUnstarringJustBelowTheStarredOnes)
{
    struct Case {
        const char* name;
        QString id;
        bool starred;
        std::optional<QString> above; // none with `below` none: the key stays
        std::optional<QString> below;
    };
    // Open in key order: s1*, s2*, a, b; "done" is completed.
    const Case cases[] = {
        {"starring a plain one", QStringLiteral("b"), true, std::nullopt, QStringLiteral("a1")},
        {"starring the first open one keeps it", QStringLiteral("s1"), true, std::nullopt, std::nullopt},
        {"unstarring the first of two", QStringLiteral("s1"), false, QStringLiteral("a2"), QStringLiteral("a3")},
        {"unstarring the last starred keeps it", QStringLiteral("s2"), false, std::nullopt, std::nullopt},
        {"a completed one keeps its key", QStringLiteral("done"), false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        seedStarredFirst();
        // With b at a4, starring it has to carry it past a, s2 and s1 to a key below a1.
        // Unstarring s1 leaves s2 as the only starred open one, so s1 lands between a2 and a3.
        // Unstarring s2 changes no key, since a2 already lies between s1 and a.
        putTask(QStringLiteral("b"), QStringLiteral("l1"), QStringLiteral("a4"));
        const QString before = positionOf(c.id);

        star(c.id, c.starred);

        const QString after = positionOf(c.id);
        EXPECT_EQ(store->fetch<TaskRecord>(c.id)->starred, c.starred);
        if (!c.above && !c.below) {
            EXPECT_EQ(after, before);
        }
        if (c.above) {
            EXPECT_GT(after, *c.above);
        }
        if (c.below) {
            EXPECT_LT(after, *c.below);
        }
        // The star and the new key share one queue entry. An entry is expected even for s1 starred
        // again, where neither value changes.
        EXPECT_EQ(queued(EntityType::task, c.id), (QueueRow{"update", 1, 1}));
        EXPECT_EQ(pendingCount(), 1); // no private order to touch
    }
}

TEST_F(OrderEditsStarsTest, AHandSortedListKeepsStarredToDosOnTopOfItsPrivateOrder)
{
    seedStarredFirst();
    putTask(QStringLiteral("b"), QStringLiteral("l1"), QStringLiteral("a4"));
    // Shown: b, s2, a, s1 — the private order ignores the keys.
    handSort({"b", "s2", "a", "s1"});

    star(QStringLiteral("a"), true);
    // The starred to-do moves to the front of the shown order b, s2, a, s1. "done" was not in the
    // stored order and is added at the end, because the whole list is written back.
    EXPECT_EQ(privateOrder(), (QStringList{"a", "b", "s2", "s1", "done"}));

    const TaskRecord plain = tasks().createTask(QStringLiteral("l1"), QStringLiteral("plain"), {});
    // The leading starred run of the shown order is "a" alone.
    EXPECT_EQ(privateOrder(), (QStringList{"a", plain.id, "b", "s2", "s1", "done"}));

    TaskEdits::NewTask starred;
    starred.starred = true;
    const TaskRecord top = tasks().createTask(QStringLiteral("l1"), QStringLiteral("starred"), starred);
    EXPECT_EQ(privateOrder().front(), top.id);

    // Unstarring the first goes after the other leading starred ones.
    star(top.id, false);
    // Before this the order began top, a, plain. Without the to-do itself the leading starred run
    // is "a", so it goes behind that one and ahead of the plain one.
    EXPECT_EQ(privateOrder(), (QStringList{"a", top.id, plain.id, "b", "s2", "s1", "done"}));

    // At the bottom, nothing in the private order moves.
    TaskEdits::NewTask bottom;
    bottom.atTop = false;
    const QStringList orderBefore = privateOrder();
    tasks().createTask(QStringLiteral("l1"), QStringLiteral("last"), bottom);
    // The new id is not even appended, so the stored order may lack to-dos of the list.
    EXPECT_EQ(privateOrder(), orderBefore);
}

TEST_F(OrderEditsStarsTest, AFailedPrivateReorderReachesTheCallerWithTheToDoCommittedAndQueued)
{
    seedStarredFirst();
    handSort({"s1", "s2", "a"});
    // handSort() has already stored the preference row, so writing the order is an update and hits
    // this failure.
    testing::failUpdates(*store, QStringLiteral("list_preferences"), QStringLiteral("refused"));

    EXPECT_ANY_THROW(tasks().createTask(QStringLiteral("l1"), QStringLiteral("kept"), {}));
    // createTask threw and returned no record, so the to-do has to be found by its title.
    const std::vector<TaskRecord> all = store->tasks(QStringLiteral("l1"));
    const auto kept = std::find_if(all.begin(), all.end(), [](const TaskRecord& t) { return t.title == "kept"; });
    ASSERT_NE(kept, all.end());
    EXPECT_EQ(queued(EntityType::task, kept->id)->kind, QStringLiteral("create"));

    EXPECT_ANY_THROW(star(QStringLiteral("a"), true));
    EXPECT_TRUE(store->fetch<TaskRecord>(QStringLiteral("a"))->starred);
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("a"))->kind, QStringLiteral("update"));
    // Only the private order stays as it was; the star committed before it is kept.
    EXPECT_EQ(privateOrder(), (QStringList{"s1", "s2", "a"}));
}

} // namespace
} // namespace tf

/*
 * Checks order keys and the moves built on them. The first tests call the static functions of
 * OrderEdits on hand-written siblings and need no store. The later ones use a fixture with the
 * list "l1": they seed to-dos, move one or choose a sort through order(), and read keys,
 * preference and queue entries back. Between them they cover the shared order, where a move
 * changes keys, and the private order, where it changes only the preference.
 */
#include "core/sync/OrderEdits.h"

#include "core/model/values/FractionalIndex.h"
#include "testing/sync/LocalEditFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;
using testing::QueueRow;
using Sibling = OrderEdits::Sibling;

// Keeps the pairs in the order given and does not sort them by key, so a test can pass colliding
// or descending keys, such as a3 followed by a2.
std::vector<Sibling> siblings(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    std::vector<Sibling> out;
    for (const auto& [id, key] : pairs)
        out.emplace_back(QString::fromUtf8(id), QString::fromUtf8(key));
    return out;
}

// Compares as plain text, as the order keys do. Two equal neighbours already fail, while an empty
// list or a single key passes.
bool strictlyAscending(const QStringList& keys)
{
    for (qsizetype i = 1; i < keys.size(); ++i) {
        if (!(keys[i - 1] < keys[i]))
            return false;
    }
    return true;
}

TEST(OrderEditsKeys, APlacementGivesAKeyBetweenItsNeighboursWithoutTheMover)
{
    const auto row = siblings({{"a", "a1"}, {"m", "a2"}, {"b", "a3"}, {"c", "a5"}});
    struct Case {
        const char* name;
        Placement placement;
        std::vector<Sibling> among;
        std::optional<QString> above; // the key must be greater than this
        std::optional<QString> below; // and less than this
    };
    // The mover m holds a2, between a and b, but never serves as a bound. "Before b" therefore
    // takes a as its lower neighbour, and both that case and "after a" expect a key between a1 and
    // a3.
    const Case cases[] = {
        {"before the first", Placement::before("a"), row, std::nullopt, QStringLiteral("a1")},
        {"before a later one", Placement::before("b"), row, QStringLiteral("a1"), QStringLiteral("a3")},
        {"after one, the mover skipped", Placement::after("a"), row, QStringLiteral("a1"), QStringLiteral("a3")},
        {"after the last, no upper bound", Placement::after("c"), row, QStringLiteral("a5"), std::nullopt},
        {"top", Placement::top(), row, std::nullopt, QStringLiteral("a1")},
        {"bottom", Placement::bottom(), row, QStringLiteral("a5"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = OrderEdits::position(c.placement, QStringLiteral("m"), c.among);
        if (c.above) {
            EXPECT_GT(key, *c.above);
        }
        if (c.below) {
            EXPECT_LT(key, *c.below);
        }
    }
    // Without the mover no sibling is left, so its old key c7 has no influence and the result is
    // the same first key, a0, as for an empty list.
    EXPECT_EQ(OrderEdits::position(Placement::top(), QStringLiteral("m"), siblings({{"m", "c7"}})),
              QStringLiteral("a0"));
    EXPECT_EQ(OrderEdits::position(Placement::bottom(), QStringLiteral("m"), {}), QStringLiteral("a0"));
}

TEST(OrderEditsKeys, AMissingTargetOrTheMoverAsItsOwnTargetIsNotFound)
{
    const auto row = siblings({{"a", "a1"}, {"m", "a2"}});
    // The mover is left out of the siblings before the target is looked up, so naming m as its own
    // target fails just like the unknown id x.
    for (const Placement& p : {Placement::before("m"), Placement::after("m"), Placement::after("x")}) {
        SCOPED_TRACE(p.id.toStdString());
        try {
            OrderEdits::position(p, QStringLiteral("m"), row);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e, EngineError::notFound(p.id));
        }
        // Reordering refuses the same targets by throwing, so a caller gets no repairs to write
        // for a move that cannot be made.
        EXPECT_THROW(OrderEdits::reorderPositions(QStringLiteral("m"), p, row), EngineError);
    }
}

TEST(OrderEditsKeys, CollidingNeighboursGiveTheKeyAfterTheLowerOne)
{
    // No key fits between a1 and a1, so the upper bound is given up and the key after a1 is a2.
    // With a3 and a1 it is a4, which is not below the upper neighbour; reorderPositions has its
    // repairs for such neighbours.
    EXPECT_EQ(OrderEdits::positionBetween(QStringLiteral("a1"), QStringLiteral("a1")), QStringLiteral("a2"));
    EXPECT_EQ(OrderEdits::positionBetween(QStringLiteral("a3"), QStringLiteral("a1")), QStringLiteral("a4"));
    EXPECT_EQ(OrderEdits::position(Placement::after("a"), QStringLiteral("m"), siblings({{"a", "a1"}, {"b", "a1"}})),
              QStringLiteral("a2"));
    // A malformed neighbour is not handled like a collision: the bare "a" throws.
    EXPECT_THROW(OrderEdits::positionBetween(QStringLiteral("a"), QStringLiteral("a1")), FractionalIndex::InvalidKey);
}

TEST(OrderEditsKeys, ReorderingRepairsCollidingKeysFromLeftToRight)
{
    struct Case {
        const char* name;
        std::vector<Sibling> among;
        Placement placement;
        QStringList repairedIDs;
        QString movedAfter; // the id the mover must land after, by key
    };
    // In the first case s1 and s2 collide at a1, so s2 and then s3 get greater keys while s1 keeps
    // its own. In the second, s2 and s3 collide at a3; s3 and the out-of-order s4 are lifted above
    // a3 but stay below a5, so s5 needs no repair. In the third, the neighbours a1 and a3 leave
    // room, so the later pair at a3 is left alone.
    const Case cases[] = {
        {"all equal, after the first", siblings({{"s1", "a1"}, {"s2", "a1"}, {"s3", "a1"}, {"m", "a1"}}),
         Placement::after("s1"), {"s2", "s3"}, "s1"},
        {"a collision in the middle, keys before it kept",
         siblings({{"s1", "a1"}, {"s2", "a3"}, {"s3", "a3"}, {"s4", "a2"}, {"s5", "a5"}}), Placement::before("s3"),
         {"s3", "s4"}, "s2"},
        {"no collision at the target: nothing repaired",
         siblings({{"s1", "a1"}, {"s2", "a3"}, {"s3", "a3"}}), Placement::after("s1"), {}, "s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrderEdits::Reordering r = OrderEdits::reorderPositions(QStringLiteral("m"), c.placement, c.among);
        QStringList repairedIDs;
        std::map<QString, QString> keys;
        // Starts from the old keys and then lays the repairs over them, which gives the keys the
        // list would hold once the repairs are written.
        for (const auto& [id, key] : c.among)
            keys[id] = key;
        for (const auto& [id, key] : r.repairs) {
            repairedIDs.append(id);
            // A repair must really change its key; one that repeated the old key would cost a
            // needless write.
            EXPECT_NE(keys[id], key);
            keys[id] = key;
        }
        EXPECT_EQ(repairedIDs, c.repairedIDs);
        QStringList order;
        for (const auto& [id, key] : c.among) {
            if (id != QStringLiteral("m"))
                order.append(keys[id]);
        }
        // Checked only where repairs were made, because the last case keeps its two equal keys a3.
        if (!c.repairedIDs.isEmpty()) {
            EXPECT_TRUE(strictlyAscending(order)) << order.join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_GT(r.key, keys[c.movedAfter]);
        // Just after its target: below the sibling that follows the target.
        const auto next = std::find_if(c.among.begin(), c.among.end(), [&](const Sibling& s) {
            return s.first != QStringLiteral("m") && keys[s.first] > keys[c.movedAfter];
        });
        if (next != c.among.end() && !c.repairedIDs.isEmpty()) {
            EXPECT_LT(r.key, keys[next->first]);
        }
    }
}

class OrderEditsTest : public testing::LocalEditFixture {
protected:
    void SetUp() override
    {
        LocalEditFixture::SetUp();
        put(makeList(QStringLiteral("l1")));
    }

    // Pairs each id with its key in the order the store returns them, so one comparison notices a
    // changed key as well as a changed sequence.
    QStringList positions(const QString& listID)
    {
        QStringList keys;
        for (const TaskRecord& t : store->tasks(listID))
            keys.append(t.id + QStringLiteral("=") + t.position);
        return keys;
    }

    std::optional<ListPreferenceRecord> preference() { return store->preference(QStringLiteral("l1")); }

    // This shorter form hides the inherited function of the same name, so the call inside has to
    // name the base class.
    void putPreference(const QString& sort, const QStringList& order)
    {
        LocalEditFixture::putPreference(QStringLiteral("l1"), sort, order);
    }

    // Limits the failure to one to-do, so that the repairs of its siblings still go through.
    void failUpdatesOf(const QString& taskID)
    {
        testing::failUpdates(*store, QStringLiteral("tasks"), QStringLiteral("refused"), taskID);
    }
};

TEST_F(OrderEditsTest, AMoveWritesEachRepairOnItsOwnSoAnInterruptedMoveLeavesAscendingKeys)
{
    putTask(QStringLiteral("s1"), QStringLiteral("l1"), QStringLiteral("a1"));
    putTask(QStringLiteral("s2"), QStringLiteral("l1"), QStringLiteral("a1"));
    putTask(QStringLiteral("s3"), QStringLiteral("l1"), QStringLiteral("a1"), false, true); // completed ones count
    putTask(QStringLiteral("m"), QStringLiteral("l1"), QStringLiteral("a9"));
    // s2 and s3 collide with s1 at a1, so the move first writes a new key for each of them and
    // only then the one for m. Refusing m alone stops the move after its repairs.
    failUpdatesOf(QStringLiteral("m"));

    EXPECT_ANY_THROW(order().reorderTask(QStringLiteral("m"), Placement::after("s1")));

    const std::vector<TaskRecord> afterFailure = store->tasks(QStringLiteral("l1"));
    QStringList siblingKeys;
    for (const TaskRecord& t : afterFailure) {
        if (t.id != QStringLiteral("m"))
            siblingKeys.append(t.position);
    }
    // The repairs are committed although the move failed, so the siblings already stand in strict
    // order and s2 is queued. m keeps a9 and has no queue entry, because its row and its entry
    // roll back together.
    EXPECT_TRUE(strictlyAscending(siblingKeys)) << siblingKeys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(store->fetch<TaskRecord>(QStringLiteral("m"))->position, QStringLiteral("a9"));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("s2"))->kind, QStringLiteral("update"));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("m")), std::nullopt);

    // Repeating the move completes it.
    testing::allowUpdates(*store, QStringLiteral("tasks"));
    // The keys no longer collide, so this second attempt finds room between s1 and s2 and has only
    // m left to place.
    order().reorderTask(QStringLiteral("m"), Placement::after("s1"));
    const std::vector<TaskRecord> done = store->tasks(QStringLiteral("l1"));
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[0].id, QStringLiteral("s1"));
    EXPECT_EQ(done[1].id, QStringLiteral("m"));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("m"))->kind, QStringLiteral("update"));
    // The base keeps the value from before the edit as JSON text, hence the quotes inside the
    // string.
    EXPECT_EQ(baseField(EntityType::task, QStringLiteral("m"), QStringLiteral("position")), QStringLiteral("\"a9\""));
}

TEST_F(OrderEditsTest, TheMovedToDoIsWrittenEvenWhenItsKeyStaysTheSame)
{
    putTask(QStringLiteral("m"), QStringLiteral("l1"), QStringLiteral("a0"));

    // With no siblings the top is a0, the key m already has. The write is made and queued all the
    // same.
    order().reorderTask(QStringLiteral("m"), Placement::top());

    EXPECT_EQ(store->fetch<TaskRecord>(QStringLiteral("m"))->position, QStringLiteral("a0"));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("m")), (QueueRow{"update", 1, 1}));
    EXPECT_EQ(failure([&] { order().reorderTask(QStringLiteral("gone"), Placement::top()); }),
              EngineError::notFound(QStringLiteral("gone")));
}

TEST_F(OrderEditsTest, APrivateMoveRewritesTheWholeOrderFromTheDisplayAndNeverTouchesKeys)
{
    putTask(QStringLiteral("a"), QStringLiteral("l1"), QStringLiteral("a1"));
    putTask(QStringLiteral("b"), QStringLiteral("l1"), QStringLiteral("a2"));
    putTask(QStringLiteral("c"), QStringLiteral("l1"), QStringLiteral("a3"));
    // "deleted" has no to-do behind it, so the list is shown as c, a, b. Moving c after b gives a,
    // b, c, and the stale id drops out because the order is rebuilt from what is shown.
    putPreference(QStringLiteral("manual"), {"c", "deleted", "a", "b"});
    const QStringList keysBefore = positions(QStringLiteral("l1"));

    order().reorderTaskPrivately(QStringLiteral("c"), Placement::after("b"));

    EXPECT_EQ(preference()->manualOrder, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(positions(QStringLiteral("l1")), keysBefore);
    EXPECT_EQ(queued(EntityType::listPreference, QStringLiteral("pref")), (QueueRow{"update", 1, 1}));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("c")), std::nullopt);

    EXPECT_EQ(failure([&] { order().reorderTaskPrivately(QStringLiteral("a"), Placement::before("gone")); }),
              EngineError::notFound(QStringLiteral("gone")));
    // The unknown target is noticed before anything is written, so the order of the earlier move
    // still stands.
    EXPECT_EQ(preference()->manualOrder, (QStringList{"a", "b", "c"}));
}

TEST_F(OrderEditsTest, APrivateMoveInAListSortedOtherwiseSwitchesItToManualWithTheShownOrder)
{
    // The ids run against the keys, so an order taken from the ids would show. By key the list
    // reads z, y, x, and moving x to the top gives x, z, y.
    putTask(QStringLiteral("z"), QStringLiteral("l1"), QStringLiteral("a1"));
    putTask(QStringLiteral("y"), QStringLiteral("l1"), QStringLiteral("a2"));
    putTask(QStringLiteral("x"), QStringLiteral("l1"), QStringLiteral("a3"));

    // No preference yet: the first one is created and queued.
    order().reorderTaskPrivately(QStringLiteral("x"), Placement::top());

    const std::optional<ListPreferenceRecord> created = preference();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->sort, QStringLiteral("manual"));
    EXPECT_EQ(created->manualOrder, (QStringList{"x", "z", "y"}));
    EXPECT_EQ(created->userID, kMe);
    EXPECT_EQ(queued(EntityType::listPreference, created->id), (QueueRow{"create", 1, 1}));
}

TEST_F(OrderEditsTest, ChoosingASortKeepsOrSeedsTheManualOrder)
{
    putTask(QStringLiteral("a"), QStringLiteral("l1"), QStringLiteral("a1"));
    putTask(QStringLiteral("b"), QStringLiteral("l1"), QStringLiteral("a2"));
    struct Case {
        const char* name;
        std::optional<QStringList> stored; // the preference's order; none: no preference
        QString sort;
        QStringList expected;
    };
    // Only "manual" fills a missing or empty order, here with a, b as the keys a1 and a2 show
    // them. Another sort leaves a stored order untouched, and without a preference it creates one
    // whose order is empty.
    const Case cases[] = {
        {"manual keeps a non-empty order", QStringList{"b", "a"}, QStringLiteral("manual"), {"b", "a"}},
        {"manual seeds an empty order from the display", QStringList{}, QStringLiteral("manual"), {"a", "b"}},
        {"manual seeds without a preference", std::nullopt, QStringLiteral("manual"), {"a", "b"}},
        {"another sort keeps the order for later", QStringList{"b", "a"}, QStringLiteral("title"), {"b", "a"}},
        {"another sort without a preference", std::nullopt, QStringLiteral("due"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the two to-dos but not the preference, which has to go so that "no
        // preference" holds for the cases that need it.
        testing::clearTables(*store, {"list_preferences"});
        // The stored sort is "position", which no case chooses, so each expected sort must come
        // from the call under test.
        if (c.stored)
            putPreference(QStringLiteral("position"), *c.stored);

        order().setSort(QStringLiteral("l1"), c.sort);

        EXPECT_EQ(preference()->sort, c.sort);
        EXPECT_EQ(preference()->manualOrder, c.expected);
    }
}

TEST_F(OrderEditsTest, OnlyTodayAndTomorrowCanBeOrderedByHand)
{
    // Taken from the test's own clock, so that the to-dos fall due on the day the engine regards
    // as today.
    const QString today = Store::localDate(clock.now(), 0);
    putTask(QStringLiteral("d1"), QStringLiteral("l1"), QStringLiteral("a1"));
    putTask(QStringLiteral("d2"), QStringLiteral("l1"), QStringLiteral("a5"));
    putTask(QStringLiteral("m"), QStringLiteral("l1"), QStringLiteral("a9"));
    for (const char* id : {"d1", "d2", "m"})
        testing::setColumn(*store, QStringLiteral("tasks"), QString::fromLatin1(id), QStringLiteral("due_date"), today);
    put(testing::makeMembership(QStringLiteral("mine"), kMe, QStringLiteral("l1")));

    for (const SmartList other : {SmartList::Starred, SmartList::All, SmartList::Completed}) {
        const auto error = failure([&] { order().reorderInSmartList(QStringLiteral("m"), other, Placement::top()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), EngineError::Kind::Invalid);
    }
    // The refused moves queued nothing, and neither did the seeding, so the entry found at the end
    // comes from the move that follows.
    EXPECT_EQ(pendingCount(), 0);

    // Unlike a private move, this one changes the shared key: m leaves a9 for a key between the a1
    // of d1 and the a5 of d2.
    order().reorderInSmartList(QStringLiteral("m"), SmartList::Today, Placement::after("d1"));
    const QString moved = store->fetch<TaskRecord>(QStringLiteral("m"))->position;
    EXPECT_GT(moved, QStringLiteral("a1"));
    EXPECT_LT(moved, QStringLiteral("a5"));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("m"))->kind, QStringLiteral("update"));
}

} // namespace
} // namespace tf

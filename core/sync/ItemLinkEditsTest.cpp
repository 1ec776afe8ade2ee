/*
 * Checks linking and unlinking: which requests are refused and in what order, and what the store
 * and its queue hold afterwards. Snapshots taken before and after show that a refusal or a
 * repeated link writes nothing. Links put straight into the store stand for ones already pushed,
 * while links made through the engine are still waiting to be sent.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/UUIDv7.h"
#include "testing/sync/EngineEditFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;
using testing::makeMembership;
using testing::qs;

// The user sees l1 and l2; l3 is stored (a list the user was taken off) but
// not among the user's lists.
class ItemLinkEditsTest : public testing::EngineEditFixture {
protected:
    void SetUp() override
    {
        EngineEditFixture::SetUp();
        for (const char* list : {"l1", "l2", "l3"})
            put(makeList(qs(list)));
        put(makeMembership(qs("m1"), kMe, qs("l1")));
        put(makeMembership(qs("m2"), kMe, qs("l2")));
        // Gives pairs for a link inside a seen list (a, b), across two seen lists (a, c), into an
        // unseen list (a, d) and inside one (d, e).
        for (const auto& [task, list] : {std::pair{"a", "l1"}, std::pair{"b", "l1"}, std::pair{"c", "l2"},
                                         std::pair{"d", "l3"}, std::pair{"e", "l3"}})
            putTask(qs(task), qs(list), qs("a0"));
    }

    // Stores another user's link without queueing it, so nothing of it waits to be sent. Both list
    // fields get the same list, so it suits two items of one list.
    void putLink(const QString& id, const QString& from, const QString& to, const QString& list)
    {
        put(ItemLinkRecord(id, 5, from, to, list, list, testing::kBob));
    }
};

TEST_F(ItemLinkEditsTest, RefusalsAndTheLimitWriteNothing)
{
    struct Case {
        const char* name;
        QString from;
        QString to;
        EngineError error;
    };
    // The errors show the order of the checks: equal ids are refused before either item is looked
    // up, so zz to zz is invalid and not notFound, and the first item is looked up before the
    // second.
    const Case cases[] = {
        {"to itself", qs("a"), qs("a"), EngineError::invalid(qs("An item can't be linked to itself"))},
        {"to itself, an unknown id", qs("zz"), qs("zz"), EngineError::invalid(qs("An item can't be linked to itself"))},
        {"into a stored list the user cannot see", qs("a"), qs("d"),
         EngineError::invalid(qs("You can only link to items in lists you can see"))},
        {"from an unknown item", qs("zz"), qs("a"), EngineError::notFound(qs("zz"))},
        {"to an unknown item", qs("a"), qs("zy"), EngineError::notFound(qs("zy"))},
        {"both unknown, the first named", qs("zz"), qs("zy"), EngineError::notFound(qs("zz"))},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure([&] { engine->itemLinks().linkItems(c.from, c.to); }), c.error);
        EXPECT_EQ(everything(), before);
    }

    // The limit counts the links made from the first item only.
    putMany<ItemLinkRecord>(static_cast<int>(engine->limits().itemLinksPerTask), [](int i) {
        // The far ends name no stored items: the limit needs only enough rows that start at a.
        // They are put in directly, not through linkItems.
        return ItemLinkRecord(QStringLiteral("full%1").arg(i), 5, qs("a"), QStringLiteral("gone-%1").arg(i), qs("l1"),
                              qs("l1"), kMe);
    });
    const QString full = everything();
    EXPECT_EQ(failure([&] { engine->itemLinks().linkItems(qs("a"), qs("c")); }),
              EngineError::invalid(qs("This to-do is full (at most 200).")));
    EXPECT_EQ(everything(), full);
    EXPECT_TRUE(engine->itemLinks().linkItems(qs("c"), qs("a")));
}

TEST_F(ItemLinkEditsTest, ALinkCarriesBothListsAndIsMadeOnceWhicheverWayItRuns)
{
    // Moves the clock off its starting value, so the time in the new id can match only if it was
    // read after the move.
    clock.advance(std::chrono::hours(24));
    const std::optional<ItemLinkRecord> across = engine->itemLinks().linkItems(qs("a"), qs("c"));
    ASSERT_TRUE(across);
    EXPECT_EQ(*across, ItemLinkRecord(across->id, 0, qs("a"), qs("c"), qs("l1"), qs("l2"), kMe));
    // A version 7 UUID carries its creation time in milliseconds, so the time can be read back out
    // of the id.
    EXPECT_EQ(UUIDv7::dateOf(across->id), clock.now());
    EXPECT_EQ(store->fetch<ItemLinkRecord>(across->id), across);
    EXPECT_EQ(queued(EntityType::itemLink, across->id)->kind, qs("create"));
    EXPECT_EQ(queued(EntityType::itemLink, across->id)->generation, 1);

    putLink(qs("ba"), qs("b"), qs("a"), qs("l1"));
    const QString linked = everything();
    // The stored link runs from b to a, yet asking for a to b finds it too.
    EXPECT_EQ(engine->itemLinks().linkItems(qs("a"), qs("b")), std::nullopt);
    EXPECT_EQ(engine->itemLinks().linkItems(qs("b"), qs("a")), std::nullopt);
    // The reverse of the link made above, which is still unsent: a waiting link counts as much as
    // a pushed one.
    EXPECT_EQ(engine->itemLinks().linkItems(qs("c"), qs("a")), std::nullopt);
    EXPECT_EQ(engine->itemLinks().linkItems(qs("a"), qs("c")), std::nullopt);
    EXPECT_EQ(everything(), linked);

    // Items of one list need no look at the user's lists, even a list the
    // user no longer sees.
    const std::optional<ItemLinkRecord> hidden = engine->itemLinks().linkItems(qs("d"), qs("e"));
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->listID, qs("l3"));
    EXPECT_EQ(hidden->otherListID, qs("l3"));
}

TEST_F(ItemLinkEditsTest, UnlinkingALinkNeverSentLeavesNoTraceAndAPushedOneQueuesItsDelete)
{
    const ItemLinkRecord fresh = *engine->itemLinks().linkItems(qs("a"), qs("b"));
    // The waiting create and this delete cancel out, so the queue ends empty and no base is kept.
    engine->itemLinks().unlink(fresh.id);
    EXPECT_FALSE(store->fetch<ItemLinkRecord>(fresh.id));
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_FALSE(store->base(EntityType::itemLink, fresh.id));

    putLink(qs("pushed"), qs("a"), qs("b"), qs("l1"));
    engine->itemLinks().unlink(qs("pushed"));
    EXPECT_FALSE(store->fetch<ItemLinkRecord>(qs("pushed")));
    EXPECT_EQ(queued(EntityType::itemLink, qs("pushed"))->kind, qs("delete"));
    // The row is gone from its table, but the base still holds its fields as JSON, hence the
    // quotes around b.
    EXPECT_EQ(baseField(EntityType::itemLink, qs("pushed"), qs("other_task_id")), qs("\"b\""));

    const QString before = everything();
    // With the row gone a second unlink fails, and it must not disturb the delete already queued.
    EXPECT_EQ(failure([&] { engine->itemLinks().unlink(qs("pushed")); }), EngineError::notFound(qs("pushed")));
    EXPECT_EQ(everything(), before);
}

} // namespace
} // namespace tf

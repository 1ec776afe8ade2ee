/*
 * Runs a table of short scenarios against WarmActivityFeed, each with its own store and feed. A
 * scenario mixes commits, keeps and drops, and the loop at the end compares what fresh() returns
 * with the title the case names.
 */
#include "app/window/WarmActivityFeed.h"

#include "core/store/Store.h"
#include "testing/store/PutRecord.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tf::testing {
namespace {

using app::WarmActivityFeed;

// All fields but the title are fixed, the time included, so two calls with the same title give
// items that compare equal.
std::vector<ActivityItem> itemsTitled(const char* title)
{
    return {ActivityItem(ActivityItem::Kind::created, QStringLiteral("u-bob"),
        QDateTime(QDate(2024, 3, 4), QTime(12, 0), QTimeZone::utc()), QStringLiteral("t-1"), QStringLiteral("l-1"),
        QString::fromLatin1(title), std::nullopt)};
}

void commit(Store& store, const char* listID)
{
    putRecord(store, makeList(QString::fromLatin1(listID)));
}

// A kept read may open the feed only while no commit has landed since it
// began: anything else would show a state the store no longer has.
TEST(WarmActivityFeed, KeepsAReadOnlyWhileNoCommitFollowsItsStart)
{
    struct Case {
        const char* name;
        std::function<void(Store&, WarmActivityFeed&)> steps;
        // Null means that fresh() must return nothing.
        const char* shown;
    };
    const std::vector<Case> cases{
        {"nothing read yet", [](Store&, WarmActivityFeed&) {}, nullptr},
        {"read of the state as it is",
            [](Store&, WarmActivityFeed& warm) { warm.keep(warm.stamp(), itemsTitled("A")); }, "A"},
        {"a commit while the read ran",
            [](Store& store, WarmActivityFeed& warm) {
                // The stamp is taken before the commit, as a real read would do it: the read
                // carries 0 while the count has moved to 1, so it is stale on arrival.
                const WarmActivityFeed::Stamp began = warm.stamp();
                commit(store, "l-2");
                warm.keep(began, itemsTitled("A"));
            },
            nullptr},
        {"a commit after the read was kept",
            [](Store& store, WarmActivityFeed& warm) {
                warm.keep(warm.stamp(), itemsTitled("A"));
                commit(store, "l-2");
            },
            nullptr},
        {"a newer read after the commit",
            [](Store& store, WarmActivityFeed& warm) {
                warm.keep(warm.stamp(), itemsTitled("A"));
                commit(store, "l-2");
                warm.keep(warm.stamp(), itemsTitled("B"));
            },
            "B"},
        {"an older answer arriving after a newer one",
            [](Store& store, WarmActivityFeed& warm) {
                // The late answer carries 0 and the kept one 1, so the second keep is refused and
                // B stays.
                const WarmActivityFeed::Stamp older = warm.stamp();
                commit(store, "l-2");
                warm.keep(warm.stamp(), itemsTitled("B"));
                warm.keep(older, itemsTitled("A"));
            },
            "B"},
        {"a failed read after a good one",
            [](Store&, WarmActivityFeed& warm) {
                warm.keep(warm.stamp(), itemsTitled("A"));
                warm.drop();
            },
            nullptr},
        {"a write rolled back",
            [](Store& store, WarmActivityFeed& warm) {
                warm.keep(warm.stamp(), itemsTitled("A"));
                // The exception leaves write() after a row was inserted. The rollback must not
                // count as a commit, or the kept read would be lost although the store is
                // unchanged.
                EXPECT_THROW(store.write([&](sql::Handle& h) {
                    RowCoding::insert(h, makeList(QStringLiteral("l-3")));
                    throw std::runtime_error("refused");
                }),
                    std::runtime_error);
            },
            "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(std::nullopt);
        // Committed before the feed observes the store, so the feed's count still starts at 0.
        commit(store, "l-1");
        WarmActivityFeed warm(store);
        c.steps(store, warm);
        const std::vector<ActivityItem>* fresh = warm.fresh();
        if (!c.shown) {
            EXPECT_EQ(fresh, nullptr);
            continue;
        }
        // Stops the test here on null, since the next line dereferences the pointer.
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(*fresh, itemsTitled(c.shown));
    }
}

} // namespace
} // namespace tf::testing

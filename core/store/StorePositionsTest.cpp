// The keys and counts a new to-do or list is placed by.

#include "core/store/NewTaskPositions.h"
#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace tf::testing {
namespace {

using sql::Handle;

class StorePositionsTest : public SignedInStoreFixture {};

TEST_F(StorePositionsTest, TaskKeysCountCompletedToDosAndTheOpenOrderLeavesThemOut)
{
    putTask(qs("done"), qs("L"), qs("a0"), false, true);
    putTask(qs("b"), qs("L"), qs("a5"));
    putTask(qs("a"), qs("L"), qs("a5"), true);
    putTask(qs("last-done"), qs("L"), qs("a9"), false, true);
    putTask(qs("elsewhere"), qs("M"), qs("Z0"));

    store->read([&](Handle& h) {
        EXPECT_EQ(Store::firstTaskPosition(qs("L"), h), qs("a0"));
        EXPECT_EQ(Store::lastTaskPosition(qs("L"), h), qs("a9"));
        EXPECT_EQ(Store::firstTaskPosition(qs("empty"), h), std::nullopt);
        EXPECT_EQ(Store::lastTaskPosition(qs("empty"), h), std::nullopt);
        // By key, then id: "a" before "b" on the same key.
        EXPECT_EQ(Store::openTaskOrder(qs("L"), h),
                  (std::vector<StarPlacement::Item>{{qs("a"), qs("a5"), true}, {qs("b"), qs("a5"), false}}));
        EXPECT_EQ(Store::taskCount(qs("L"), h), 4);
        EXPECT_EQ(Store::taskCount(qs("empty"), h), 0);
    });
}

// A star change and new to-dos at the top, placed by the head of the open
// order, land where the whole order would put them, for every to-do of every
// list and either star, also when the starred run is longer than the head's
// first read.
TEST_F(StorePositionsTest, AStarChangeAndNewToDosAtTheTopReadOnlyTheHeadAndLandAsTheWholeOrderWouldPut)
{
    struct Case {
        const char* name;
        // One to-do a letter, in key order: s starred, p plain, d completed.
        std::string marks;
    };
    const Case cases[] = {
        {"one plain", "p"},
        {"one starred", "s"},
        {"starred run then plain", "sssppp"},
        {"starred below a plain one", "spsps"},
        {"completed among them", "dsdpdsp"},
        {"no starred", "pppp"},
        {"all starred", "ssss"},
        {"a starred run past the first read", std::string(40, 's') + "pp" + std::string(3, 's')},
        {"a starred run past two reads", std::string(140, 's') + "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = QString::fromLatin1(c.name);
        QStringList ids;
        for (std::size_t i = 0; i < c.marks.size(); ++i) {
            const QString id = list + QStringLiteral("-%1").arg(i, 3, 10, QLatin1Char('0'));
            // Each pair shares a key: the order then goes by id.
            const QString key = QStringLiteral("a0%1V").arg((i / 2) * 2 + 10, 3, 10, QLatin1Char('0'));
            putTask(id, list, key, c.marks[i] == 's', c.marks[i] == 'd');
            if (c.marks[i] != 'd')
                ids << id;
        }
        store->read([&](Handle& h) {
            const std::vector<StarPlacement::Item> whole = Store::openTaskOrder(list, h);
            for (const QString& id : ids) {
                const std::vector<StarPlacement::Item> head = Store::openTaskOrderHead(list, id, h);
                const auto plain = std::find_if(whole.begin(), whole.end(),
                    [&](const StarPlacement::Item& item) { return !item.starred && item.id != id; });
                EXPECT_EQ(head, std::vector(whole.begin(), plain == whole.end() ? plain : plain + 1)) << qPrintable(id);
                for (const bool starred : {true, false})
                    EXPECT_EQ(StarPlacement::position(id, starred, head), StarPlacement::position(id, starred, whole))
                        << qPrintable(id) << (starred ? " starred" : " unstarred");
            }
            // New to-dos at the top, each placed as if the ones before it
            // were read back: the whole order takes each one in as well.
            std::vector<StarPlacement::Item> order = whole;
            std::optional<QString> first = Store::firstTaskPosition(list, h);
            NewTaskPositions added(list, true, h);
            int n = 0;
            for (const bool starred : {false, true, false, false, true, false}) {
                const QString key = added.next(starred);
                EXPECT_EQ(key, StarPlacement::newAtTop(starred, order, first)) << "new to-do " << n;
                const StarPlacement::Item item{list + QStringLiteral("-new%1").arg(n++), key, starred};
                added.take(item.id, item.position, starred);
                order.insert(std::lower_bound(order.begin(), order.end(), item,
                                              [](const auto& a, const auto& b) {
                                                  return std::tie(a.position, a.id) < std::tie(b.position, b.id);
                                              }),
                             item);
                first = std::min(first.value_or(key), key);
            }
        });
    }
}

TEST_F(StorePositionsTest, AFoldersLastListKeyAndTheUsersAcceptedListsCountOnlyTheirOwn)
{
    ListRecord first = makeList(qs("f1"), 5, qs("SF"));
    first.position = qs("a3");
    put(first);
    ListRecord other = makeList(qs("g1"), 5, qs("SG"));
    other.position = qs("b9");
    put(other);
    put(makeMembership(qs("m1"), kMe, qs("f1")));
    MembershipRecord invited = makeMembership(qs("m2"), kMe, qs("g1"));
    invited.status = qs("invited");
    put(invited);
    put(makeMembership(qs("m3"), kBob, qs("g1")));

    store->read([&](Handle& h) {
        EXPECT_EQ(Store::lastListPosition(qs("SF"), h), qs("a3"));
        EXPECT_EQ(Store::lastListPosition(qs("none"), h), std::nullopt);
        EXPECT_EQ(Store::acceptedListCount(kMe, h), 1);
        EXPECT_EQ(Store::acceptedListCount(kBob, h), 1);
    });
}

} // namespace
} // namespace tf::testing

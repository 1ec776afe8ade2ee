/*
 * Checks the grouping against a store filled by the sync fixture: lists come out by membership
 * position, and tasks of a list without a membership are left out.
 */
#include "core/media/GroupedByList.h"

#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;
using testing::makeList;
using testing::makeMembership;
using testing::makeTask;

class GroupedByListTest : public testing::SyncEngineFixture {};

TEST_F(GroupedByListTest, ToDosUnderTheListsTheUserReachesInSidebarOrder)
{
    for (const char* id : {"first", "second", "hidden"})
        put(makeList(QString::fromLatin1(id)));
    // The positions run against the names: "second" gets a1 and "first" gets a2, so "second" must
    // lead. "hidden" gets no membership, which puts it out of reach.
    MembershipRecord second = makeMembership("m2", kMe, "second");
    second.sidebarPosition = QStringLiteral("a1");
    MembershipRecord first = makeMembership("m1", kMe, "first");
    first.sidebarPosition = QStringLiteral("a2");
    put(second);
    put(first);

    // t1 and t4 share a list but stand apart, so their group shows whether the given order
    // survives.
    const std::vector<TaskRecord> tasks = {makeTask("t1", "first"), makeTask("t2", "hidden"),
                                           makeTask("t3", "second"), makeTask("t4", "first")};
    const std::vector<media::ListGroup> groups = media::groupedByList(*store, tasks);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].list.id, QStringLiteral("second"));
    EXPECT_EQ(groups[0].tasks, (std::vector<TaskRecord>{tasks[2]}));
    EXPECT_EQ(groups[1].list.id, QStringLiteral("first"));
    EXPECT_EQ(groups[1].tasks, (std::vector<TaskRecord>{tasks[0], tasks[3]})) << "in the order given";
    EXPECT_TRUE(media::groupedByList(*store, {}).empty());
}

} // namespace
} // namespace tf

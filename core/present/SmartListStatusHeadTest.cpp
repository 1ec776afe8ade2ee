// A smart list's first screenful by agent status where its agents hold
// more open to-dos than are read whole: the rows its whole shows first,
// whatever the agents made on them, and when, and on which to-dos.

#include "core/present/GroupingStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/RowCoding.h"
#include "core/store/SmartListReads.h"
#include "core/store/Store.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tf::testing::smart_list_status_head {
namespace {

const QString kHelper = QStringLiteral("ag-helper");
// Bob's agent: in every member's Agents list, not in the user's own.
const QString kScout = QStringLiteral("ag-scout");
const QDateTime kNow = QDateTime::fromString(kToday + QStringLiteral("T12:00:00Z"), Qt::ISODate);

// What a to-do's assignee did on it, and when.
enum class Work {
    // The helper's, untouched.
    queued,
    // Claimed a minute ago.
    claimed,
    // Claimed two days ago: quiet.
    claimedLongAgo,
    // The helper commented a minute ago, or before it was assigned.
    commented,
    commentedBefore,
    // Someone else commented.
    othersComment,
    // The helper added a link, or a subtask two days ago.
    linked,
    subtaskLongAgo,
    // Bob's agent's, commented on.
    scouts,
    person,
    nobody,
};

struct Case {
    const char* what;
    int count;
    std::function<Work(int)> work;
    std::int64_t rows;
    // Whether a head is read, of the lists the helper holds many of.
    bool head;
    // How many comments the helper made on its first done to-do.
    int doneComments = 1;
    // The lists with a head however many of the helper's they hold.
    std::vector<SmartList> headsToo = {};
    // Every so many of the to-dos lie in a list the user left, where one is.
    int leftEvery = 0;
};

class SmartListStatusHeadTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    SmartListStatusHeadTest()
    {
        store.setMeta(QStringLiteral("user_id"), kMe);
        store.write([](sql::Handle& h) {
            for (const char* id : {"l-1", "l-2"}) {
                const QString list = QString::fromLatin1(id);
                RowCoding::insert(h, makeList(list));
                RowCoding::insert(h, makeMembership(QStringLiteral("m-") + list, kMe, list));
            }
            RowCoding::insert(h, makeList(QStringLiteral("l-left")));
            for (const auto& [id, owner] : {std::pair{kHelper, kMe}, std::pair{kScout, kBob}}) {
                UserRecord agent = makeUser(id);
                agent.kind = QStringLiteral("agent");
                agent.ownerID = owner;
                RowCoding::insert(h, agent);
            }
            RowCoding::insert(h, makeUser(kBob));
        });
    }

    void comment(sql::Handle& h, const QString& task, const QString& by, const QDateTime& at)
    {
        CommentRecord c = makeComment(UUIDv7::generate(at), task, QStringLiteral("l-1"));
        c.authorID = by;
        RowCoding::insert(h, c);
    }

    // Every other to-do due today, every fifth starred, in two lists of
    // repeated positions; every ninth done, the helper's done ones
    // commented on.
    void fill(const Case& c)
    {
        store.write([&](sql::Handle& h) {
            int comments = c.doneComments;
            for (int i = 0; i < c.count; ++i) {
                const Work work = c.work(i);
                const bool left = c.leftEvery > 0 && i % c.leftEvery == 0;
                TaskRecord t = makeTask(QStringLiteral("t%1").arg(c.count - i, 5, 10, QLatin1Char('0')),
                    left ? QStringLiteral("l-left") : i % 3 ? QStringLiteral("l-1") : QStringLiteral("l-2"));
                t.position = QStringLiteral("a%1").arg(i / 4, 5, 10, QLatin1Char('0'));
                t.dueDate = i % 2 ? std::optional(kToday) : std::nullopt;
                t.starred = i % 5 == 0;
                t.completed = i % 9 == 4;
                t.assigneeID = work == Work::nobody ? std::nullopt
                    : work == Work::person          ? std::optional(kBob)
                    : work == Work::scouts          ? std::optional(kScout)
                                                    : std::optional(kHelper);
                const bool longAgo = work == Work::claimedLongAgo || work == Work::subtaskLongAgo;
                t.assignedAt = kNow.addSecs(longAgo ? -3 * 86400 : -120).toString(Qt::ISODateWithMs);
                t.agentClaimed = work == Work::claimed || work == Work::claimedLongAgo;
                RowCoding::insert(h, t);
                const QDateTime minuteAgo = kNow.addSecs(-60);
                if (work == Work::commented)
                    comment(h, t.id, kHelper, minuteAgo);
                if (work == Work::commentedBefore)
                    comment(h, t.id, kHelper, kNow.addSecs(-3600));
                if (work == Work::othersComment)
                    comment(h, t.id, kBob, minuteAgo);
                if (work == Work::scouts)
                    comment(h, t.id, kScout, minuteAgo);
                if (work == Work::linked)
                    RowCoding::insert(h, LinkRecord(UUIDv7::generate(minuteAgo), 1, t.id, t.listID,
                        QStringLiteral("https://example.com/"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, QStringLiteral("a0"), kHelper));
                if (work == Work::subtaskLongAgo)
                    RowCoding::insert(h, SubtaskRecord(UUIDv7::generate(kNow.addSecs(-2 * 86400)), 1, t.id, t.listID,
                        QStringLiteral("Step"), false, QStringLiteral("a0"), kHelper));
                if (t.completed && t.assigneeID == kHelper) {
                    for (int k = 0; k < comments; ++k)
                        comment(h, t.id, kHelper, minuteAgo.addMSecs(k));
                    comments = 1;
                }
            }
        });
    }

    std::vector<TaskRecord> whole(const SmartListReads::Shape& shape)
    {
        if (shape.list != SmartList::Agents)
            return store.smartList(shape.list, kToday);
        return store.agentsList(shape.everyonesAgents ? Store::AgentScope::everyone : Store::AgentScope::mine);
    }

    // The first `rows` ids of the to-dos in sections by agent status, each
    // section's id before its own.
    QStringList firstRows(const std::vector<TaskRecord>& tasks, std::int64_t rows)
    {
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(store, tasks, Grouping::status, kToday, kNow);
        QStringList out;
        for (const present::TaskSection& section : *sections) {
            if (rows <= 0)
                break;
            out.append(QLatin1Char('[') + section.id + QLatin1Char(']'));
            for (auto t = section.tasks.begin(); t != section.tasks.end() && rows > 0; ++t, --rows)
                out.append(t->id);
        }
        return out;
    }

    // Each case's head in every smart list that shows agents' to-dos is the
    // whole's first rows in its sections.
    template <class Cases>
    void expectHeads(const Cases& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            store.write([](sql::Handle& h) {
                for (const char* table : {"tasks", "comments", "links", "subtasks"})
                    h.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            });
            fill(c);
            // The Agents list of the user's agent, and of every member's.
            const SmartListReads::Shape shapes[] = {{SmartList::All}, {SmartList::Today}, {SmartList::Agents},
                {SmartList::Agents, false, true}, {SmartList::Starred}};
            for (const SmartListReads::Shape& shape : shapes) {
                SCOPED_TRACE(Store::rawValue(shape.list).toStdString() + (shape.everyonesAgents ? ", everyone's" : ""));
                const std::vector<TaskRecord> tasks = whole(shape);
                std::int64_t helpers = 0;
                for (const TaskRecord& t : tasks)
                    helpers += t.assigneeID == kHelper;
                const std::optional<SmartListReads::Rows> head = store.read([&](sql::Handle& h) {
                    return present::smartListSectionsHead(
                        h, SmartListReads::mineOf(h), shape, Grouping::status, kToday, c.rows, kNow);
                });
                // Starred holds few enough of the helper's to read them whole.
                ASSERT_EQ(head.has_value(),
                    c.head || helpers <= present::statusesUpTo || std::ranges::count(c.headsToo, shape.list) > 0);
                if (head) {
                    EXPECT_EQ(firstRows(head->tasks, c.rows).join(u' ').toStdString(),
                        firstRows(tasks, c.rows).join(u' ').toStdString());
                }
            }
        }
    }
};

// A few of each work among thousands queued, a quarter of them no agent's.
Work mixed(int i)
{
    const Work works[] = {Work::claimed, Work::claimedLongAgo, Work::commented, Work::commentedBefore,
        Work::othersComment, Work::linked, Work::subtaskLongAgo, Work::scouts, Work::person, Work::nobody};
    return i % 13 == 0 ? works[i / 13 % 10] : i % 4 ? Work::queued : Work::nobody;
}

TEST_F(SmartListStatusHeadTest, ManyOfTheAgentsToDosGiveTheWholesFirstRows)
{
    const Case cases[] = {
        {"thousands queued, a few of each work among them", 4000, mixed, 100, true},
        {"a working section longer than the screen", 4000,
            [](int i) { return i % 3 == 1 ? Work::commented : mixed(i); }, 100, true},
        {"most of them quiet: the queued end, the quiet and then those of no agent follow", 2600,
            [](int i) {
                const Work few[] = {Work::queued, Work::commentedBefore, Work::othersComment, Work::scouts,
                    Work::commented, Work::linked};
                return i >= 1300 ? (i % 2 ? Work::person : Work::nobody)
                    : i % 40 < 6 ? few[i % 40]
                    : i % 2      ? Work::claimedLongAgo
                                 : Work::subtaskLongAgo;
            },
            1500, true},
        // A long-lived agent's marks are mostly on done to-dos: told apart
        // without reading them.
        {"thousands made on a done to-do", 4000, mixed, 100, true, 3000},
        {"tens of thousands made on a done to-do", 4000, mixed, 100, true, 12'000},
    };
    expectHeads(cases);
}

// Where the agent worked on more of them than are read with their acts.
TEST_F(SmartListStatusHeadTest, ManyWorkedOnGiveTheWholesFirstRows)
{
    const Case cases[] = {
        // Only the first of those of the day are read with their acts.
        {"more of its open to-dos worked on than are read, each within the day", 3200,
            [](int i) { return i % 4 ? Work::commented : Work::nobody; }, 100, true},
        {"more of them of the day than are read, one in five at work", 4000,
            [](int i) { return i % 4 == 0 ? Work::nobody : i % 5 == 0 ? Work::commented : Work::commentedBefore; },
            100, true},
        {"more of them of the day than are read, too few of them at work", 3200,
            [](int i) { return i % 4 == 0 ? Work::nobody : i % 40 == 1 ? Work::commented : Work::commentedBefore; },
            100, false},
        // Past them, only what came within the day is read with its acts.
        {"thousands claimed long ago, a few of each work and some waiting among them", 5000,
            [&](int i) {
                return i % 13 == 0 ? mixed(i)
                    : i % 16 == 1  ? Work::queued
                    : i % 4        ? Work::claimedLongAgo
                                   : Work::nobody;
            },
            100, true},
        {"thousands claimed long ago, a few waiting: the quiet follow, then those of no agent", 5000,
            [&](int i) {
                return i % 2       ? Work::nobody
                    : i % 400 == 0 ? Work::queued
                    : i % 26 == 0  ? mixed(i)
                                   : Work::claimedLongAgo;
            },
            2400, true},
        // Today holds few of those of the day: all of them are read.
        {"thousands of the day elsewhere, a few at work and the rest quiet in Today", 6000,
            [](int i) {
                return i % 4 == 0 ? Work::nobody
                    : i % 40 == 1 ? Work::commented
                    : i % 2       ? Work::claimedLongAgo
                                  : Work::commentedBefore;
            },
            200, false, 1, {SmartList::Today}},
    };
    expectHeads(cases);
}

// The agent's work in a list the user left is not shown, whether its worked
// to-dos are read all or only those of the day.
TEST_F(SmartListStatusHeadTest, WorkInAListLeftIsNotShown)
{
    const Case cases[] = {
        {"a working section longer than the screen, some of it in a list left", 4000,
            [](int i) { return i % 3 == 1 ? Work::commented : mixed(i); }, 100, true, 1, {}, 5},
        {"thousands claimed long ago, those of the day working, some in a list left", 5000,
            [](int i) { return i % 5 == 1 ? Work::commented : i % 4 ? Work::claimedLongAgo : Work::nobody; }, 100,
            true, 1, {}, 3},
    };
    expectHeads(cases);
}

// Where the helper may have been at more within the day than can be told
// apart, or made more since than are counted, the first of all its to-dos in
// the list's order are read with their acts.
TEST_F(SmartListStatusHeadTest, MoreOfTheDayThanCanBeToldGiveTheWholesFirstRows)
{
    const Case cases[] = {
        {"more of them of the day than can be told, one in five at work", 7000,
            [](int i) { return i % 4 == 0 ? Work::nobody : i % 5 == 0 ? Work::commented : Work::commentedBefore; },
            100, true},
        {"thousands at work, and more made on a done to-do since than are counted", 5000,
            [](int i) { return i % 4 ? Work::commented : Work::nobody; }, 100, true, 17'000},
    };
    expectHeads(cases);
}

// Where the helper claimed nearly every one of thousands, the few it did not
// are read whole for the queued: a walk of its to-dos for them passes its
// bound.
TEST_F(SmartListStatusHeadTest, AFewWaitingAmongThousandsClaimedGiveTheWholesFirstRows)
{
    const Case cases[] = {
        {"thousands claimed long ago, a few waiting or made on: the quiet follow", 7000,
            [](int i) {
                return i % 8 == 0    ? Work::nobody
                    : i % 900 == 1  ? Work::queued
                    : i % 900 == 2  ? Work::commentedBefore
                    : i % 900 == 3  ? Work::subtaskLongAgo
                    : i % 900 == 4  ? Work::commented
                                    : Work::claimedLongAgo;
            },
            100, true},
    };
    expectHeads(cases);
}

} // namespace
} // namespace tf::testing::smart_list_status_head

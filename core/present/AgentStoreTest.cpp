/*
 * Checks the agent reads against a real Store filled with a small cast of people and agents. The
 * fixture's helpers insert users, to-dos and acts, and the tests then compare what the reads give
 * with tables of expected values or with a second way of reading the same thing. Time is never
 * taken from the clock: acts carry fixed moments in their ids, and the current moment is passed in
 * where one is needed. Failed reads are provoked by spoiling a row or dropping a table, to tell
 * the reads that throw from those that answer none.
 */
#include "core/present/AgentStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/GroupingStore.h"
#include "core/present/TestTexts.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include "testing/present/AgentPrinting.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace tf {
namespace {

// Everything happens on this one day unless a test shifts it with addDays or the like, so cases
// can be compared by hour and minute alone.
QDateTime utc(int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 5), QTime(h, mi, s, ms), QTimeZone::utc());
}

// The assignment moment of the to-dos below, as stored.
const char* const assignedText = "2026-12-05T09:30:00.250Z";
// The same instant as assignedText, down to the millisecond. The two have to change together, or
// the cases that sit exactly on the assignment, or one millisecond off it, stop testing the edge.
const QDateTime assigned = utc(9, 30, 0, 250);

// People, agents with and without owners (one owner gone, one whose row no
// longer decodes), and what each to-do's agent made at fixed instants.
class AgentStoreTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, and a new store with it. That is why
    // SetUp can insert the same ids every time and a test may drop tables without harming the next
    // one.
    Store store{std::nullopt};

    // Inserts the record as given, in a write of its own, so it is there for any read that
    // follows.
    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    // The defaults make a person, as a row without a kind is no agent. Kind and colour are taken
    // as raw text, so a test can store words that the rules do not recognise.
    void user(const char* id, const char* name, std::optional<QString> kind = std::nullopt,
        std::optional<QString> owner = std::nullopt, std::optional<QString> color = std::nullopt)
    {
        put(UserRecord(QString::fromLatin1(id), 1, std::nullopt, QString::fromUtf8(name), QStringLiteral("x@example.com"),
            std::nullopt, std::move(kind), std::move(owner), std::move(color)));
    }

    void SetUp() override
    {
        const QString agent = QStringLiteral("agent");
        user("u-ann", "Ann Lee");
        user("ag-scout", "Scout", agent, QStringLiteral("u-ann"), QStringLiteral("teal"));
        // No user is ever inserted under u-gone, so this owner id leads to no row.
        user("ag-orphan", "Orphan", agent, QStringLiteral("u-gone"));
        user("ag-free", "Free", agent);
        // The kind is compared with its case: "Agent" is not "agent", and this user has to be
        // treated as a person.
        user("u-cap", "Capital", QStringLiteral("Agent"));
        // Goes in as a proper row first, because the update at the end of SetUp needs one to
        // spoil. The agent that names it as owner keeps a row that decodes.
        user("u-bad", "Broken Owner");
        user("ag-watch", "Watcher", agent, QStringLiteral("u-bad"), QStringLiteral("Pink"));
        // A revision that is not a number: the row fails to decode.
        store.write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE users SET revision = 'x' WHERE id = 'u-bad'")); });
    }

    enum class Kind { comment, link, subtask };
    // One act on a to-do. It has no text or title of its own, since the rules under test look only
    // at who made it and when.
    struct Made {
        Kind kind;
        std::optional<QString> by;
        std::optional<QDateTime> at;
        // Used when `at` is absent.
        QString id = QString();
    };
    // A to-do and what was made on it.
    struct Case {
        // Names the case in the output when one of its checks fails.
        const char* what;
        TaskRecord task;
        std::vector<Made> made;
    };

    const std::optional<QString> scout = QStringLiteral("ag-scout");
    const std::optional<QString> ann = QStringLiteral("u-ann");
    const std::optional<QString> at = QString::fromLatin1(assignedText);

    static QString t(const char* id) { return QString::fromLatin1(id); }

    void make(const QString& task, const Made& made)
    {
        // The moment is put nowhere but into the id, because that is where the code reads it from.
        // A version 7 UUID holds its time in whole milliseconds, which is fine enough to place an
        // act one millisecond before the assignment. An id such as "abc" holds no time at all.
        const QString id = made.at ? UUIDv7::generate(*made.at) : made.id;
        const QString list = QStringLiteral("l-1");
        switch (made.kind) {
        case Kind::comment: {
            CommentRecord comment;
            comment.id = id;
            comment.revision = 1;
            comment.taskID = task;
            comment.listID = list;
            // An absent maker becomes an empty author here, whereas links and subtasks below are
            // given the absent creator as it is.
            comment.authorID = made.by.value_or(QString());
            comment.text = QStringLiteral("On it");
            put(comment);
            break;
        }
        case Kind::link:
            put(LinkRecord(id, 1, task, list, QStringLiteral("https://example.com/"), std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, QStringLiteral("a0"), made.by));
            break;
        case Kind::subtask:
            put(SubtaskRecord(id, 1, task, list, QStringLiteral("Step"), false, QStringLiteral("a0"), made.by));
            break;
        }
    }

    // A to-do whose title, list and position are the same in every case. What varies is who has
    // it, since when, and whether it is claimed or completed. The assignment moment is raw text so
    // that a case can store one that does not parse.
    static TaskRecord task(const QString& id, std::optional<QString> assignee, std::optional<QString> assignedAt,
        std::optional<bool> claimed = std::nullopt, bool completed = false)
    {
        TaskRecord t(id, 1, QStringLiteral("l-1"), QStringLiteral("Draft the report"), QStringLiteral("a0"), false,
            std::nullopt, std::nullopt, std::nullopt, completed, std::nullopt, std::nullopt, std::move(assignee),
            std::nullopt, std::nullopt);
        t.assignedAt = std::move(assignedAt);
        t.agentClaimed = claimed;
        return t;
    }
};

// Runs the single read through the store over cases that each change one condition, and holds
// agentStatus to the same answers.
TEST_F(AgentStoreTest, WorkStateFromTheAgentsCommentsLinksAndSubtasks)
{
    const auto working = [](const QDateTime& last) {
        // Working with a live end ten minutes after the agent's last counted act: an act at 09:50
        // expects 10:00.
        return std::optional<AgentWorkState>(AgentWorkState{AgentWorkStatus::working, last.addSecs(600)});
    };
    const std::optional<AgentWorkState> queued = AgentWorkState{AgentWorkStatus::queued, std::nullopt};
    // A claim alone is enough for working, but without an act there is nothing to count a live end
    // from.
    const std::optional<AgentWorkState> claimedOnly = AgentWorkState{AgentWorkStatus::working, std::nullopt};
    // Three minutes after the assignment, at 09:33:00.250, so an act then counts whenever its
    // maker is the assignee.
    const QDateTime later = assigned.addSecs(180);
    using K = Kind;
    // Hides the fixture's Case and adds the expected state to it.
    struct Case {
        const char* what;
        TaskRecord task;
        std::vector<Made> made;
        std::optional<AgentWorkState> expected;
    };
    // The first five cases give no state. After them the edge is checked: an act at 09:30:00.250
    // counts, one at 09:30:00.249 does not. The three "latest is" cases rotate the times 09:40,
    // 09:45 and 09:50 among the kinds, so leaving out any kind makes one of them fail. The zone
    // case is the same instant written as 10:30 at +01:00, so its act still falls one millisecond
    // short.
    const std::vector<Case> cases{
        {"completed", task(t("t-done"), scout, at, true, true), {{K::comment, scout, later}}, std::nullopt},
        {"unassigned", task(t("t-free"), std::nullopt, at), {{K::comment, scout, later}}, std::nullopt},
        {"assigned to a person", task(t("t-ann"), QStringLiteral("u-ann"), at), {}, std::nullopt},
        {"kind Agent with a capital", task(t("t-cap"), QStringLiteral("u-cap"), at, true), {}, std::nullopt},
        {"unknown user", task(t("t-ghost"), QStringLiteral("u-nobody"), at, true), {}, std::nullopt},
        {"queued", task(t("t-queued"), scout, at), {}, queued},
        {"not claimed", task(t("t-unclaimed"), scout, at, false), {}, queued},
        {"claimed without acts", task(t("t-claimed"), scout, at, true), {}, claimedOnly},
        {"an act in the assignment's millisecond", task(t("t-same"), scout, at), {{K::comment, scout, assigned}},
            working(assigned)},
        {"an act a millisecond before", task(t("t-before"), scout, at), {{K::comment, scout, assigned.addMSecs(-1)}},
            queued},
        {"another user's comment", task(t("t-other"), scout, at),
            {{K::comment, QStringLiteral("u-ann"), later}, {K::link, QStringLiteral("ag-free"), later}}, queued},
        {"the latest is a comment", task(t("t-c"), scout, at),
            {{K::comment, scout, utc(9, 50)}, {K::link, scout, utc(9, 40)}, {K::subtask, scout, utc(9, 45)}},
            working(utc(9, 50))},
        {"the latest is a link", task(t("t-l"), scout, at),
            {{K::comment, scout, utc(9, 40)}, {K::link, scout, utc(9, 50)}, {K::subtask, scout, utc(9, 45)}},
            working(utc(9, 50))},
        {"the latest is a subtask", task(t("t-s"), scout, at),
            {{K::comment, scout, utc(9, 45)}, {K::link, scout, utc(9, 40)}, {K::subtask, scout, utc(9, 50)}},
            working(utc(9, 50))},
        {"links and subtasks without a creator", task(t("t-nobody"), scout, at),
            {{K::comment, scout, utc(9, 40)}, {K::link, std::nullopt, utc(9, 50)},
                {K::subtask, std::nullopt, utc(9, 55)}},
            working(utc(9, 40))},
        {"an id without a time", task(t("t-abc"), scout, at), {{K::comment, scout, std::nullopt, t("abc")}}, queued},
        {"assigned without fractional seconds", task(t("t-whole"), scout, QStringLiteral("2026-12-05T09:30:00Z")),
            {{K::comment, scout, utc(9, 29, 59, 999)}, {K::subtask, scout, utc(9, 30, 0, 0)}}, working(utc(9, 30))},
        {"assigned in another zone", task(t("t-zone"), scout, QStringLiteral("2026-12-05T10:30:00.250+01:00")),
            {{K::comment, scout, assigned.addMSecs(-1)}}, queued},
        {"a space for the T: every act counts", task(t("t-space"), scout, QStringLiteral("2026-12-05 09:30:00.250Z")),
            {{K::comment, scout, utc(8, 0)}}, working(utc(8, 0))},
        {"no zone: every act counts", task(t("t-nozone"), scout, QStringLiteral("2026-12-05T09:30:00.250")),
            {{K::comment, scout, utc(8, 0)}}, working(utc(8, 0))},
        {"no assignment moment", task(t("t-never"), scout, std::nullopt), {{K::link, scout, utc(8, 0)}},
            working(utc(8, 0))},
    };
    // All acts go in before the first check. Each to-do is thus read with the others' acts in the
    // same tables, and an act counted for the wrong to-do would show.
    for (const Case& c : cases) {
        for (const Made& made : c.made)
            make(c.task.id, made);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(present::agentWorkState(store, c.task), c.expected);
        EXPECT_EQ(present::agentStatus(store, c.task),
            c.expected ? std::optional<AgentWorkStatus>(c.expected->status) : std::nullopt);
    }
}

// A worker's statuses, read through its own handle, are the store's at each
// moment, and the sections grouped at a moment stand until the first turn
// the worker tells.
TEST_F(AgentStoreTest, StatusesReadThroughAHandleAreTheStoresUntilTheyTurn)
{
    // A full day after the assignment. The moments below include this instant and the millisecond
    // before it, so a status that turns exactly here is seen from both sides.
    const QDateTime nextDay = assigned.addDays(1);
    using K = Kind;
    // Acts may lie ahead of the moment asked about. At 09:31 the comment of 09:50 is still to
    // come, and the act two days on, at 10:00, is ahead of the first four moments and past only at
    // the last.
    const std::vector<Case> cases{
        {"queued", task(t("t-queued"), scout, at), {}},
        {"claimed without acts", task(t("t-claimed"), scout, at, true), {}},
        {"a comment since", task(t("t-comment"), scout, at), {{K::comment, scout, utc(9, 50)}}},
        {"an act before the assignment alone", task(t("t-early"), scout, at), {{K::comment, scout, utc(8, 0)}}},
        {"claimed after an early act", task(t("t-early2"), scout, at, true), {{K::link, scout, utc(8, 0)}}},
        {"claimed, others' acts later", task(t("t-others"), scout, at, true),
            {{K::comment, ann, utc(11, 0)}, {K::subtask, QStringLiteral("ag-free"), utc(11, 0)}}},
        {"a link after a subtask", task(t("t-ls"), scout, at),
            {{K::subtask, scout, utc(10, 5)}, {K::link, scout, utc(10, 10)}}},
        {"no assignment moment", task(t("t-never"), scout, std::nullopt), {{K::link, scout, utc(8, 0)}}},
        {"an act to come", task(t("t-future"), scout, at), {{K::comment, scout, utc(10, 0).addDays(2)}}},
        {"an agent that never acted", task(t("t-free"), QStringLiteral("ag-free"), at), {}},
        {"assigned to a person", task(t("t-ann"), ann, at, true), {{K::comment, ann, utc(9, 50)}}},
        {"unassigned", task(t("t-none"), std::nullopt, at), {}},
        {"an unknown user", task(t("t-ghost"), QStringLiteral("u-nobody"), at, true), {}},
        {"completed", task(t("t-done"), scout, at, true, true), {{K::comment, scout, utc(9, 50)}}},
    };
    std::vector<TaskRecord> tasks;
    for (const Case& c : cases) {
        for (const Made& made : c.made)
            make(c.task.id, made);
        tasks.push_back(c.task);
    }
    // Stays the same while the current moment moves on, even by days, so that any change in the
    // sections comes from that moment alone.
    const QString today = QStringLiteral("2026-12-05");
    // The yardstick: the sections as the store itself gives them at a moment.
    const auto stored = [&](const std::vector<TaskRecord>& some, const QDateTime& now) {
        return *present::sections(store, some, Grouping::status, today, now);
    };
    // The same grouping read through a handle, as a worker would. Besides the sections it gives
    // turnsAt, the moment at which they next change.
    const auto apart = [&](const std::vector<TaskRecord>& some, const QDateTime& now) {
        return store.read([&](sql::Handle& h) { return present::sectionsAt(h, some, Grouping::status, today, now); });
    };
    const QDateTime moments[]
        = {utc(9, 31), nextDay.addMSecs(-1), nextDay, utc(10, 30).addDays(1), utc(12, 0).addDays(3)};
    for (const QDateTime& now : moments) {
        SCOPED_TRACE(now.toString(Qt::ISODateWithMs).toStdString());
        // One to-do at a time first, so that a wrong status is reported under its case's name. The
        // whole list follows, where the sections mix and the turn has to be the earliest of all.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::optional<present::TimedSections> read = apart({c.task}, now);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->sections, stored({c.task}, now));
        }
        const std::optional<present::TimedSections> read = apart(tasks, now);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->sections, stored(tasks, now));
        // No turn means that the sections stay as they are for good; a year later stands in for
        // that.
        if (!read->turnsAt) {
            EXPECT_EQ(stored(tasks, now.addYears(1)), read->sections) << "nothing turns";
            continue;
        }
        // The turn has to lie strictly ahead, since a change due at this very moment is already in
        // the sections just read.
        EXPECT_GT(*read->turnsAt, now);
        // The two sides of the turn. A turn told too late fails the first check, because the
        // sections have changed before it; one told too early fails the second, because nothing
        // has changed yet.
        EXPECT_EQ(stored(tasks, read->turnsAt->addMSecs(-1)), read->sections) << "standing until the turn";
        EXPECT_NE(stored(tasks, *read->turnsAt), read->sections) << "turned";
    }
    // Three days on at noon is 26 hours after the latest act, the one two days on at 10:00.
    EXPECT_FALSE(apart(tasks, utc(12, 0).addDays(3))->turnsAt) << "all quiet by then";
}

// The work of many to-dos read at once is each one's read alone, whether a
// batch is few enough to seek each to-do's acts or outnumbers every table's
// rows, which are then read whole; acts on to-dos outside it count for none.
TEST_F(AgentStoreTest, WorkReadTogetherIsEachToDosOwn)
{
    const std::optional<QString> free = QStringLiteral("ag-free");
    // Half a second short of nothing special, only a day earlier: with it the acts of 09:40 and
    // 09:50 count just as they do for an assignment on the day itself.
    const std::optional<QString> earlier = QStringLiteral("2026-12-04T09:30:00Z");
    using K = Kind;
    // The same agent, ag-scout, holds many of these with different assignment moments. A batched
    // read that matched acts by agent alone, or applied one to-do's moment to another, would give
    // answers that differ from the single reads.
    const std::vector<Case> cases{
        {"a comment, a link and a subtask of its own", task(t("t-all"), scout, at),
            {{K::comment, scout, utc(9, 40)}, {K::link, scout, utc(9, 50)}, {K::subtask, scout, utc(9, 45)}}},
        {"another's comment later than its own link", task(t("t-others"), scout, at),
            {{K::comment, ann, utc(11, 0)}, {K::link, scout, utc(9, 35)}}},
        {"another agent's acts on it", task(t("t-other-agent"), scout, at, true),
            {{K::subtask, free, utc(10, 0)}, {K::comment, free, utc(10, 5)}}},
        {"its agent acting elsewhere too", task(t("t-free"), free, at), {{K::comment, free, utc(9, 55)}}},
        {"claimed, nothing made", task(t("t-claimed"), scout, at, true), {}},
        {"unclaimed, nothing made", task(t("t-unclaimed"), scout, at, false), {}},
        {"the same acts, assigned a day before", task(t("t-early"), scout, earlier),
            {{K::comment, scout, utc(9, 40)}, {K::link, scout, utc(9, 50)}}},
        {"acts before the assignment alone", task(t("t-before"), scout, at), {{K::subtask, scout, utc(8, 0)}}},
        {"no assignment moment", task(t("t-never"), scout, std::nullopt), {{K::link, scout, utc(8, 0)}}},
        {"links and subtasks of no one", task(t("t-nobody"), scout, at),
            {{K::link, std::nullopt, utc(9, 50)}, {K::subtask, std::nullopt, utc(9, 55)}}},
        {"an id without a time", task(t("t-abc"), scout, at, true), {{K::comment, scout, std::nullopt, t("abc")}}},
        {"completed", task(t("t-done"), scout, at, true, true), {{K::comment, scout, utc(9, 50)}}},
        {"assigned to a person", task(t("t-ann"), ann, at, true), {{K::comment, ann, utc(9, 50)}}},
        {"unassigned", task(t("t-none"), std::nullopt, at), {{K::comment, scout, utc(9, 50)}}},
    };
    std::vector<TaskRecord> tasks;
    for (const Case& c : cases) {
        for (const Made& made : c.made)
            make(c.task.id, made);
        tasks.push_back(c.task);
    }
    // Outside every batch: the agents' latest acts of all.
    for (const char* outside : {"t-out-1", "t-out-2"}) {
        // Noon is later than every act in the cases, the last of which is at 11:00, so a single
        // act leaking into a batch would move some to-do's last activity.
        make(t(outside), {K::comment, scout, utc(12, 0)});
        make(t(outside), {K::link, free, utc(12, 0)});
        make(t(outside), {K::subtask, scout, utc(12, 0)});
    }
    // Keeps an empty entry for an unassigned to-do or an unknown user, because agentWorks pairs
    // the two lists by index.
    const auto assignees = [&](const std::vector<TaskRecord>& some) {
        std::vector<std::optional<UserRecord>> rows;
        for (const TaskRecord& task : some)
            rows.push_back(task.assigneeID ? store.fetch<UserRecord>(*task.assigneeID) : std::nullopt);
        return rows;
    };
    const auto together = [&](const std::vector<TaskRecord>& some) {
        const std::vector<std::optional<UserRecord>> rows = assignees(some);
        // These pointers aim into rows, which therefore must not change or go away before
        // agentWorks has returned.
        std::vector<const UserRecord*> of;
        for (const std::optional<UserRecord>& row : rows)
            of.push_back(row ? &*row : nullptr);
        return store.read([&](sql::Handle& h) { return present::agentWorks(h, some, of); });
    };
    const auto alone = [&](const TaskRecord& one) {
        // Copied out, since the list it comes from is gone after this statement.
        const std::optional<UserRecord> row = assignees({one}).front();
        return store.read([&](sql::Handle& h) {
            // agentWork takes the row by reference and has no way to be told of a missing one, so
            // none is answered here; agentWorks takes a null pointer for the same.
            return row ? present::agentWork(h, one, *row) : std::optional<present::AgentWork>();
        });
    };
    // Holds each entry of a batch against the single read of the same to-do. A failed ASSERT
    // leaves only this lambda, so the batches after it still run.
    const auto expectEach = [&](const std::vector<TaskRecord>& some, const char* batch) {
        SCOPED_TRACE(batch);
        const std::vector<std::optional<present::AgentWork>> read = together(some);
        ASSERT_EQ(read.size(), some.size());
        for (std::size_t i = 0; i < some.size(); ++i) {
            SCOPED_TRACE(some[i].id.toStdString());
            const std::optional<present::AgentWork> own = alone(some[i]);
            // Both must agree on having a value before either is looked into; two nones are a
            // match and end the entry.
            ASSERT_EQ(read[i].has_value(), own.has_value());
            if (!own)
                continue;
            EXPECT_EQ(read[i]->state, own->state);
            EXPECT_EQ(read[i]->lastActivity, own->lastActivity);
        }
    };
    expectEach(tasks, "all of them");
    // Many more open to-dos than any table has rows.
    std::vector<TaskRecord> many = tasks;
    // Sixty on top of the fourteen cases. Odd numbers go to ag-scout and even ones to ag-free, and
    // every third is claimed: number 0 is ag-free's and claimed, number 1 ag-scout's and not.
    for (int i = 0; i < 60; ++i)
        many.push_back(task(QStringLiteral("t-idle-%1").arg(i), i % 2 ? scout : free, at, i % 3 == 0));
    expectEach(many, "more than the tables' rows");
    // Batches of one include those in which no to-do is held at all, such as the completed one
    // alone, where the query is asked about nothing.
    for (const Case& c : cases)
        expectEach({c.task}, c.what);
    // The answers have to follow the order of the to-dos asked for, not the order in which their
    // rows were inserted.
    std::vector<TaskRecord> backwards(tasks.rbegin(), tasks.rend());
    expectEach(backwards, "in reverse");
    EXPECT_TRUE(together({}).empty());
    const std::vector<std::optional<present::AgentWork>> all = together(tasks);
    // The first case is t-all, whose latest act is its link at 09:50. The same agent's comment at
    // noon on t-out-1 must not win over it.
    ASSERT_TRUE(all[0]);
    EXPECT_EQ(all[0]->lastActivity, utc(9, 50)) << "its own latest act, not one outside the batch";
}

// The window is closed at its start and open at its end. With the comment at 09:33:00.250 the
// agent is live up to 09:43:00.249 and no longer at 09:43:00.250.
TEST_F(AgentStoreTest, LiveJustBeforeTheEndOfTheWindow)
{
    const TaskRecord t = task(QStringLiteral("t-1"), QStringLiteral("ag-scout"), QString::fromLatin1(assignedText));
    const QDateTime comment = assigned.addSecs(180);
    make(t.id, {Kind::comment, QStringLiteral("ag-scout"), comment});
    const std::optional<AgentWorkState> state = present::agentWorkState(store, t);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isLive(comment.addSecs(9 * 60 + 59)));
    EXPECT_TRUE(state->isLive(comment.addMSecs(600'000 - 1)));
    EXPECT_FALSE(state->isLive(comment.addSecs(600)));
}

// Dropped tables serve as the probe: reading one throws, so an answer of none shows that the read
// never got that far.
TEST_F(AgentStoreTest, WorkStateReadsOnlyWhatItNeedsAndThrowsFailedReads)
{
    const QString at = QString::fromLatin1(assignedText);
    const TaskRecord toAgent = task(QStringLiteral("t-1"), QStringLiteral("ag-scout"), at);
    const TaskRecord toPerson = task(QStringLiteral("t-2"), QStringLiteral("u-ann"), at);
    const TaskRecord done = task(QStringLiteral("t-3"), QStringLiteral("ag-scout"), at, true, true);
    const TaskRecord unassigned = task(QStringLiteral("t-4"), std::nullopt, at);

    // Comments go first, while the users are still readable, so the error comes from reading the
    // acts and not from looking up the assignee.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE comments")); });
    EXPECT_THROW(present::agentWorkState(store, toAgent), TfError);
    EXPECT_THROW(present::agentStatus(store, toAgent), TfError);
    // A person's to-do reads the user row only.
    EXPECT_EQ(present::agentWorkState(store, toPerson), std::nullopt);

    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE users")); });
    // The same to-do that gave none a moment ago now throws, which shows that its user row really
    // is read.
    EXPECT_THROW(present::agentWorkState(store, toPerson), TfError);
    // Completed and unassigned to-dos read nothing at all.
    EXPECT_EQ(present::agentWorkState(store, done), std::nullopt);
    EXPECT_EQ(present::agentWorkState(store, unassigned), std::nullopt);
    // The status is derived from the state, so it has to stop just as early.
    EXPECT_EQ(present::agentStatus(store, done), std::nullopt);
}

TEST_F(AgentStoreTest, FacesOfAgentAssignees)
{
    using testing::opt;
    // Any moment would do, as agentFace passes it on without looking at it or weighing it against
    // the status.
    const QDateTime until = utc(9, 43);
    const std::optional<AgentWorkStatus> working = AgentWorkStatus::working;
    const std::optional<AgentWorkStatus> queued = AgentWorkStatus::queued;
    struct Case {
        // Null stands for a to-do without an assignee.
        const char* assignee;
        std::optional<AgentWorkStatus> status;
        std::optional<QDateTime> liveUntil;
        // The label uses the owner's first name, so Ann Lee's agent reads "Ann's Scout". Without a
        // readable owner only the agent's name is left, and the status is worded around either.
        std::optional<AgentFace> expected;
    } cases[] = {
        {"ag-scout", working, until, AgentFace{AgentColor::teal, working, QStringLiteral("Ann's Scout, working"), until}},
        {"ag-scout", std::nullopt, std::nullopt, AgentFace{AgentColor::teal, std::nullopt, QStringLiteral("Ann's Scout"), std::nullopt}},
        // Its owner's row is missing: no owner, and the id's colour.
        {"ag-orphan", queued, std::nullopt,
            AgentFace{AgentColor::blue, queued, QStringLiteral("Waiting for Orphan"), std::nullopt}},
        {"ag-free", working, std::nullopt, AgentFace{AgentColor::violet, working, QStringLiteral("Free, working"), std::nullopt}},
        // The owner's row does not decode; "Pink" is not a colour word.
        {"ag-watch", working, until, AgentFace{AgentColor::of(std::nullopt, QStringLiteral("ag-watch")), working,
                                           QStringLiteral("Watcher, working"), until}},
        {"u-ann", working, until, std::nullopt},
        {"u-cap", working, until, std::nullopt},
        {"u-nobody", working, until, std::nullopt},
        {nullptr, working, until, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignee ? c.assignee : "(no id)");
        EXPECT_EQ(present::agentFace(store, opt(c.assignee), c.status, c.liveUntil), c.expected);
    }
    // This agent had a face above. Now that its row cannot be read, the answer has to be none and
    // not an exception.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE users")); });
    EXPECT_EQ(present::agentFace(store, QStringLiteral("ag-scout"), working, until), std::nullopt);
}

// Runs the three name lookups over the same users, as they share their reads and must agree on who
// is an agent and who owns it.
TEST_F(AgentStoreTest, MemberNamesPhrasesAndOwners)
{
    using testing::opt;
    struct Case {
        const char* id;
        // Built from the owner's full name, as the code under test does it; the shorter owner
        // word, "Ann" for Ann Lee, is checked on its own below.
        std::optional<MemberName> name;
        // Null means no phrase, as for a person. An agent whose owner cannot be read still has
        // one, "an agent", though its owner word is none.
        const char* phrase;
        const char* owner;
    } cases[] = {
        {"ag-scout", MemberName(QStringLiteral("Scout"), true, QStringLiteral("Ann Lee")), "Ann's agent", "Ann"},
        {"ag-orphan", MemberName(QStringLiteral("Orphan"), true, std::nullopt), "an agent", nullptr},
        {"ag-free", MemberName(QStringLiteral("Free"), true, std::nullopt), "an agent", nullptr},
        {"ag-watch", MemberName(QStringLiteral("Watcher"), true, std::nullopt), "an agent", nullptr},
        {"u-ann", MemberName(QStringLiteral("Ann Lee"), false, std::nullopt), nullptr, nullptr},
        {"u-cap", MemberName(QStringLiteral("Capital"), false, std::nullopt), nullptr, nullptr},
        {"u-nobody", std::nullopt, nullptr, nullptr},
        {"u-bad", std::nullopt, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(present::memberName(store, id), c.name);
        EXPECT_EQ(present::agentOf(store, id), opt(c.phrase));
        EXPECT_EQ(present::agentOwner(store, id), opt(c.owner));
    }
    // Stops here if there is no name, because the next check looks into it.
    ASSERT_TRUE(present::memberName(store, QStringLiteral("ag-orphan")));
    EXPECT_EQ(present::memberName(store, QStringLiteral("ag-orphan"))->spoken, QStringLiteral("Orphan, an agent"));
    EXPECT_EQ(present::memberName(store, std::nullopt), std::nullopt);
    EXPECT_EQ(present::agentOwner(store, std::nullopt), std::nullopt);

    // All three lookups gave an answer for this agent above, so none from each shows that the
    // failed read was swallowed every time.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE users")); });
    EXPECT_EQ(present::memberName(store, QStringLiteral("ag-scout")), std::nullopt);
    EXPECT_EQ(present::agentOf(store, QStringLiteral("ag-scout")), std::nullopt);
    EXPECT_EQ(present::agentOwner(store, QStringLiteral("ag-scout")), std::nullopt);
}

} // namespace
} // namespace tf

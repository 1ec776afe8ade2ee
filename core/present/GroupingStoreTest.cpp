// A long list's first screenful in sections by person or by agent: the rows
// and sections its whole shows first, whoever its to-dos are assigned to
// and whichever way each section is read.

#include "core/present/GroupingStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/KindHeads.h"
#include "core/store/RowCoding.h"
#include "core/store/RowScreen.h"
#include "core/store/Store.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <optional>
#include <vector>

namespace tf::testing::grouping_store {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kOther = QStringLiteral("l-2");

// Known people (two of one name but for its case, one padded), an agent,
// and an assignee no user row names.
const char* const kAnn = "u-ann";
const char* const kAnnToo = "u-ann2";
const char* const kBob = "u-bob";
const char* const kCarl = "u-carl";
const char* const kAgent = "u-agent";
const char* const kGhost = "u-ghost";

struct Case {
    const char* what;
    int count;
    // The i-th to-do's assignee in the list's order, and whether done.
    std::function<std::pair<const char*, bool>(int)> item;
    std::int64_t rows;
    // Whether the long sections' first rows are within the walk, by person
    // and by agent.
    bool byPerson;
    bool byAgent;
    // Whether they are newest first, by title and by hand too; none: not
    // told.
    std::optional<bool> anyOrder = true;
    // Whether the i-th to-do is a page.
    std::function<bool(int)> page = {};
    // The rest of the i-th to-do's fields, set as it is made: writing
    // thousands again afterwards would cost the most of a case.
    std::function<void(TaskRecord&, int)> shape = {};
};

class GroupingStoreTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    GroupingStoreTest()
    {
        store.write([](sql::Handle& h) {
            const std::pair<const char*, const char*> people[]
                = {{kAnn, "Ann"}, {kAnnToo, "ANN"}, {kBob, "bob"}, {kCarl, "  Carl "}, {kAgent, "Zed"}};
            for (const auto& [id, name] : people) {
                UserRecord user = makeUser(QString::fromLatin1(id));
                user.name = QString::fromLatin1(name);
                if (user.id == QLatin1String(kAgent))
                    user.kind = QStringLiteral("agent");
                RowCoding::insert(h, user);
            }
        });
    }

    // Each of `cases` heads by agent status (StatusCase), or by tag
    // (TagCase).
    template <class Cases>
    void expectStatusHeads(const Cases& cases);
    template <class Cases>
    void expectTagHeads(const Cases& cases);

    // Positions repeat, ids run against them; the other list's to-dos,
    // assigned to the first of the list's people, lie between.
    void fill(const Case& c)
    {
        store.write([&](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM tasks"));
            QStringList ids;
            QStringList others;
            for (int i = 0; i < c.count; ++i) {
                const auto [assignee, done] = c.item(i);
                TaskRecord t = makeTask(QStringLiteral("t%1").arg(c.count - i, 5, 10, QLatin1Char('0')), kList);
                t.position = QStringLiteral("a%1").arg(i / 3, 5, 10, QLatin1Char('0'));
                t.assigneeID = assignee ? std::optional(QString::fromLatin1(assignee)) : std::nullopt;
                t.completed = done;
                if (c.page && c.page(i))
                    t.setKind(TaskRecord::Kind::page);
                if (c.shape)
                    c.shape(t, i);
                RowCoding::insert(h, t);
                TaskRecord other = makeTask(QStringLiteral("o%1").arg(i, 5, 10, QLatin1Char('0')), kOther);
                other.position = t.position;
                other.assigneeID = QString::fromLatin1(i % 2 ? kAnn : kAgent);
                RowCoding::insert(h, other);
                ids.append(t.id);
                others.append(other.id);
            }
            orderByHand(h, ids, others);
        });
    }

    // The list's order by hand: its to-dos scrambled.
    QStringList order;

    void orderByHand(sql::Handle& h, const QStringList& ids, const QStringList& others)
    {
        h.execute(QStringLiteral("DELETE FROM list_preferences"));
        ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), tf::testing::kMe, kList);
        order = scrambledManualOrder(ids, others);
        preference.manualOrder = order;
        RowCoding::insert(h, preference);
    }

    // Each section's id, then its to-dos.
    static QStringList shown(sql::Handle& h, const std::vector<TaskRecord>& open, Grouping by)
    {
        const std::optional<std::vector<present::TaskSection>> sections = present::sections(h, open, by, kToday);
        QStringList out;
        for (const present::TaskSection& section : *sections) {
            out.append(QStringLiteral("[%1]").arg(section.id));
            out.append(idsOf(section.tasks));
        }
        return out;
    }

    // Sections shown, as far as their first `rows` to-dos.
    static QStringList firstRows(const QStringList& shown, qsizetype rows)
    {
        QStringList out;
        for (const QString& row : shown) {
            if (rows == 0)
                break;
            out.append(row);
            rows -= row.startsWith(QLatin1Char('[')) ? 0 : 1;
        }
        return out;
    }

    // The whole's open to-dos in its sections, as many rows as the head
    // shows.
    QStringList wholeUpTo(qsizetype rows, Grouping by, const std::optional<ListSort>& sort = std::nullopt,
        const HeadKeep& filter = {})
    {
        return store.read([&](sql::Handle& h) {
            std::vector<TaskRecord> open = Store::tasks(kList, h);
            std::erase_if(open, [&](const TaskRecord& t) { return t.completed || (filter && !filter(t)); });
            if (sort) {
                ListPreferenceRecord preference;
                preference.sort = sort->sort;
                preference.manualOrder = order;
                open = RecordOrder::sortedTasks(std::move(open), preference);
            }
            return firstRows(shown(h, open, by), rows);
        });
    }

    // The case's head through `filter` by person and by agent, in every
    // sort: the whole's first rows, or none.
    void headsInEverySort(
        const Case& c, const HeadKeep& filter = {}, const std::optional<RowScreen>& screen = std::nullopt)
    {
        fill(c);
        const std::optional<ListSort> sorts[] = {std::nullopt,
            ListSort{QStringLiteral("p-1"), 1, QStringLiteral("recent")},
            ListSort{QStringLiteral("p-1"), 1, QStringLiteral("alpha")},
            ListSort{QStringLiteral("p-1"), 1, QStringLiteral("manual")}};
        for (const std::optional<ListSort>& sort : sorts) {
            SCOPED_TRACE(sort ? sort->sort.toStdString() : "own");
            for (const auto& [by, headed] :
                {std::pair<Grouping, bool>{Grouping::person, c.byPerson}, {Grouping::agent, c.byAgent}}) {
                SCOPED_TRACE(by.rawValue().toStdString());
                const std::optional<std::vector<TaskRecord>> head = store.read([&](sql::Handle& h) {
                    return present::assigneeSectionsHead(h, kList, sort, by, c.rows, filter, screen);
                });
                const std::optional<bool> told = sort ? c.anyOrder : std::optional(headed);
                if (told) {
                    ASSERT_EQ(head.has_value(), *told);
                }
                if (head) {
                    const QStringList drawn = store.read([&](sql::Handle& h) { return shown(h, *head, by); });
                    EXPECT_EQ(drawn.join(u' ').toStdString(),
                        wholeUpTo(c.rows, by, sort, filter).join(u' ').toStdString());
                }
            }
        }
    }

    // The list's to-dos titled and done as `item` says in its order, the
    // other list's, titled by `other`, between them.
    // The ids count down the list, or up where `idsCountUp`: newest first
    // is then the list's order backwards.
    void fillTitled(int count, const std::function<std::pair<QString, bool>(int)>& item,
        const std::function<QString(int)>& other, bool idsCountUp = false)
    {
        store.write([&](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM tasks"));
            QStringList ids;
            QStringList others;
            for (int i = 0; i < count; ++i) {
                TaskRecord t
                    = makeTask(QStringLiteral("t%1").arg(idsCountUp ? i + 1 : count - i, 5, 10, QLatin1Char('0')), kList);
                t.position = QStringLiteral("a%1").arg(i / 3, 5, 10, QLatin1Char('0'));
                std::tie(t.title, t.completed) = item(i);
                RowCoding::insert(h, t);
                TaskRecord o = makeTask(QStringLiteral("o%1").arg(i, 5, 10, QLatin1Char('0')), kOther);
                o.position = t.position;
                o.title = other(i);
                RowCoding::insert(h, o);
                ids.append(t.id);
                others.append(o.id);
            }
            orderByHand(h, ids, others);
        });
    }
};

TEST_F(GroupingStoreTest, AssigneesHeadIsTheFirstRowsOfTheWholeInSections)
{
    const Case cases[] = {
        {"every kind of assignee, short sections, done to-dos among them", 300,
            [](int i) {
                const char* assignees[] = {nullptr, kAnn, kAnnToo, kBob, kCarl, kAgent, kGhost};
                return std::pair{assignees[i % 7], i % 5 == 0};
            },
            120, true, true},
        {"fewer open than asked", 12, [](int i) { return std::pair{i % 2 ? kBob : kAgent, false}; }, 50, true, true},
        {"a long section before short ones", 2600,
            [](int i) { return std::pair{i % 300 == 7 ? kBob : i % 500 == 1 ? nullptr : kAnn, i % 4 == 0}; }, 30,
            true, true},
        {"the unassigned, long, after an agent's few", 2600,
            [](int i) { return std::pair{i % 400 == 7 ? kAgent : nullptr, i % 5 == 0}; }, 30, true, true},
        {"a long first section at the end of the list, past the walk", 8600,
            [](int i) { return std::pair{i < 6000 ? kBob : kAnn, false}; }, 30, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headsInEverySort(c);
    }
}

TEST_F(GroupingStoreTest, AssigneesHeadThroughAFilterIsTheFirstRowsOfTheFilteredWhole)
{
    struct Filtered {
        Case shape;
        // Whether the filter keeps a to-do, by its number (the ids count
        // down the list).
        std::function<bool(int)> keeps;
    };
    const Filtered cases[] = {
        {{"short sections, each read whole and kept", 300,
             [](int i) {
                 const char* assignees[] = {nullptr, kAnn, kAnnToo, kBob, kCarl, kAgent, kGhost};
                 return std::pair{assignees[i % 7], i % 5 == 0};
             },
             60, true, true},
            [](int n) { return n % 3 != 0; }},
        {{"a long section before short ones, walked through the filter", 4000,
             [](int i) { return std::pair{i % 300 == 7 ? kBob : i % 500 == 2 ? nullptr : kAnn, i % 4 == 0}; }, 30, true,
             true},
            [](int n) { return n % 3 != 0; }},
        {{"a long section the filter keeps too little of for a walk", 6000,
             [](int i) { return std::pair{i % 300 == 7 ? kBob : kAnn, false}; }, 30, false, false, false},
            [](int n) { return n % 700 == 0; }},
    };
    for (const Filtered& f : cases) {
        SCOPED_TRACE(f.shape.what);
        headsInEverySort(f.shape, [&](const TaskRecord& t) { return f.keeps(t.id.mid(1).toInt()); });
    }
}

// Pages, one in 250 of a list of 12,000, are too few for the plain walk
// to find a screenful of them, but not for a walk through the pages'
// screen, by person, by agent and by agent status.
TEST_F(GroupingStoreTest, HeadsThroughAScreenWalkFurther)
{
    const Case c{"a short section holding a few pages, then a long unassigned one", 12000,
        [](int i) { return std::pair{i % 800 == 11 || i % 800 == 61 ? kBob : nullptr, i % 7 == 0}; }, 40, true, true,
        std::nullopt, [](int i) { return i % 250 == 11; }};
    const HeadKeep pages = [](const TaskRecord& t) { return t.kind() == TaskRecord::Kind::page; };
    const RowScreen screen = RowScreen::ofKinds(KindHeads::rawKinds(TaskRecord::Kind::page));
    headsInEverySort(c, pages, screen);
    for (const std::optional<RowScreen>& through : {std::optional(screen), std::optional<RowScreen>()}) {
        SCOPED_TRACE(through ? "by agent status, through the screen" : "by agent status, without it");
        const std::optional<std::vector<TaskRecord>> head = store.read([&](sql::Handle& h) {
            return present::statusSectionsHead(h, kList, std::nullopt, c.rows, QDateTime(), pages, through);
        });
        ASSERT_EQ(head.has_value(), through.has_value());
        if (head) {
            std::vector<TaskRecord> open = store.tasks(kList);
            std::erase_if(open, [&](const TaskRecord& t) { return t.completed || !pages(t); });
            EXPECT_EQ(idsOf(*head), idsOf(open).mid(0, c.rows));
        }
    }
    SCOPED_TRACE("by person, without the screen");
    const std::optional<std::vector<TaskRecord>> plain = store.read([&](sql::Handle& h) {
        return present::assigneeSectionsHead(h, kList, std::nullopt, Grouping::person, c.rows, pages);
    });
    EXPECT_FALSE(plain.has_value());
}

TEST_F(GroupingStoreTest, AssigneesHeadOnlyByPersonOrAgent)
{
    fill({"some", 20, [](int i) { return std::pair{i % 2 ? kAnn : nullptr, false}; }, 5, true, true});
    for (const Grouping by : {Grouping::ungrouped, Grouping::tag, Grouping::date, Grouping::status, Grouping::list}) {
        SCOPED_TRACE(by.rawValue().toStdString());
        EXPECT_FALSE(
            store.read([&](sql::Handle& h) { return present::assigneeSectionsHead(h, kList, std::nullopt, by, 5); }));
    }
}

// How the i-th to-do of a list is assigned for its agent's status: to the
// agent, waiting or claimed lately or long ago, or to a person or nobody.
// Or to the agent, not claimed, with a comment of its own made an hour
// ago, two days ago, or before the assignment (which leaves it waiting);
// claimed when assigned at no time; claimed long ago and commented on an
// hour ago.
enum class Work {
    queued,
    working,
    quiet,
    person,
    nobody,
    madeLately,
    madeLongAgo,
    madeBefore,
    madeBeforeLately,
    claimedUndated,
    claimedMadeLately,
    claimedOddlyDated
};

struct WorkShape {
    bool claimed;
    // Seconds before now, of the assignment and of the agent's comment.
    std::optional<int> assigned;
    std::optional<int> made;
    // Written in a form SQLite reads but the program does not, which then
    // has no time.
    bool oddly = false;
};

WorkShape workedAs(Work work)
{
    const int day = 86400;
    switch (work) {
    case Work::working:
        return {true, 60, std::nullopt};
    case Work::quiet:
        return {true, 2 * day, std::nullopt};
    case Work::madeLately:
        return {false, 2 * day, 3600};
    case Work::madeLongAgo:
        return {false, 3 * day, 2 * day};
    case Work::madeBefore:
        return {false, 2 * day, 3 * day};
    case Work::madeBeforeLately:
        return {false, 1800, 3600};
    case Work::claimedUndated:
        return {true, std::nullopt, std::nullopt};
    case Work::claimedMadeLately:
        return {true, 3 * day, 3600};
    case Work::claimedOddlyDated:
        return {true, 3 * day, std::nullopt, true};
    default:
        return {false, 60, std::nullopt};
    }
}

// An act's id of its time, spelled as a peer may: lower or upper case, or
// without its hyphens.
QString actID(const QDateTime& at, int spelling)
{
    const QString id = UUIDv7::generate(at);
    return spelling == 0 ? id : spelling == 1 ? id.toUpper() : QString(id).remove(u'-');
}

// The heads are asked for every to-do, and through a filter that keeps two
// of three by their number (the ids count down the list).
std::vector<std::pair<HeadKeep, const char*>> everyOneAndTwoOfThree()
{
    return {{HeadKeep(), "every one"},
        {[](const TaskRecord& t) { return t.id.mid(1).toInt() % 3 != 0; }, "two of three"}};
}

struct StatusCase {
    const char* what;
    int count;
    std::function<Work(int)> work;
    std::int64_t rows;
    // Whether the agents worked on few enough of their open to-dos for a
    // head.
    bool head;
    // The comments the agent made on a done to-do.
    int made = 0;
    // Whether by hand too (none: not told): where they worked on thousands,
    // the queued section ends before the screenful only once the walk of
    // the order passed every name.
    std::optional<bool> byHand = true;
    // Whether each comment on a done to-do is on one of its own.
    bool madeApart = false;
};

// Half of them the agent's, most claimed long ago, one in ten waiting,
// every other kind of work among them now and then.
Work manyWorked(int i)
{
    if (i % 2)
        return i % 4 == 1 ? Work::person : Work::nobody;
    const Work kinds[] = {Work::working, Work::madeLately, Work::claimedUndated, Work::claimedMadeLately,
        Work::madeBefore, Work::queued, Work::madeLongAgo, Work::claimedOddlyDated};
    return i % 400 < 16 ? kinds[i % 400 / 2] : i % 20 == 10 ? Work::queued : Work::quiet;
}

// Far more made on done to-dos than a head reads of the open ones.
constexpr int madeOnDone = 12'000;

// Each case's head by agent status at noon, in every sort, for every one
// and through a filter, is the whole's first rows in its sections.
template <class Cases>
void GroupingStoreTest::expectStatusHeads(const Cases& cases)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-03-09T12:00:00Z"), Qt::ISODate);
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Titles in another order than the ids', so that by title is an order of its own.
        const auto shape = [&](TaskRecord& t, int i) {
            const WorkShape worked = workedAs(c.work(i));
            t.title = QStringLiteral("Task %1").arg(i * 7919 % c.count, 5, 10, QLatin1Char('0'));
            t.agentClaimed = worked.claimed;
            const QDateTime assigned = now.addSecs(-worked.assigned.value_or(0)).toUTC();
            t.assignedAt = !worked.assigned ? std::nullopt
                : worked.oddly              ? std::optional(assigned.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                            : std::optional(assigned.toString(Qt::ISODate));
        };
        fill({c.what, c.count,
            [&](int i) {
                const Work work = c.work(i);
                return std::pair{work == Work::nobody ? nullptr : work == Work::person ? kBob : kAgent, i % 9 == 0};
            },
            c.rows, true, true, true, {}, shape});
        store.write([&](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM comments"));
            for (const TaskRecord& t : Store::tasks(kList, h)) {
                const int i = c.count - t.id.mid(1).toInt();
                const WorkShape worked = workedAs(c.work(i));
                if (!worked.made || t.assigneeID != QLatin1String(kAgent))
                    continue;
                CommentRecord made = makeComment(actID(now.addSecs(-*worked.made), i % 3), t.id, kList);
                made.authorID = QString::fromLatin1(kAgent);
                RowCoding::insert(h, made);
            }
            for (int k = 0; k < c.made; ++k) {
                CommentRecord made = makeComment(QStringLiteral("c%1").arg(k, 5, 10, QLatin1Char('0')),
                    c.madeApart ? QStringLiteral("done-%1").arg(k) : QStringLiteral("done"), kOther);
                made.authorID = QString::fromLatin1(kAgent);
                RowCoding::insert(h, made);
            }
        });
        const auto inSections = [&](const std::vector<TaskRecord>& tasks) {
            const std::optional<std::vector<present::TaskSection>> sections
                = present::sections(store, tasks, Grouping::status, kToday, now);
            QStringList out;
            for (const present::TaskSection& section : *sections) {
                out.append(QStringLiteral("[%1]").arg(section.id));
                out.append(idsOf(section.tasks));
            }
            return out;
        };
        const std::vector<TaskRecord> whole = store.tasks(kList);
        for (const auto& [filter, through] : everyOneAndTwoOfThree()) {
            for (const char* word : {"", "recent", "alpha", "manual"}) {
                SCOPED_TRACE(std::string(through) + ", " + (*word ? word : "own"));
                const std::optional<ListSort> sort
                    = *word ? std::optional(ListSort{QStringLiteral("p-1"), 1, QString::fromLatin1(word)}) : std::nullopt;
                const std::optional<std::vector<TaskRecord>> head
                    = store.read([&](sql::Handle& h) { return present::statusSectionsHead(h, kList, sort, c.rows, now, filter); });
                const bool byHand = word == std::string_view("manual");
                const std::optional<bool> told = !byHand ? std::optional(c.head)
                    : c.byHand                           ? std::optional(*c.byHand && c.head)
                                                         : std::nullopt;
                if (told) {
                    ASSERT_EQ(head.has_value(), *told);
                }
                if (!head)
                    continue;
                std::vector<TaskRecord> open = whole;
                std::erase_if(open, [&](const TaskRecord& t) { return t.completed || (filter && !filter(t)); });
                ListPreferenceRecord preference;
                preference.sort = QString::fromLatin1(word);
                preference.manualOrder = order;
                open = RecordOrder::sortedTasks(std::move(open), preference);
                const QStringList drawn = inSections(*head);
                EXPECT_EQ(drawn.size() - drawn.filter(QRegularExpression(QStringLiteral("^\\["))).size(), c.rows);
                EXPECT_EQ(drawn.join(u' ').toStdString(), inSections(open).mid(0, drawn.size()).join(u' ').toStdString());
            }
        }
    }
}

// The heads by agent status, each fixture its own suite so that their long
// cases run beside the others.
class GroupingStoreStatusTest : public GroupingStoreTest {};
// Those of an agent busy on thousands: claiming nearly all of them, or at
// work on more within the day than are read with their acts.
class GroupingStoreBusyAgentTest : public GroupingStoreTest {};
// Those of an agent at more within the day than can be told apart.
class GroupingStoreBusyDayTest : public GroupingStoreTest {};

TEST_F(GroupingStoreStatusTest, StatusHeadIsTheFirstRowsOfTheWholeInSections)
{
    const StatusCase cases[] = {
        {"a few in each status among people's and nobody's, done to-dos among them", 300,
            [](int i) {
                const Work works[] = {Work::nobody, Work::quiet, Work::person, Work::working, Work::nobody,
                    Work::queued, Work::person};
                return i % 11 == 0 ? works[i % 7] : i % 2 ? Work::person : Work::nobody;
            },
            60, true},
        {"more of a status than the head holds", 300,
            [](int i) { return i % 20 == 3 ? Work::working : i % 20 == 4 ? Work::queued : Work::nobody; }, 12, true},
        {"no agent at all", 50, [](int i) { return i % 3 ? Work::person : Work::nobody; }, 20, true},
        {"fifty of the agents' waiting among thousands", 2600,
            [](int i) { return i % 50 == 0 ? Work::queued : Work::nobody; }, 30, true},
        {"more of the agents' to-dos than are read whole, a few at work", 2600,
            [](int i) {
                return i % 2 ? Work::nobody : i % 22 == 0 ? Work::working : i % 22 == 2 ? Work::quiet : Work::queued;
            },
            30, true},
        {"hundreds worked on, those at work only far down the list, and sparse there", 3000,
            [](int i) { return i % 2 ? Work::nobody : i >= 2000 && i % 10 == 0 ? Work::working : Work::quiet; }, 40,
            true},
        {"more of them, nearly all quiet: the queued end, then the quiet, then those of no agent", 2600,
            [](int i) { return i % 2 ? Work::person : i % 40 == 0 ? Work::queued : Work::quiet; }, 1400, true},
        {"more of them, and thousands made by the agent on a done to-do", 2600,
            [](int i) { return i % 2 == 0 ? Work::queued : Work::nobody; }, 30, true, 3000},
        {"more of them, and tens of thousands made by the agent on a done to-do", 2600,
            [](int i) { return i % 2 == 0 ? Work::queued : Work::nobody; }, 30, true, madeOnDone},
        {"fifty of them, at work and waiting, and tens of thousands made by the agent on a done to-do", 2600,
            [](int i) { return i % 50 == 0 ? Work::working : i % 50 == 1 ? Work::queued : Work::nobody; }, 30, true,
            madeOnDone},


    };
    expectStatusHeads(cases);
}

// Where the agent worked on more of them than are read with their acts.
TEST_F(GroupingStoreStatusTest, StatusHeadPastThoseWorkedOnIsTheFirstRowsOfTheWholeInSections)
{
    const StatusCase cases[] = {
        {"thousands worked on, long quiet, a few at work of every kind, more waiting", 5000, manyWorked, 120, true},
        {"the same, the rows among those at work", 5000, manyWorked, 30, true},
        {"thousands worked on, a few waiting, then the quiet", 5000,
            [](int i) { return manyWorked(i) == Work::queued && i % 400 != 10 ? Work::quiet : manyWorked(i); }, 120,
            true},
        {"thousands worked on, every one quiet, fewer than the rows: then those of no agent", 4400,
            [](int i) { return i % 2 ? Work::nobody : i % 100 == 0 ? Work::madeLongAgo : Work::quiet; }, 2300, true, 0,
            std::nullopt},
    };
    expectStatusHeads(cases);
}

// Where the agent claimed nearly every one of thousands, the few it did not
// are read for the queued: a walk for them passes its bound in every sort.
TEST_F(GroupingStoreBusyAgentTest, StatusHeadOfAFewWaitingAmongThousandsClaimedIsTheFirstRowsOfTheWhole)
{
    const StatusCase cases[] = {
        {"six thousand claimed long ago, a few waiting or made on before or since", 12'000,
            [](int i) {
                return i % 2         ? Work::nobody
                    : i % 1000 == 0  ? Work::queued
                    : i % 1000 == 250 ? Work::madeBefore
                    : i % 1000 == 500 ? Work::madeLongAgo
                                      : Work::quiet;
            },
            120, true},
        {"six thousand, one in twenty of them waiting: more than a walk of them finds in time", 12'000,
            [](int i) { return i % 2 ? Work::nobody : i % 40 == 0 ? Work::queued : Work::quiet; }, 400, true},
    };
    expectStatusHeads(cases);
}

// Where it left a few hundred of them unclaimed, a walk for those passes its
// bound only as above, or newest first or by hand, which place them by
// their ids, as they do a few thousand.
TEST_F(GroupingStoreBusyAgentTest, StatusHeadOfHundredsUnclaimedAmongThousandsIsTheFirstRowsOfTheWhole)
{
    const StatusCase cases[] = {
        // By hand, a walk for them would pass its bound of names.
        {"fifteen hundred unclaimed, more of the queued than the rows", 12'000,
            [](int i) { return i % 2 ? Work::nobody : i % 8 == 0 ? Work::queued : Work::quiet; }, 400, true},
        // Newest first and by hand, the first of those placed hold too few of
        // the queued: more are placed and read.
        {"six hundred unclaimed, a third of them made on since their assignment", 12'000,
            [](int i) {
                return i % 2      ? Work::nobody
                    : i % 60 == 0 ? Work::madeLongAgo
                    : i % 20 == 0 ? Work::queued
                                  : Work::quiet;
            },
            300, true},
    };
    expectStatusHeads(cases);
}

// Where the agent may have been at more of them within the day than are read
// with their acts, the first of those in the list's order are.
TEST_F(GroupingStoreBusyAgentTest, StatusHeadOfTheDaysWorkIsTheFirstRowsOfTheWholeInSections)
{
    const StatusCase cases[] = {
        {"more of them at work than are read: the first of them", 2600,
            [](int i) { return i % 13 ? Work::working : Work::nobody; }, 30, true},
        // By hand, the walk of a thousand of them may pass its bound.
        {"more of them of the day than are read, one in five at work", 5000,
            [](int i) { return i % 2 ? Work::nobody : i % 10 == 0 ? Work::working : Work::madeBeforeLately; }, 30,
            true, 0, std::nullopt},
        {"more of them of the day than are read, too few of them at work", 2600,
            [](int i) { return i % 13 == 0 ? Work::nobody : i % 40 == 1 ? Work::working : Work::madeBeforeLately; },
            120, false},
        {"thousands commented on two days ago: only what came within the day is read", 5000,
            [](int i) { return i % 5 == 4 ? Work::nobody : i % 50 == 0 ? Work::madeLately : Work::madeLongAgo; }, 30,
            true},
        {"thousands worked on and more than are read made on within the day", 5000,
            [](int i) { return i % 2 ? Work::nobody : i % 4 ? Work::quiet : Work::madeLately; }, 30, true},
    };
    expectStatusHeads(cases);
}

// Where they may have been at more within the day than can be told apart,
// the first of all the agent's to-dos in the list's order are read with
// their acts.
TEST_F(GroupingStoreBusyDayTest, StatusHeadPastWhatTheDayCanTellIsTheFirstOfTheAgentsToDos)
{
    const StatusCase cases[] = {
        {"more of them of the day than can be told, one in three at work", 10'000,
            [](int i) { return i % 2 ? Work::nobody : i % 3 == 0 ? Work::working : Work::madeBeforeLately; }, 30,
            true, 0, std::nullopt},
    };
    expectStatusHeads(cases);
}

// Where the agent made things within the day on thousands of done to-dos,
// the ids those acts name screen the walk for the few at work.
TEST_F(GroupingStoreBusyDayTest, StatusHeadWhereTheDaysActsNameThousandsOfDoneToDos)
{
    const StatusCase cases[] = {
        {"thousands claimed long ago, a few at work and waiting, and three thousand made on as many done to-dos",
            5000,
            [](int i) {
                return i % 2 ? Work::nobody : i % 100 == 0 ? Work::working : i % 100 == 2 ? Work::queued : Work::quiet;
            },
            120, true, 3000, true, true},
    };
    expectStatusHeads(cases);
}

// Where the agent made more since than can be of the day, the first of its
// to-dos are tried first; where they hold too few at work, those of the day
// are sought, unless the acts are more than are counted.
TEST_F(GroupingStoreBusyDayTest, StatusHeadWhereTheAgentMadeMoreThanCanBeOfTheDay)
{
    const StatusCase cases[] = {
        {"thousands claimed, half at work, and more made on a done to-do since than are counted", 5000,
            [](int i) { return i % 2 ? Work::nobody : i % 4 == 0 ? Work::working : Work::quiet; }, 30, true, 17'000,
            std::nullopt},
        {"thousands claimed long ago, a few at work, and more made on a done to-do since than can be of the day",
            5000, [](int i) { return i % 2 ? Work::nobody : i % 40 == 0 ? Work::working : Work::quiet; }, 120, true,
            5000, std::nullopt},
    };
    expectStatusHeads(cases);
}

struct TagCase {
    const char* what;
    int count;
    // The i-th to-do's title in the list's order, and whether done.
    std::function<std::pair<QString, bool>(int)> item;
    std::function<QString(int)> other;
    std::int64_t rows;
    bool head;
    bool idsCountUp = false;
};

QString elsewhere(int)
{
    return QStringLiteral("#aaa elsewhere");
}

// A tag of one title in five, some of two tags, done ones among them.
std::pair<QString, bool> spreadHome(int i)
{
    return std::pair{i % 5 ? QStringLiteral("#zz %1").arg(i)
            : i % 35 == 0  ? QStringLiteral("#home #work %1").arg(i)
                           : QStringLiteral("#home %1").arg(i),
        i % 7 == 3};
}

// Tags of every spelling: mixed case, outside ASCII (one whose lowercase
// is longer, one past the basic plane that UTF-16 would put before a wide
// letter), after white space outside ASCII, joined, with a comma after,
// and one that is not a tag at all ("a.#b").
QString spelled(int i)
{
    const char* titles[] = {"Plan #Home", "plan #home #Work", "\xC3\x89tude #\xC3\x89tude", "#\xC4\xB0stanbul trip",
        "note #\xE6\x97\xA5\xE6\x9C\xAC", "x\xE2\x80\x83#emspace", "y\xC2\xA0#nbsp", "z\xE1\xA0\x8E#mongol", "#a#b",
        "buy #home,", "a.#b not", "plain", "#\xF0\xA0\x80\x80 rare", "#\xEF\xBD\x81 wide", "#Zebra-stripe_1"};
    return QString::fromUtf8(titles[i % 15]) + QStringLiteral(" %1").arg(i);
}

// Each case's head in sections by tag, in every sort, for every one and
// through a filter, is the whole's first rows in its sections.
template <class Cases>
void GroupingStoreTest::expectTagHeads(const Cases& cases)
{
    const std::optional<ListSort> sorts[] = {std::nullopt, ListSort{QStringLiteral("p-1"), 1, QStringLiteral("recent")},
        ListSort{QStringLiteral("p-1"), 1, QStringLiteral("alpha")},
        ListSort{QStringLiteral("p-1"), 1, QStringLiteral("manual")}};
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.what);
        fillTitled(c.count, c.item, c.other, c.idsCountUp);
        for (const auto& [filter, through] : everyOneAndTwoOfThree()) {
            for (const std::optional<ListSort>& sort : sorts) {
                SCOPED_TRACE(std::string(through) + ", " + (sort ? sort->sort.toStdString() : "own"));
                const std::optional<TagSectionHeads::Head> head
                    = store.read([&](sql::Handle& h) { return present::tagSectionsHead(h, kList, sort, c.rows, filter); });
                ASSERT_EQ(head.has_value(), c.head);
                if (!head)
                    continue;
                const QStringList whole = wholeUpTo(c.rows, Grouping::tag, sort, filter);
                const QStringList wholeRows = whole.filter(QRegularExpression(QStringLiteral("^[^\\[]")));
                EXPECT_EQ(idsOf(head->rows).join(u' ').toStdString(), wholeRows.join(u' ').toStdString());
                // The pane draws each to-do once, regrouped.
                const QStringList shownRows
                    = store.read([&](sql::Handle& h) { return firstRows(shown(h, head->tasks, Grouping::tag), c.rows); });
                EXPECT_EQ(shownRows.join(u' ').toStdString(), whole.join(u' ').toStdString());
            }
        }
    }
}

TEST_F(GroupingStoreTest, TagsHeadIsTheFirstRowsOfTheWholeInSections)
{
    const TagCase cases[] = {
        {"every spelling of a tag, short sections spilling into the next, done to-dos among them", 300,
            [](int i) { return std::pair{spelled(i), i % 7 == 0}; }, elsewhere, 240, true},
        {"a tag past the basic plane after a wide letter", 300,
            [](int i) { return std::pair{spelled(i % 3 + 12), false}; }, elsewhere, 150, true},
        {"tags only of other lists or done to-dos lead nothing", 300,
            [](int i) { return std::pair{i % 3 ? QStringLiteral("open #bb %1").arg(i) : QStringLiteral("#aab done"), i % 3 == 0}; },
            elsewhere, 60, true},
        {"no tag at all", 300, [](int i) { return std::pair{QStringLiteral("plain %1").arg(i), false}; }, elsewhere, 50,
            true},
        {"a long first section, read through its words", 2200,
            [](int i) { return std::pair{QStringLiteral("#%1 %2").arg(i % 2 ? "home" : "work").arg(i), false}; },
            elsewhere, 30, true},
        {"many tags of one title each in another list, passed over", 300,
            [](int i) { return std::pair{QStringLiteral("#zz %1").arg(i), false}; },
            [](int i) { return QStringLiteral("#e%1 elsewhere").arg(i, 3, 10, QLatin1Char('0')); }, 30, true},
        {"a tag of thousands of titles in another list and none here, passed over", 2600,
            [](int i) { return std::pair{QStringLiteral("#zz %1").arg(i), false}; },
            [](int) { return QStringLiteral("#home elsewhere"); }, 30, true},
        {"a tag of thousands of titles elsewhere and done, a few open here, read whole", 2600,
            [](int i) {
                return i % 100 == 0 ? std::pair{QStringLiteral("#home open %1").arg(i), false}
                    : i % 2         ? std::pair{QStringLiteral("#home done %1").arg(i), true}
                                    : std::pair{QStringLiteral("plain %1").arg(i), false};
            },
            [](int) { return QStringLiteral("#home elsewhere"); }, 30, true},
        {"more words than are read: the first of them settle the first sections", 2100,
            [](int i) { return std::pair{QStringLiteral("#t%1").arg(i), false}; }, elsewhere, 30, true},
        {"a word after those read goes on from its tag's start outside ASCII, so its tag sorts first", 2100,
            [](int i) {
                return std::pair{i == 1500 ? QStringLiteral("#t\u2026 first") : QStringLiteral("#t%1").arg(i), false};
            },
            elsewhere, 30, true},
        {"a tag after those read starts with the Kelvin sign, whose lowercase sorts among ASCII's", 2100,
            [](int i) {
                return std::pair{i == 1500 ? QStringLiteral("#\u212Ax first") : QStringLiteral("#m%1").arg(i), false};
            },
            elsewhere, 30, true},
        {"the last word read is of a tag whose other words come after it, so that tag is not settled", 2100,
            [](int i) {
                return std::pair{i < 6 ? QStringLiteral("#b\u2026%1").arg(5 - i)
                        : i < 2003     ? QStringLiteral("##%1 no tag").arg(i, 4, 10, QLatin1Char('0'))
                                       : QStringLiteral("#zz %1").arg(i),
                    false};
            },
            elsewhere, 3, false},
        {"the words read settle fewer rows than a screenful", 2100,
            [](int i) {
                return std::pair{i < 10 ? QStringLiteral("#b%1").arg(i) : QStringLiteral("#c\u2026%1").arg(i), false};
            },
            elsewhere, 30, false},
        {"more words in another list than are read, none of them read", 2100,
            [](int i) { return std::pair{QStringLiteral("#b%1").arg(i % 40), false}; },
            [](int i) { return QStringLiteral("#a\u2026%1 elsewhere").arg(i); }, 30, true},
        {"more words of done to-dos than are read, none of them read", 2100,
            [](int i) {
                return i < 2050 ? std::pair{QStringLiteral("#a%1 done").arg(i, 4, 10, QLatin1Char('0')), true}
                                : std::pair{QStringLiteral("#b %1").arg(i), false};
            },
            elsewhere, 30, true},

    };
    expectTagHeads(cases);
}

// A tag of many titles is walked for its first rows, or read whole past the
// walk.
TEST_F(GroupingStoreTest, TagsHeadOfALongTagIsTheFirstRowsOfTheWholeInSections)
{
    const TagCase cases[] = {
        {"a tag of a thousand titles spread through the list, some of two tags, walked for its first rows", 6000,
            spreadHome,
            elsewhere, 120, true},
        {"the same, newest first the list's order backwards", 6000,
            spreadHome,
            elsewhere, 120, true, true},
        {"a tag of a thousand titles of which fewer than a screenful are open, the walk reaching the list's end",
            2400,
            [](int i) { return std::pair{QStringLiteral("%1 %2").arg(i % 2 ? "#home" : "#zz").arg(i), i % 2 && i % 40 != 1}; },
            elsewhere, 120, true},
    };
    expectTagHeads(cases);
}

// Where the tag's titles lie elsewhere than through the list's own order.
TEST_F(GroupingStoreTest, TagsHeadOfALongTagOutOfTheListsOrderIsTheFirstRowsOfTheWhole)
{
    const TagCase cases[] = {
        {"a tag of 1,200 titles spread through the order of titles, not the list's, some named nowhere by hand",
            6000,
            [](int i) {
                const QString title = QStringLiteral("%1 %2").arg(i * 7919 % 6000, 4, 10, QLatin1Char('0'));
                return std::pair{title.arg(i % 5 == 3 ? "#home" : "#zz"), i % 7 == 2};
            },
            elsewhere, 120, true},
        {"a tag of 660 titles, fewer than a screenful of them named by hand", 6000,
            [](int i) {
                const bool home = i % 10 == 3 || i % 100 == 8;
                return std::pair{QStringLiteral("%1 %2").arg(home ? "#home" : "#zz").arg(i), i % 9 == 4};
            },
            elsewhere, 120, true},
        {"a tag of 600 titles gathered at the list's end, past the walk, read whole", 6000,
            [](int i) { return std::pair{QStringLiteral("%1 %2").arg(i >= 5400 ? "#home" : "#zz").arg(i), false}; },
            elsewhere, 120, true},
        {"a tag of many titles elsewhere, walked", 3000,
            [](int i) { return std::pair{QStringLiteral("%1 #home").arg(i), i % 4 == 0}; },
            [](int) { return QStringLiteral("#home too"); }, 30, true},
    };
    expectTagHeads(cases);
}

} // namespace
} // namespace tf::testing::grouping_store

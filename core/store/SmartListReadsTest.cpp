#include "core/store/SmartListReads.h"

#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/AssigneeSectionHeads.h"
#include "core/store/AssigneeWalk.h"
#include "core/store/Hashtags.h"
#include "core/store/RowCoding.h"
#include "core/store/SmartListTagHeads.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace tf::testing {
namespace {

using SmartList = Store::SmartList;
using Shape = SmartListReads::Shape;
using SmartListReads::mineOf;

const QString dayBefore = QStringLiteral("2024-03-08");
const QString dayAfter = QStringLiteral("2024-03-10");

// The ids of the to-dos in the order of `key` of each, ties kept in turn:
// the list's to-dos grouped in sections in the sections' order.
template <class Key>
QStringList inTurnBy(std::vector<TaskRecord> tasks, const Key& key)
{
    std::stable_sort(
        tasks.begin(), tasks.end(), [&](const TaskRecord& a, const TaskRecord& b) { return key(a) < key(b); });
    return idsOf(tasks);
}

// A to-do's section by due date: overdue, today, tomorrow, later, none.
int dateSectionOf(const TaskRecord& t)
{
    if (!t.dueDate)
        return 4;
    return *t.dueDate < kToday ? 0 : *t.dueDate == kToday ? 1 : *t.dueDate == dayAfter ? 2 : 3;
}

// The to-dos' ids of the first `rows` rows in sections by tag, each once,
// in the list's order: each tag's section in turn, then those without one.
QStringList firstByTag(const std::vector<TaskRecord>& tasks, qsizetype rows)
{
    QHash<QString, QStringList> byTag;
    QStringList untagged;
    for (const TaskRecord& t : tasks) {
        const QStringList tags = Hashtags::in(t.title);
        if (tags.isEmpty())
            untagged.append(t.id);
        for (const QString& tag : QSet<QString>(tags.begin(), tags.end()))
            byTag[tag].append(t.id);
    }
    QStringList tags = byTag.keys();
    std::sort(tags.begin(), tags.end(),
        [](const QString& a, const QString& b) { return Text::compareCodePoints(a, b) < 0; });
    QStringList inRows;
    for (const QString& tag : tags)
        inRows += byTag.value(tag);
    inRows += untagged;
    const QStringList first = inRows.mid(0, rows);
    QStringList out;
    for (const TaskRecord& t : tasks) {
        if (first.contains(t.id))
            out.append(t.id);
    }
    return out;
}

struct ShapeCase {
    Shape shape;
    // The list's length once grown; 0 keeps the fixture's few.
    std::size_t rows;
    // A second accepted membership of a list, further down the sidebar.
    bool listHeldTwice = false;
};

std::string nameOf(const ::testing::TestParamInfo<ShapeCase>& info)
{
    const ShapeCase& c = info.param;
    std::string name = Store::rawValue(c.shape.list).toStdString() + (c.shape.overdueFirst ? "ByDate" : "")
        + (c.shape.everyonesAgents ? "OfEveryone" : "");
    name += "_" + std::to_string(c.rows) + (c.listHeldTwice ? "_heldTwice" : "");
    return name;
}

std::vector<ShapeCase> allCases()
{
    const Shape shapes[] = {{SmartList::Today}, {SmartList::Today, true}, {SmartList::Tomorrow}, {SmartList::Assigned},
        {SmartList::Starred}, {SmartList::All}, {SmartList::Completed}, {SmartList::Agents},
        {SmartList::Agents, false, true}};
    std::vector<ShapeCase> cases;
    for (const Shape& shape : shapes) {
        // The fixture's few, exactly a screenful, one over, many.
        for (std::size_t rows : {0, 100, 101, 300})
            cases.push_back({shape, rows});
    }
    for (SmartList list : {SmartList::Starred, SmartList::All, SmartList::Assigned, SmartList::Today})
        cases.push_back({{list}, 300, true});
    return cases;
}

// The fixture's account grown with to-dos spread over lists shown, pending
// and left, due before, on and after its day or not at all, some starred,
// assigned or done (with and without a completion time, times repeating),
// positions that repeat across lists, so that ids break the ties.
class SmartListReadsOver : public StoreReadFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    int added = 0;

    void add(std::size_t count)
    {
        static const char* lists[] = {"l-inbox", "l-work", "l-s1", "l-p2", "l-left", "l-pending", "l-s3", "l-home"};
        static const QString days[]
            = {dayBefore, kToday, dayAfter, QStringLiteral("2024-02-28"), QStringLiteral("2024-03-20")};
        store.write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < count; ++i, ++added) {
                TaskRow row{"", lists[added % std::size(lists)], ""};
                TaskRecord t = makeTask(row);
                t.id = QStringLiteral("x%1").arg(added, 4, 10, QLatin1Char('0'));
                t.position = QStringLiteral("a%1").arg(added % 37, 2, 10, QLatin1Char('0'));
                // Two tags, one of them twice, a tag's case and one outside
                // ASCII, a "#" that starts no tag, none.
                static const char* titles[]
                    = {"Plan #trip", "#b and #a", "Call #\u00dcber", "No tag", "#a #a-b", "a.#dot", "#Trip #b"};
                t.title = QString::fromUtf8(titles[(added / 2) % std::size(titles)]);
                t.dueDate = added % 6 == 5 ? std::optional<QString>() : std::optional(days[added % 5]);
                t.starred = added % 3 == 0;
                static const char* assignees[] = {"u-me", "u-bob", "ag-mine", "ag-bob", "", ""};
                // Off by one from the sixth done, so that some of each are open.
                const QString assignee = QString::fromLatin1(assignees[(added + 1) % std::size(assignees)]);
                t.assigneeID = assignee.isEmpty() ? std::nullopt : std::optional(assignee);
                t.completed = added % 6 == 0 || added % 7 == 0;
                if (t.completed && added % 5 != 0)
                    t.completedAt = QStringLiteral("2024-03-0%1T10:00:00Z").arg(1 + added % 8);
                RowCoding::insert(h, t);
            }
        });
    }

    // Adds to-dos until the list holds exactly `rows`: each adds one row at
    // most, so a batch as large as what is missing never goes over.
    void grow(const Shape& shape, std::size_t rows)
    {
        for (std::size_t held = expected(shape).size(); held < rows; held = expected(shape).size())
            add(rows - held);
    }

    // The store's own read, in sections by date when asked: the overdue first.
    std::vector<TaskRecord> expected(const Shape& shape)
    {
        std::vector<TaskRecord> full = shape.everyonesAgents ? store.agentsList(Store::AgentScope::everyone)
                                                             : store.smartList(shape.list, kToday);
        if (shape.overdueFirst)
            std::stable_partition(full.begin(), full.end(), [](const TaskRecord& t) { return *t.dueDate < kToday; });
        return full;
    }
};

TEST_P(SmartListReadsOver, HeadsAreTheFirstRowsAndTheWholeIsTheStoresOwnRead)
{
    const ShapeCase& c = GetParam();
    if (c.listHeldTwice)
        membership("m-work-2", "u-me", "l-work", "accepted", "a05");
    grow(c.shape, c.rows);
    const std::vector<TaskRecord> full = expected(c.shape);
    if (c.rows) {
        ASSERT_EQ(full.size(), c.rows);
    }
    const QStringList fullIDs = idsOf(full);
    for (std::int64_t rows : {std::int64_t{1}, std::int64_t{100}, std::int64_t{101}, std::int64_t{1000}}) {
        SCOPED_TRACE(rows);
        // A list short enough is read whole at once; a longer one never.
        const std::optional<SmartListReads::Rows> small
            = store.read([&](sql::Handle& h) {
                return SmartListReads::wholeIfShort(h, mineOf(h), c.shape, kToday, rows);
            });
        if (full.size() <= static_cast<std::size_t>(rows)) {
            EXPECT_TRUE(small && small->tasks == full);
        } else {
            EXPECT_FALSE(small);
        }
        if (!SmartListReads::hasHead(c.shape.list))
            continue;
        const SmartListReads::Rows head
            = store.read([&](sql::Handle& h) { return SmartListReads::head(h, mineOf(h), c.shape, kToday, rows); });
        EXPECT_EQ(idsOf(head.tasks), fullIDs.mid(0, std::min<qsizetype>(rows, fullIDs.size())));
        EXPECT_TRUE(std::is_sorted(head.tasks.begin(), head.tasks.end(),
            [&](const TaskRecord& a, const TaskRecord& b) { return head.order.before(a, b); }));
        if ((c.shape.list == SmartList::Today || c.shape.list == SmartList::Tomorrow) && !c.shape.overdueFirst) {
            // In sections by list: list by list down the sidebar, each in the
            // day's order; a list held twice at its later place.
            const RecordOrder::ListOffsets offsets = RecordOrder::listOffsets(store.lists());
            const QStringList byListIDs
                = inTurnBy(full, [&](const TaskRecord& t) { return offsets.value(t.listID, 0); });
            const std::optional<SmartListReads::Rows> lists
                = store.read([&](sql::Handle& h) {
                    return SmartListReads::listsHead(h, mineOf(h), c.shape, kToday, rows);
                });
            ASSERT_TRUE(lists);
            EXPECT_EQ(idsOf(lists->tasks), byListIDs.mid(0, std::min<qsizetype>(rows, byListIDs.size())));
        }
        if (c.shape.list == SmartList::Assigned || c.shape.list == SmartList::Starred
            || c.shape.list == SmartList::All) {
            // In sections by due date, each section list by list down the
            // sidebar.
            const QStringList byDateIDs = inTurnBy(full, dateSectionOf);
            const std::optional<SmartListReads::Rows> dates
                = store.read([&](sql::Handle& h) {
                    return SmartListReads::datesHead(h, mineOf(h), c.shape, kToday, rows);
                });
            ASSERT_TRUE(dates);
            EXPECT_EQ(idsOf(dates->tasks), byDateIDs.mid(0, std::min<qsizetype>(rows, byDateIDs.size())));
            // Of two assignees' alone, as the Agents list reads its agents'.
            const QStringList two{QStringLiteral("ag-mine"), QStringLiteral("u-bob")};
            std::vector<TaskRecord> theirs = full;
            std::erase_if(theirs, [&](const TaskRecord& t) { return !t.assigneeID || !two.contains(*t.assigneeID); });
            const QStringList theirIDs = inTurnBy(theirs, dateSectionOf);
            const std::optional<SmartListReads::Rows> theirDates = store.read(
                [&](sql::Handle& h) { return SmartListReads::datesHead(h, mineOf(h), c.shape, kToday, rows, two); });
            ASSERT_TRUE(theirDates);
            EXPECT_EQ(idsOf(theirDates->tasks), theirIDs.mid(0, std::min<qsizetype>(rows, theirIDs.size())));
        }
        // In sections by tag, the to-dos of the first rows each once; of two
        // assignees' alone, as the Agents list reads its agents'.
        const std::optional<SmartListReads::Rows> byTag = store.read(
            [&](sql::Handle& h) { return SmartListTagHeads::head(h, mineOf(h), c.shape, kToday, rows); });
        ASSERT_TRUE(byTag);
        EXPECT_EQ(idsOf(byTag->tasks), firstByTag(full, rows));
        // Whole records, as the whole holds them.
        for (const TaskRecord& t : byTag->tasks)
            EXPECT_TRUE(std::find(full.begin(), full.end(), t) != full.end()) << t.id.toStdString();
        const QStringList two{QStringLiteral("ag-mine"), QStringLiteral("u-bob")};
        std::vector<TaskRecord> theirs = full;
        std::erase_if(theirs, [&](const TaskRecord& t) { return !t.assigneeID || !two.contains(*t.assigneeID); });
        const std::optional<SmartListReads::Rows> theirTags = store.read(
            [&](sql::Handle& h) { return SmartListTagHeads::head(h, mineOf(h), c.shape, kToday, rows, two); });
        ASSERT_TRUE(theirTags);
        EXPECT_EQ(idsOf(theirTags->tasks), firstByTag(theirs, rows));
        if (c.shape.list == SmartList::Completed || c.shape.overdueFirst)
            continue;
        // In sections of assignees: one of them, two, then nobody's; one
        // assignee in none.
        const std::vector<AssigneeSectionHeads::Section> sections{{{QStringLiteral("u-bob")}, false},
            {{QStringLiteral("ag-mine"), QStringLiteral("u-me")}, false}, {{}, true}};
        QStringList inSections;
        for (const AssigneeSectionHeads::Section& section : sections) {
            for (const TaskRecord& t : full) {
                if (t.assigneeID ? section.assignees.contains(*t.assigneeID) : section.unassigned)
                    inSections.append(t.id);
            }
        }
        const std::optional<SmartListReads::Rows> byAssignees = store.read(
            [&](sql::Handle& h) {
                return SmartListReads::assigneesHead(h, mineOf(h), c.shape, kToday, sections, rows);
            });
        ASSERT_TRUE(byAssignees);
        EXPECT_EQ(idsOf(byAssignees->tasks), inSections.mid(0, std::min<qsizetype>(rows, inSections.size())));
    }
    const SmartListReads::Rows whole = store.read([&](sql::Handle& h) {
        return SmartListReads::whole(h, mineOf(h), c.shape, kToday);
    });
    EXPECT_EQ(whole.tasks, full);
    if (SmartListReads::hasHead(c.shape.list) && c.shape.list != SmartList::Completed) {
        // The agents' to-dos in the list's order, or none past the bound.
        const QStringList agents{QStringLiteral("ag-mine"), QStringLiteral("ag-bob")};
        QStringList agentsOwn;
        for (const TaskRecord& t : full) {
            if (t.assigneeID && agents.contains(*t.assigneeID))
                agentsOwn.append(t.id);
        }
        const auto ofAgents = [&](std::int64_t upTo) {
            return store.read([&](sql::Handle& h) {
                return SmartListReads::ofAssignees(h, mineOf(h), c.shape, kToday, agents, upTo);
            });
        };
        const std::optional<SmartListReads::Rows> held = ofAgents(agentsOwn.size());
        ASSERT_TRUE(held);
        EXPECT_EQ(idsOf(held->tasks), agentsOwn);
        if (!agentsOwn.isEmpty()) {
            EXPECT_FALSE(ofAgents(agentsOwn.size() - 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShapeAndSize, SmartListReadsOver, ::testing::ValuesIn(allCases()), nameOf);

class SmartListHeadPlans : public StoreReadFixture {
protected:
    // Lists with none of the to-dos, above every other in the sidebar.
    void addEmptyLists(int from, int to)
    {
        store.write([&](sql::Handle& h) {
            for (int i = from; i < to; ++i) {
                const QString id = QStringLiteral("l-empty-%1").arg(i, 5, 10, QLatin1Char('0'));
                RowCoding::insert(h, ListRecord(id, 1, id, QStringLiteral("a0"), false, std::nullopt, std::nullopt));
                const QString sidebar = QStringLiteral("0%1").arg(i, 5, 10, QLatin1Char('0'));
                RowCoding::insert(h, MembershipRecord(QStringLiteral("m-") + id, 1, kMe, id, QStringLiteral("editor"),
                    false, QStringLiteral("accepted"), std::nullopt, sidebar, std::nullopt));
            }
        });
    }

    QStringList plan(const QString& statement, const sql::Arguments& arguments)
    {
        return store.read([&](sql::Handle& h) {
            QStringList lines;
            for (const sql::Row& row : h.query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, arguments))
                lines.append(row.text(QStringLiteral("detail")));
            return lines;
        });
    }
};

// Each head walks an index in the order it gives, so the read ends at its
// last row; a sort of its own would have to see every row first. Starred
// sorts a list's own few. An assignee's to-dos of a smart list are read off
// the assignees' index alone.
TEST_F(SmartListHeadPlans, EachHeadWalksAnIndexInItsOrder)
{
    const sql::Named lists = sql::named(QStringLiteral("lists"), QStringLiteral("[]"));
    const sql::Named today = sql::named(QStringLiteral("today"), kToday);
    const sql::Named rows = sql::named(QStringLiteral("rows"), 1);
    const sql::Named list = sql::named(QStringLiteral("list"), QStringLiteral("l-inbox"));
    struct Step {
        const char* what;
        QString statement;
        sql::Arguments arguments;
        const char* index;
        bool sorts;
    };
    const Step steps[] = {
        {"overdue", StoreStatements::overdueHead(), {lists, today, rows}, "tasks_open_dated_in_day_order", false},
        {"due today", StoreStatements::dueTodayHead(), {lists, today, rows}, "tasks_open_dated_in_day_order", false},
        {"done, untimed", StoreStatements::completedUntimedHead(), {lists, rows}, "tasks_done_in_completion_order", false},
        {"done, timed", StoreStatements::completedTimedHead(), {lists, rows}, "tasks_done_in_completion_order", false},
        {"a list's open", StoreStatements::listHead(SmartList::All), {list, rows}, "tasks_on_list_id_position", false},
        {"a list's starred", StoreStatements::listHead(SmartList::Starred), {list, rows}, "tasks_open_starred_on_list_id",
            true},
        {"a list's assigned", StoreStatements::listHead(SmartList::Assigned),
            {list, rows, sql::named(QStringLiteral("me"), kMe)}, "tasks_open_on_assignee_id", false},
        {"an assignee's of All", StoreStatements::assigneeKeys(SmartList::All),
            {lists, rows, sql::named(QStringLiteral("assignee"), kMe)}, "COVERING INDEX tasks_open_on_assignee_id",
            false},
        {"an assignee's of All, counted", StoreStatements::assigneeKeysCount(SmartList::All),
            {lists, rows, sql::named(QStringLiteral("assignee"), kMe)}, "COVERING INDEX tasks_open_on_assignee_id",
            false},
        {"an assignee's of Today", StoreStatements::assigneeKeys(SmartList::Today),
            {lists, today, rows, sql::named(QStringLiteral("assignee"), kMe)},
            "COVERING INDEX tasks_open_on_assignee_id", false},
        {"a list's of Today", StoreStatements::dayListKeysOfList(SmartList::Today), {list, today, rows},
            "COVERING INDEX tasks_open_dated_rows", false},
        {"a list's of Today in order", StoreStatements::dayListKeysOfListInOrder(SmartList::Today),
            {list, today, rows}, "COVERING INDEX tasks_open_dated_in_day_order", false},
        {"assignees' of Today in order", StoreStatements::dayListKeysOfAssignees(SmartList::Today),
            {lists, today, rows, sql::named(QStringLiteral("assignees"), QStringLiteral("[]")),
                sql::named(QStringLiteral("unassigned"), 1)},
            "COVERING INDEX tasks_open_dated_in_day_order", false},
        {"a list's of All due today, in order",
            StoreStatements::dateSectionKeysOfList(SmartList::All, QStringLiteral("due_date = ?"), true),
            {list, rows, kToday}, "COVERING INDEX tasks_open_on_list_id_due_date", false},
        {"a list's of two assignees of All due today, in order",
            StoreStatements::dateSectionKeysOfList(SmartList::All,
                QStringLiteral("due_date = ? AND assignee_id IN (SELECT value FROM json_each(?))"), true),
            {list, rows, kToday, QStringLiteral("[\"u-1\",\"u-2\"]")}, "COVERING INDEX tasks_open_on_list_id_due_date",
            false},
        {"a list's undated of Assigned, in order",
            StoreStatements::dateSectionKeysOfList(SmartList::Assigned, QStringLiteral("due_date IS NULL"), true),
            {list, rows, sql::named(QStringLiteral("me"), kMe)}, "COVERING INDEX tasks_open_on_list_id_due_date",
            false},
        {"a list's overdue of Starred",
            StoreStatements::dateSectionKeysOfList(SmartList::Starred, QStringLiteral("due_date < ?"), false),
            {list, rows, kToday}, "COVERING INDEX tasks_open_on_list_id_due_date", false},
        {"a list's overdue of All in order",
            StoreStatements::dateSectionKeysOfListInOrder(SmartList::All, QStringLiteral("due_date < ?")),
            {list, rows, kToday}, "COVERING INDEX tasks_open_dated_in_day_order", false},
        {"a word's titles of Today", StoreStatements::smartListOfTagTerm(SmartList::Today),
            {lists, today, sql::named(QStringLiteral("term"), QStringLiteral("#a"))},
            "USING INDEX sqlite_autoindex_tasks", false},
        {"an assignee's of Starred", StoreStatements::assigneeKeys(SmartList::Starred),
            {lists, rows, sql::named(QStringLiteral("assignee"), kMe)}, "COVERING INDEX tasks_open_on_assignee_id",
            false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const QString shown = plan(s.statement, s.arguments).join(QLatin1Char('\n'));
        EXPECT_TRUE(shown.contains(QLatin1String(s.index))) << shown.toStdString();
        EXPECT_EQ(shown.contains(QLatin1String("TEMP B-TREE")), s.sorts) << shown.toStdString();
    }
}

// The to-dos the agents worked on are found off the table of those by
// assignee, and of a list by its list too, each one's rowid told by its
// key: however many to-dos the agents hold, done or open, and whatever
// they made on done ones, no row is read but those the reads return.
TEST_F(SmartListHeadPlans, AgentsWorkedToDosAreReadOffTheirOwnTable)
{
    const sql::Named assignees = sql::named(QStringLiteral("assignees"), QStringLiteral("[\"ag-1\"]"));
    const sql::Named lists = sql::named(QStringLiteral("lists"), QStringLiteral("[]"));
    const sql::Named rows = sql::named(QStringLiteral("rows"), 1);
    const QString byAssignee
        = QStringLiteral("SEARCH worked_tasks USING COVERING INDEX worked_tasks_on_assignee_id_list_id (assignee_id=?");
    const QString rowByKey = QStringLiteral("INTEGER PRIMARY KEY (rowid=?)");
    struct Plan {
        const char* what;
        QString shown;
        QString seek;
    };
    const Plan plans[] = {
        {"their open to-dos", plan(StoreStatements::workedRows(false), {assignees, rows}).join(QLatin1Char('\n')),
            byAssignee + QStringLiteral(")")},
        {"their open to-dos of a list",
            plan(StoreStatements::workedRows(true),
                {assignees, rows, sql::named(QStringLiteral("list"), QStringLiteral("l-1"))})
                .join(QLatin1Char('\n')),
            byAssignee + QStringLiteral(" AND list_id=?)")},
    };
    for (const Plan& p : plans) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(p.shown.contains(p.seek)) << p.shown.toStdString();
        const QString byKey = QStringLiteral("SEARCH tasks USING COVERING INDEX sqlite_autoindex_tasks_1 (id=?)");
        EXPECT_TRUE(p.shown.contains(byKey)) << p.shown.toStdString();
        EXPECT_FALSE(p.shown.contains(QRegularExpression(QStringLiteral("SCAN (worked_tasks|tasks)\\b"))))
            << p.shown.toStdString();
    }
    // They are counted first off that index alone.
    const sql::Named list = sql::named(QStringLiteral("list"), QStringLiteral("l-1"));
    const std::pair<QString, QString> counts[] = {
        {plan(StoreStatements::workedCountUpTo(false), {assignees, rows}).join(u'\n'), byAssignee + u')'},
        {plan(StoreStatements::workedCountUpTo(true), {assignees, rows, list}).join(u'\n'),
            byAssignee + QStringLiteral(" AND list_id=?)")}};
    for (const auto& [counted, seek] : counts) {
        EXPECT_TRUE(counted.contains(seek)) << counted.toStdString();
        EXPECT_FALSE(counted.contains(QRegularExpression(QStringLiteral("SCAN (worked_tasks|tasks)\\b|\\btasks "))))
            << counted.toStdString();
    }
    // Then only those rows are read, each by its rowid.
    const sql::Named none = sql::named(QStringLiteral("rowids"), QStringLiteral("[]"));
    const QString read = plan(StoreStatements::smartListOfRows(SmartList::Today),
        {none, lists, sql::named(QStringLiteral("today"), kToday)})
                             .join(QLatin1Char('\n'));
    EXPECT_TRUE(read.contains(QStringLiteral("SEARCH tasks USING ") + rowByKey)) << read.toStdString();
    EXPECT_FALSE(read.contains(QLatin1String("SCAN tasks"))) << read.toStdString();
    // Or by their ids, where those of the day were found anywhere.
    const QString byIDs = plan(StoreStatements::smartListOfIDs(SmartList::Today),
        {sql::named(QStringLiteral("ids"), QStringLiteral("[]")), lists, sql::named(QStringLiteral("today"), kToday)})
                              .join(QLatin1Char('\n'));
    EXPECT_TRUE(byIDs.contains(QLatin1String("SEARCH tasks USING INDEX sqlite_autoindex_tasks_1 (id=?)")))
        << byIDs.toStdString();
    EXPECT_FALSE(byIDs.contains(QLatin1String("SCAN tasks"))) << byIDs.toStdString();
    // All's are placed by their worked entries alone, each found by its key.
    const QString worked
        = plan(StoreStatements::workedKeysOfIDs(), {sql::named(QStringLiteral("ids"), QStringLiteral("[]")), lists})
              .join(QLatin1Char('\n'));
    EXPECT_TRUE(worked.contains(QLatin1String("SEARCH w USING PRIMARY KEY (task_id=?)"))) << worked.toStdString();
    EXPECT_FALSE(worked.contains(QRegularExpression(QStringLiteral("SCAN w\\b|\\btasks\\b")))) << worked.toStdString();
}

// What the agents may have been at within the day is found off their acts
// by maker and time, reading none of their rows, and off their claimed open
// to-dos by time of assignment: no table is scanned, however much they made
// before.
TEST_F(SmartListHeadPlans, AgentsLateWorkIsFoundOffItsTimes)
{
    const sql::Named assignees = sql::named(QStringLiteral("assignees"), QStringLiteral("[\"ag-1\"]"));
    const sql::Named rows = sql::named(QStringLiteral("rows"), 1);
    const char* const acts[][2]
        = {{"comments", "author_id"}, {"links", "created_by_id"}, {"subtasks", "created_by_id"}};
    const sql::Named since = sql::named(QStringLiteral("since"), QStringLiteral("0190ABCDEF01"));
    const QString made = plan(StoreStatements::workedSince(true),
        {assignees, since, sql::named(QStringLiteral("list"), QStringLiteral("l-1"))})
                             .join(QLatin1Char('\n'));
    for (int table = 0; table < 3; ++table) {
        SCOPED_TRACE(acts[table][0]);
        const QString counted = plan(StoreStatements::madeCountUpTo(table), {assignees, rows, since}).join(u'\n');
        const QString index = QStringLiteral("SEARCH %1 USING COVERING INDEX %1_on_%2_made_at (%2=? AND <expr>>?)")
                                  .arg(QLatin1String(acts[table][0]), QLatin1String(acts[table][1]));
        EXPECT_TRUE(counted.contains(index)) << counted.toStdString();
        EXPECT_TRUE(made.contains(index)) << made.toStdString();
    }
    const QString assigned = plan(StoreStatements::claimedAssignedSince(true),
        {assignees, rows, sql::named(QStringLiteral("since"), QStringLiteral("2024-03-08 12:00:00")),
            sql::named(QStringLiteral("list"), QStringLiteral("l-1"))})
                                 .join(QLatin1Char('\n'));
    const QString index = QStringLiteral("SEARCH tasks USING INDEX tasks_open_claimed_on_assignee_id_assigned_at ");
    for (const char* range : {"(assignee_id=? AND <expr>>?)", "(assignee_id=? AND <expr>=?)"})
        EXPECT_TRUE(assigned.contains(index + QLatin1String(range))) << range << "\n" << assigned.toStdString();
    // Those acted on are kept where they are worked on, each sought by its id.
    EXPECT_TRUE(made.contains(QRegularExpression(QStringLiteral("SEARCH worked_tasks .*task_id=\\?"))))
        << made.toStdString();
    EXPECT_FALSE(made.contains(QLatin1String("SCAN worked_tasks"))) << made.toStdString();
    EXPECT_FALSE(assigned.contains(QRegularExpression(QStringLiteral("SCAN (worked_tasks|tasks)\\b"))))
        << assigned.toStdString();
}

// A to-do the agent made many things on within the day is one of those it
// may have been at, counted once against the bound, however many acts
// name it.
TEST_F(SmartListHeadPlans, AToDoOfManyActsOfTheDayIsCountedOnce)
{
    const QString agent = QStringLiteral("ag-1");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < 5; ++i) {
            TaskRecord task = tf::testing::makeTask(QStringLiteral("t-%1").arg(i), QStringLiteral("l-1"));
            task.assigneeID = agent;
            RowCoding::insert(h, task);
            for (int k = 0; k < 4; ++k) {
                CommentRecord made = tf::testing::makeComment(
                    UUIDv7::generate(now.addSecs(-600 - k)), task.id, task.listID);
                made.authorID = agent;
                RowCoding::insert(h, made);
            }
        }
    });
    const auto late = [&](const std::optional<QString>& list, std::int64_t upTo) {
        return store.read([&](sql::Handle& h) {
            return AssigneeSectionHeads::workedSince(list, {agent}, now.addSecs(-3600), upTo, h);
        });
    };
    for (const std::optional<QString>& list : {std::optional(QStringLiteral("l-1")), std::optional<QString>()}) {
        SCOPED_TRACE(list.value_or(QStringLiteral("every list")).toStdString());
        const std::optional<QStringList> five = late(list, 5);
        ASSERT_TRUE(five.has_value()) << "twenty acts on five to-dos";
        EXPECT_EQ(QSet<QString>(five->begin(), five->end()).size(), 5);
        EXPECT_EQ(five->size(), 5);
        EXPECT_FALSE(late(list, 4).has_value()) << "more to-dos than the bound";
    }
}

// The acts of the day name the to-dos they were made on, done ones and
// those of other lists too, where those the agent may have been at are
// only the list's open ones; a claimed one assigned since is among both.
TEST_F(SmartListHeadPlans, TheActsOfTheDayNameMoreThanTheToDosTheAgentWasAt)
{
    const QString agent = QStringLiteral("ag-1");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        const char* id;
        const char* list;
        bool done;
        bool claimedLately;
        std::optional<int> madeAgo;
    } stored[] = {{"t-1", "l-1", false, false, 600}, {"d-1", "l-1", true, false, 600},
        {"o-1", "l-2", false, false, 600}, {"p-1", "l-1", false, true, std::nullopt},
        {"q-1", "l-1", false, false, 7200}};
    store.write([&](sql::Handle& h) {
        for (const auto& row : stored) {
            TaskRecord task = tf::testing::makeTask(QString::fromLatin1(row.id), QString::fromLatin1(row.list));
            task.assigneeID = agent;
            task.completed = row.done;
            task.assignedAt = now.addSecs(row.claimedLately ? -600 : -86400).toString(Qt::ISODateWithMs);
            task.agentClaimed = row.claimedLately;
            RowCoding::insert(h, task);
            if (row.madeAgo) {
                CommentRecord made
                    = tf::testing::makeComment(UUIDv7::generate(now.addSecs(-*row.madeAgo)), task.id, task.listID);
                made.authorID = agent;
                RowCoding::insert(h, made);
            }
        }
    });
    const std::optional<QString> everyList;
    const struct {
        bool acted;
        std::optional<QString> list;
        std::int64_t upTo;
        std::optional<QStringList> named;
    } cases[] = {
        {false, QStringLiteral("l-1"), 10, QStringList{QStringLiteral("p-1"), QStringLiteral("t-1")}},
        {false, everyList, 10, QStringList{QStringLiteral("o-1"), QStringLiteral("p-1"), QStringLiteral("t-1")}},
        {true, QStringLiteral("l-1"), 10,
            QStringList{QStringLiteral("d-1"), QStringLiteral("o-1"), QStringLiteral("p-1"), QStringLiteral("t-1")}},
        {true, everyList, 10,
            QStringList{QStringLiteral("d-1"), QStringLiteral("o-1"), QStringLiteral("p-1"), QStringLiteral("t-1")}},
        {true, QStringLiteral("l-1"), 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.acted ? "acted" : "worked") + " in "
            + c.list.value_or(QStringLiteral("every list")).toStdString() + " up to " + std::to_string(c.upTo));
        std::optional<QStringList> named = store.read([&](sql::Handle& h) {
            const QDateTime since = now.addSecs(-3600);
            return c.acted ? AssigneeSectionHeads::actedSince(c.list, {agent}, since, c.upTo, h)
                           : AssigneeSectionHeads::workedSince(c.list, {agent}, since, c.upTo, h);
        });
        if (named)
            named->sort();
        EXPECT_EQ(named, c.named);
    }
}

TEST_F(SmartListHeadPlans, NothingWithoutASignedInUserOrRows)
{
    for (SmartList list : {SmartList::Today, SmartList::Starred, SmartList::All, SmartList::Completed}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        EXPECT_TRUE(store.read([&](sql::Handle& h) {
            return tf::SmartListReads::head(h, mineOf(h), {list}, kToday, 0);
        }).tasks.empty());
    }
    // The agents' list has no head: the window reads it whole.
    EXPECT_FALSE(tf::SmartListReads::hasHead(SmartList::Agents));
    signIn(QStringLiteral("u-nobody"));
    for (SmartList list : {SmartList::Today, SmartList::All, SmartList::Completed}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        EXPECT_TRUE(store.read([&](sql::Handle& h) {
            return tf::SmartListReads::head(h, mineOf(h), {list}, kToday, 10);
        }).tasks.empty());
        EXPECT_TRUE(store.read([&](sql::Handle& h) {
            return tf::SmartListReads::whole(h, mineOf(h), {list}, kToday);
        }).tasks.empty());
    }
}

// A section of thousands of to-dos is walked in the list's order, not read
// whole; thousands of sections before a screenful have no head: the window
// waits for the whole instead of holding a frame.
TEST_F(SmartListHeadPlans, LongSectionsAreWalkedAndThousandsOfSectionsHaveNoHead)
{
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < 2'500; ++i) {
            TaskRecord t = makeTask({"", i % 5 ? "l-inbox" : "l-work", ""});
            t.id = QStringLiteral("b%1").arg(i, 6, 10, QLatin1Char('0'));
            t.position = QStringLiteral("p%1").arg(2'500 - i, 6, 10, QLatin1Char('0'));
            t.dueDate = kToday;
            t.assigneeID = QStringLiteral("u-ann");
            RowCoding::insert(h, t);
        }
    });
    const auto head = [&](SmartList list, const std::vector<AssigneeSectionHeads::Section>& sections) {
        return store.read(
            [&](sql::Handle& h) {
                return SmartListReads::assigneesHead(h, mineOf(h), {list}, kToday, sections, 100);
            });
    };
    const AssigneeSectionHeads::Section ann{{QStringLiteral("u-ann")}, false};
    for (SmartList list : {SmartList::Today, SmartList::All}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        // Ann's alone, and with nobody's, one of the fixture's lists
        // having a few of those.
        QStringList anns, annsAndNobodys;
        for (const TaskRecord& t : store.smartList(list, kToday)) {
            if (t.assigneeID == QStringLiteral("u-ann"))
                anns.append(t.id);
            if (t.assigneeID == QStringLiteral("u-ann") || !t.assigneeID)
                annsAndNobodys.append(t.id);
        }
        ASSERT_GT(anns.size(), 2'000);
        ASSERT_GT(annsAndNobodys.size(), anns.size());
        const std::optional<SmartListReads::Rows> walked = head(list, {ann});
        ASSERT_TRUE(walked);
        EXPECT_EQ(idsOf(walked->tasks), anns.mid(0, 100));
        const std::optional<SmartListReads::Rows> withNobody = head(list, {{ann.assignees, true}});
        ASSERT_TRUE(withNobody);
        EXPECT_EQ(idsOf(withNobody->tasks), annsAndNobodys.mid(0, 100));

        std::vector<AssigneeSectionHeads::Section> many;
        for (int i = 0; i < AssigneeWalk::readsUpTo; ++i)
            many.push_back({{QStringLiteral("u-none-%1").arg(i)}, false});
        many.push_back(ann);
        EXPECT_FALSE(head(list, many));
        if (list == SmartList::Today) {
            // By list: the inbox's 2,000 and more walked in the day's order,
            // the work list's 500 read whole and sorted.
            QStringList byList;
            for (const char* l : {"l-inbox", "l-work"}) {
                for (const TaskRecord& t : store.smartList(list, kToday)) {
                    if (t.listID == QLatin1String(l))
                        byList.append(t.id);
                }
            }
            const std::optional<SmartListReads::Rows> lists = store.read(
                [&](sql::Handle& h) { return SmartListReads::listsHead(h, mineOf(h), {list}, kToday, 100); });
            ASSERT_TRUE(lists);
            EXPECT_EQ(idsOf(lists->tasks), byList.mid(0, 100));
        }
        // A hundred fewer leave Ann's own reads room.
        many.erase(many.begin(), many.begin() + 100);
        EXPECT_TRUE(head(list, many));
    }
}

// By due date a long section of a range of days is walked in each list's
// order, and one of no date read in it; thousands of lists before a
// screenful have no head.
TEST_F(SmartListHeadPlans, ByDueDateLongSectionsAreWalkedAndThousandsOfListsHaveNoHead)
{
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < 4'000; ++i) {
            TaskRecord t = makeTask({"", i % 5 ? "l-inbox" : "l-work", ""});
            t.id = QStringLiteral("c%1").arg(i, 6, 10, QLatin1Char('0'));
            t.position = QStringLiteral("p%1").arg(4'000 - i, 6, 10, QLatin1Char('0'));
            const QString overdue = QStringLiteral("2024-03-0%1").arg(1 + i % 7);
            t.dueDate = i % 4 == 3 ? std::optional<QString>() : std::optional(overdue);
            t.assigneeID = i % 10 == 9 ? std::optional<QString>() : std::optional(kMe);
            RowCoding::insert(h, t);
        }
    });
    const auto byDate = [&](SmartList list) { return inTurnBy(store.smartList(list, kToday), dateSectionOf); };
    const auto head = [&](SmartList list, std::int64_t rows) {
        return store.read([&](sql::Handle& h) {
            return SmartListReads::datesHead(h, mineOf(h), {list}, kToday, rows);
        });
    };
    for (SmartList list : {SmartList::All, SmartList::Assigned}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        const QStringList expected = byDate(list);
        const std::vector<TaskRecord> tasks = store.smartList(list, kToday);
        const auto overdueInInbox = [](const TaskRecord& t) {
            return t.listID == QLatin1String("l-inbox") && t.dueDate && *t.dueDate < kToday;
        };
        ASSERT_GT(std::count_if(tasks.begin(), tasks.end(), overdueInInbox), 2'000);
        // The inbox's overdue walked, then the work list's read and sorted,
        // then on through the undated.
        for (std::int64_t rows : {std::int64_t{100}, std::int64_t{2'500}, std::int64_t{3'900}}) {
            SCOPED_TRACE(rows);
            const std::optional<SmartListReads::Rows> read = head(list, rows);
            ASSERT_TRUE(read);
            EXPECT_EQ(idsOf(read->tasks), expected.mid(0, rows));
        }
    }
    addEmptyLists(0, 3'900);
    const std::optional<SmartListReads::Rows> past = head(SmartList::All, 100);
    ASSERT_TRUE(past);
    EXPECT_EQ(idsOf(past->tasks), byDate(SmartList::All).mid(0, 100));
    addEmptyLists(3'900, 4'001);
    EXPECT_FALSE(head(SmartList::All, 100));
}

// By tag, a tag of more titles than a frame reads through its words is
// walked in the list's order through its screen, as are those without a
// tag, unscreened; one whose first rows lie past the walk's bound has no
// head.
TEST_F(SmartListHeadPlans, ByTagAPopularTagIsWalkedAndOneFarDownHasNoHead)
{
    const auto add = [&](const char* prefix, int from, int to, const auto& titleOf) {
        store.write([&](sql::Handle& h) {
            for (int i = from; i < to; ++i) {
                TaskRecord t = makeTask({"", "l-inbox", ""});
                t.id = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 6, 10, QLatin1Char('0'));
                t.position = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 6, 10, QLatin1Char('0'));
                t.dueDate = kToday;
                t.title = titleOf(i);
                RowCoding::insert(h, t);
            }
        });
    };
    // Seven in eight hold "#busy", the rest "#calm" or none; a few "#all".
    add("p", 0, 3'000, [](int i) {
        return i % 8 ? QStringLiteral("Busy #busy") : i % 16 ? QStringLiteral("#calm") : QStringLiteral("Plain");
    });

    add("q", 0, 20, [](int) { return QStringLiteral("Now #all #busy"); });
    const auto head = [&](SmartList list) {
        return store.read(
            [&](sql::Handle& h) { return SmartListTagHeads::head(h, mineOf(h), {list}, kToday, 100); });
    };
    // Today's and All's heads are the to-dos of their first rows by tag, one
    // of them `holding`.
    const auto expectHeads = [&](const QString& holding) {
        for (SmartList list : {SmartList::Today, SmartList::All}) {
            SCOPED_TRACE(Store::rawValue(list).toStdString());
            const std::optional<SmartListReads::Rows> read = head(list);
            ASSERT_TRUE(read);
            const QStringList expected = firstByTag(store.smartList(list, kToday), 100);
            EXPECT_TRUE(expected.contains(holding));
            EXPECT_EQ(idsOf(read->tasks), expected);
        }
    };
    expectHeads(QStringLiteral("q000000"));
    // "#ab", first, on one open title in 50 below those, and on thousands
    // of done ones: walked, its rows lie past the first few thousand.
    add("s", 0, 6'000, [](int i) { return i % 50 ? QStringLiteral("Some") : QStringLiteral("Rare #ab"); });
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < 2'600; ++i) {
            TaskRecord t = makeTask({"", "l-inbox", ""});
            t.id = QStringLiteral("d%1").arg(i, 6, 10, QLatin1Char('0'));
            t.title = QStringLiteral("Done #ab");
            t.completed = true;
            RowCoding::insert(h, t);
        }
    });
    expectHeads(QStringLiteral("s000000"));
    // "#aaa", first, held by 2,600 to-dos below 15,000 others.
    add("t", 0, 6'000, [](int) { return QStringLiteral("Plain"); });
    add("u", 0, 2'600, [](int) { return QStringLiteral("#aaa"); });
    for (SmartList list : {SmartList::Today, SmartList::All}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        EXPECT_FALSE(head(list));
    }
    // More words with a "#" than are read: the first settle the first
    // sections, those of a title each, one in every other list of the
    // fixture's, before "#aaa".
    store.write([&](sql::Handle& h) {
        static const char* lists[] = {"l-inbox", "l-work", "l-home"};
        for (int i = 0; i < 2'100; ++i) {
            TaskRecord t = makeTask({"", lists[i % 3], ""});
            t.id = QStringLiteral("w%1").arg(i, 6, 10, QLatin1Char('0'));
            t.position = t.id;
            t.dueDate = kToday;
            t.title = QStringLiteral("#a%1").arg(i, 4, 10, QLatin1Char('0'));
            RowCoding::insert(h, t);
        }
    });
    expectHeads(QStringLiteral("w000099"));
}

// By tag, in the lists walked one by one, a tag of more than 500 titles is
// walked for its first rows before its titles are read whole: spread
// through the inbox, the walk finds them; gathered past it at the inbox's
// end, they are read whole after it. Either way the head is the whole's.
TEST_F(SmartListHeadPlans, ByTagATagOfManyTitlesIsWalkedFirst)
{
    const auto fill = [&](const std::function<bool(int)>& tagged) {
        store.write([&](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM tasks"));
            static const char* lists[] = {"l-inbox", "l-work"};
            for (int i = 0; i < 6'000; ++i) {
                TaskRecord t = makeTask({"", lists[i < 5'800 ? 0 : 1], ""});
                t.id = QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0'));
                t.position = t.id;
                t.title = tagged(i) ? QStringLiteral("Home #home %1").arg(i) : QStringLiteral("Plain #zz %1").arg(i);
                t.completed = i % 11 == 4;
                t.starred = i % 3 != 0;
                t.assigneeID = i % 2 ? std::optional(kMe) : std::nullopt;
                RowCoding::insert(h, t);
            }
        });
    };
    const struct {
        const char* what;
        std::function<bool(int)> tagged;
    } cases[] = {
        {"one title in five, the work list's too", [](int i) { return i % 5 == 0; }},
        {"600 at the inbox's end, past the walk", [](int i) { return i >= 5'200 && i < 5'800; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.tagged);
        for (SmartList list : {SmartList::All, SmartList::Starred, SmartList::Assigned}) {
            SCOPED_TRACE(Store::rawValue(list).toStdString());
            for (std::int64_t rows : {std::int64_t{100}, std::int64_t{1'500}}) {
                SCOPED_TRACE(rows);
                const std::optional<SmartListReads::Rows> read = store.read(
                    [&](sql::Handle& h) { return SmartListTagHeads::head(h, mineOf(h), {list}, kToday, rows); });
                ASSERT_TRUE(read);
                EXPECT_EQ(idsOf(read->tasks), firstByTag(store.smartList(list, kToday), rows));
            }
        }
    }
}

// Tags walked one after another share one bound. In Starred, sixteen tags
// of 600 done titles and 200 open ones of the inbox each, starred only at
// the inbox's end: the first three are read through their titles, the next
// through the inbox's open ones until 2,000 of those are read, and the rest
// walked, no more rows in all than one walk of 15,000 looks at; so a head
// of five has rows and one of a hundred none. Empty lists above the inbox
// are each looked up, a few hundred, or walked, a few rows of that bound.
TEST_F(SmartListHeadPlans, ByTagTheWalksOfManyTagsShareOneBound)
{
    store.write([&](sql::Handle& h) {
        const auto add = [&](const QString& id, const QString& title, bool completed, bool starred) {
            TaskRecord t = makeTask({"", "l-inbox", ""});
            t.id = id;
            t.position = id;
            t.title = title;
            t.completed = completed;
            t.starred = starred;
            RowCoding::insert(h, t);
        };
        for (int i = 0; i < 4'000; ++i)
            add(QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Plain"), false, true);
        for (int tag = 0; tag < 16; ++tag) {
            const QString name = QStringLiteral("#t%1").arg(tag, 2, 10, QLatin1Char('0'));
            for (int i = 0; i < 600; ++i)
                add(QStringLiteral("d%1-%2").arg(tag).arg(i, 4, 10, QLatin1Char('0')), "Done " + name, true, false);
            for (int i = 0; i < 200; ++i)
                add(QStringLiteral("p5%1-%2").arg(tag, 2, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0')),
                    "Open " + name, false, false);
            add(QStringLiteral("q%1").arg(tag, 2, 10, QLatin1Char('0')), "Last " + name, false, true);
        }
    });
    const auto head = [&](std::int64_t rows) {
        return store.read(
            [&](sql::Handle& h) { return SmartListTagHeads::head(h, mineOf(h), {SmartList::Starred}, kToday, rows); });
    };
    const std::optional<SmartListReads::Rows> five = head(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(idsOf(five->tasks), firstByTag(store.smartList(SmartList::Starred, kToday), 5));
    EXPECT_FALSE(head(100));
    addEmptyLists(0, 400);
    EXPECT_TRUE(head(5));
    addEmptyLists(400, 2'000);
    EXPECT_FALSE(head(5));
}

} // namespace
} // namespace tf::testing

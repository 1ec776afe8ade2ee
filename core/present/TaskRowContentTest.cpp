/*
 * Checks the rows built from a prepared store, one at a time and many at once. Many tests go
 * through row, which fetches a stored task by id and runs make at the fixed time kNow, so the day
 * wording does not depend on the clock; the detail helpers are also called directly with plain
 * values. Some tests break tables or listen to the store's statements to see which reads a row
 * depends on.
 */
#include "core/present/TaskRowContent.h"

#include "core/present/RowIndicator.h"
#include "core/present/TestPrinting.h"

#include "testing/present/AgentPrinting.h"
#include "testing/present/RowsFixture.h"
#include "testing/store/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace tf {
namespace {

using namespace testing::rows;

const QString repeatMark = QStringLiteral("\u21BB");

class TaskRowContentTest : public RowsFixture {
protected:
    // The result of stored is dereferenced without a check, so id must name a task in the fixture.
    // The row is a snapshot: a later change to pending or the store shows only in a new call.
    TaskRowContent row(const char* id, std::optional<SmartList> smart = SmartList::All, bool showList = true)
    {
        return TaskRowContent::make(*stored(id), store, pending, showList, smart, kNow);
    }

    PendingCompletions pending;
};

TEST_F(TaskRowContentTest, RowsShowListsCountsAndDetailsOfEveryKind)
{
    struct Case {
        const char* id;
        std::optional<QString> listName;
        std::int64_t done, total, comments, unread, links;
        std::optional<QString> detail;
    };
    // The five numbers are subtasks done and total, comments, unread comments and links, in that
    // order; t01 is the one case where they are not zero.
    const Case cases[] = {
        {"t01", QStringLiteral("Team"), 1, 2, 3, 1, 2, std::nullopt},
        {"t02", QStringLiteral("Team"), 0, 0, 0, 0, 0, QStringLiteral("First line \u00B7 Second")},
        {"t03", QStringLiteral("Team"), 0, 0, 0, 0, 0, QStringLiteral("example.com")},
        {"t04", QStringLiteral("Team"), 0, 0, 0, 0, 0, QStringLiteral("PDF \u00B7 1.2 MB")},
        {"t05", QStringLiteral("Team"), 0, 0, 0, 0, 0, QStringLiteral("FILE \u00B7 999 bytes")},
        // A page kind without a page row, and a kind word that names no kind.
        {"t09", QStringLiteral("Team"), 0, 0, 0, 0, 0, std::nullopt},
        {"t11", QStringLiteral("Inbox"), 0, 0, 0, 0, 0, std::nullopt},
        // The inbox is "Inbox" whatever its stored title.
        {"t10", QStringLiteral("Inbox"), 0, 0, 0, 0, 0, std::nullopt},
        {"t20", QStringLiteral("Family list"), 0, 0, 0, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TaskRowContent content = row(c.id);
        EXPECT_EQ(content.listName, c.listName);
        EXPECT_EQ(content.subtasksDone, c.done);
        EXPECT_EQ(content.subtasksTotal, c.total);
        EXPECT_EQ(content.comments, c.comments);
        EXPECT_EQ(content.unreadComments, c.unread);
        EXPECT_EQ(content.links, c.links);
        EXPECT_EQ(content.detail, c.detail);
        EXPECT_EQ(content.today, kDay);
        EXPECT_EQ(content.section, std::nullopt);
    }
    EXPECT_EQ(row("t01", std::nullopt, false).listName, std::nullopt);
}

TEST_F(TaskRowContentTest, DueWordingFollowsTheShownListAndTheTick)
{
    // kNow falls on 2026-03-03, as the Tomorrow key shows, and a due day equal to listDay drops
    // the label. t08 does not repeat, so in Tomorrow it has nothing left, whereas t01 in Today
    // keeps its mark.
    struct Case {
        const char* id;
        std::optional<SmartList> smart;
        std::optional<TaskRowContent::Due> due;
        std::optional<QString> dueText;
        std::optional<QString> listDay;
    };
    const TaskRowContent::Due today{QStringLiteral("Today"), DueTone::today};
    const Case cases[] = {
        {"t01", SmartList::All, today, QStringLiteral("Today ") + repeatMark, std::nullopt},
        // The Today list says the day already: only the repeat mark is left.
        {"t01", SmartList::Today, std::nullopt, repeatMark, kDay},
        {"t01", std::nullopt, today, QStringLiteral("Today ") + repeatMark, std::nullopt},
        {"t07", SmartList::All, TaskRowContent::Due{QStringLiteral("Yesterday"), DueTone::overdue},
            QStringLiteral("Yesterday"), std::nullopt},
        {"t08", SmartList::All, TaskRowContent::Due{QStringLiteral("Tomorrow"), DueTone::later},
            QStringLiteral("Tomorrow"), std::nullopt},
        {"t08", SmartList::Tomorrow, std::nullopt, std::nullopt, QStringLiteral("2026-03-04")},
        // Completed: no due wording even though it had a day.
        {"t06", SmartList::All, std::nullopt, std::nullopt, std::nullopt},
        {"t02", SmartList::Starred, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TaskRowContent content = row(c.id, c.smart);
        EXPECT_EQ(content.due(), c.due);
        EXPECT_EQ(content.dueText(), c.dueText);
        EXPECT_EQ(content.listDay, c.listDay);
    }

    // A pending tick hides the due wording at once, repeat mark and all.
    pending.begin(QStringLiteral("t01"), kNow);
    // The row is built under All, where listDay is empty, so the loss of the label can come only
    // from the ticked state.
    const TaskRowContent ticked = row("t01");
    EXPECT_TRUE(ticked.state.completing);
    EXPECT_EQ(ticked.due(), std::nullopt);
    EXPECT_EQ(ticked.dueText(), std::nullopt);
}

TEST_F(TaskRowContentTest, AnAgentAssigneeShowsItsFaceAndWork)
{
    const TaskRowContent content = row("t01");
    EXPECT_EQ(content.agentStatus, AgentWorkStatus::working);
    // ASSERT leaves the test here when there is no face, because the lines below dereference it.
    ASSERT_TRUE(content.agent.has_value());
    EXPECT_EQ(content.agent->status, AgentWorkStatus::working);
    EXPECT_EQ(content.agent->label, QStringLiteral("Bob's Scout, working"));
    // Ten minutes after the agent's latest act since the assignment (its web link).
    EXPECT_EQ(content.agent->liveUntil, at(2, 11, 10));

    for (const char* person : {"t07", "t08", "t02"}) {
        SCOPED_TRACE(person);
        EXPECT_EQ(row(person).agent, std::nullopt);
        EXPECT_EQ(row(person).agentStatus, std::nullopt);
    }
}

TEST_F(TaskRowContentTest, RowKeysAndIndicators)
{
    const TaskRowContent plan = row("t01");
    EXPECT_EQ(plan.rowKey(), QStringLiteral("t01"));
    // inSection returns a copy, so plan itself keeps the plain key; the section in front lets one
    // task stand in two sections under different keys.
    EXPECT_EQ(plan.inSection(QStringLiteral("tag:work")).rowKey(), QStringLiteral("tag:work/t01"));
    EXPECT_EQ(plan.inSection(std::nullopt).rowKey(), QStringLiteral("t01"));
    EXPECT_EQ(plan.titleLineLimit(), 1);

    using I = RowIndicator;
    // The second argument adds the here mark at the front and changes nothing else, as the next
    // check shows. The order of the marks is part of the comparison.
    EXPECT_EQ(RowIndicator::shown(plan, true),
        (std::vector<RowIndicator>{I::here, I::subtasks, I::links, I::comments, I::date, I::assignee}));
    EXPECT_EQ(RowIndicator::shown(plan, false),
        (std::vector<RowIndicator>{I::subtasks, I::links, I::comments, I::date, I::assignee}));
    EXPECT_EQ(RowIndicator::shown(row("t07"), false), (std::vector<RowIndicator>{I::date, I::assignee}));
    // In the Today list the date mark stays for the repeat mark alone.
    EXPECT_EQ(RowIndicator::shown(row("t01", SmartList::Today), false).back(), I::assignee);
    EXPECT_TRUE(RowIndicator::shown(row("t06"), false).empty());

    for (RowIndicator indicator : RowIndicator::allCases())
        EXPECT_EQ(RowIndicator::fromRawValue(indicator.rawValue()), indicator);
    EXPECT_EQ(RowIndicator::fromRawValue(QStringLiteral("Here")), std::nullopt);
}

TEST_F(TaskRowContentTest, PageLinkAndFileDetailsFromWhatWasRead)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    // The title is trimmed before the comparison, and just the first non-empty line is dropped, so
    // the second "Title" stays.
    EXPECT_EQ(TaskRowContent::pageDetail(QStringLiteral("Title\nTitle"), QStringLiteral(" Title\t")),
        QStringLiteral("Title"));
    EXPECT_EQ(TaskRowContent::pageDetail(QStringLiteral("  Title  \n\n"), QStringLiteral("Title")), std::nullopt);
    // Next line, paragraph separator and carriage return each cut the text, giving four pieces
    // joined by three dots; "a" stays because it differs from the title.
    EXPECT_EQ(TaskRowContent::pageDetail(QStringLiteral("a\u0085b\u2029c\rd"), QStringLiteral("x")),
        QStringLiteral("a") + dot + QStringLiteral("b") + dot + QStringLiteral("c") + dot + QStringLiteral("d"));
    struct LinkCase {
        std::optional<QString> url;
        std::optional<QString> host;
    };
    const LinkCase links[] = {
        {QStringLiteral("https://www.example.com/a"), QStringLiteral("example.com")},
        {QStringLiteral("https://wwwexample.com/"), QStringLiteral("wwwexample.com")},
        {QStringLiteral("https://docs.www.example.com"), QStringLiteral("docs.www.example.com")},
        {QStringLiteral("mailto:someone@example.com"), std::nullopt},
        {QStringLiteral("not a url at all"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const LinkCase& c : links)
        EXPECT_EQ(TaskRowContent::linkDetail(c.url), c.host) << c.url.value_or(QString()).toStdString();
}

TEST_F(TaskRowContentTest, AnUnreadableTableCostsOnlyItsPiece)
{
    // Tables are broken one group after another and stay so, which means the last rows are read
    // with all four broken. The tasks themselves stay readable because row needs them to find the
    // record.
    breakTable("comments");
    const TaskRowContent plan = row("t01");
    EXPECT_EQ(plan.comments, 0);
    EXPECT_EQ(plan.unreadComments, 0);
    // The work state reads the comments too, so it is lost; the face stays.
    EXPECT_EQ(plan.agentStatus, std::nullopt);
    ASSERT_TRUE(plan.agent.has_value());
    EXPECT_EQ(plan.agent->status, std::nullopt);
    EXPECT_EQ(plan.listName, QStringLiteral("Team"));
    EXPECT_EQ(plan.subtasksTotal, 2);
    EXPECT_EQ(plan.links, 2);

    breakTable("files");
    breakTable("pages");
    breakTable("lists");
    EXPECT_EQ(row("t04").detail, std::nullopt);
    EXPECT_EQ(row("t02").detail, std::nullopt);
    // The address of a link item is in the task record itself, so its detail needs none of the
    // broken tables.
    EXPECT_EQ(row("t03").detail, QStringLiteral("example.com"));
    EXPECT_EQ(row("t01").listName, std::nullopt);
}

// A single list shows no list names, so its rows read no list at all; where
// names are shown, each to-do's row reads its list once and the rows built at
// once read all their lists in one statement.
TEST_F(TaskRowContentTest, NoListIsReadWhenTheListIsNotShown)
{
    std::vector<TaskRecord> team;
    for (const TaskRecord& task : storedTasks()) {
        if (task.listID == kShared)
            team.push_back(task);
    }
    // At least five, so that one read per row and one read for all give clearly different counts;
    // with a single task both would be 1.
    ASSERT_GE(team.size(), 5u);
    const QRegularExpression namesLists(QStringLiteral("\\blists\\b"));
    QStringList statements;
    // The callback keeps a reference to statements, so it has to be taken off again before that
    // local goes away. The checks until then are EXPECTs, which go on after a failure, so the last
    // line is still reached.
    testing::StoreTestAccess::setStatementTimer(
        store, [&](std::chrono::nanoseconds, QByteArrayView sql) { statements.push_back(QString::fromUtf8(sql)); });
    const auto listReads = [&](const auto& build) {
        statements.clear();
        build();
        // Shows that the callback heard something; otherwise a count of zero could just mean that
        // nothing was recorded.
        EXPECT_FALSE(statements.isEmpty());
        return statements.filter(namesLists).size();
    };
    const auto oneByOne = [&](bool showList) {
        // showList is copied because the returned lambda runs after the outer call has ended and
        // its parameter is gone; the other names it uses are still alive then.
        return [&, showList] {
            for (const TaskRecord& task : team)
                TaskRowContent::make(task, store, pending, showList, std::nullopt, kNow);
        };
    };
    const auto atOnce = [&](bool showList) {
        return [&, showList] { TaskRowContent::makeAll(team, store, pending, showList, std::nullopt, kNow); };
    };
    EXPECT_EQ(listReads(oneByOne(false)), 0);
    EXPECT_EQ(listReads(atOnce(false)), 0);
    EXPECT_EQ(listReads(oneByOne(true)), static_cast<qsizetype>(team.size()));
    EXPECT_EQ(listReads(atOnce(true)), 1);
    testing::StoreTestAccess::setStatementTimer(store, nullptr);
}

// The task list rebuilds every row at once; it must see what make gives.
TEST_F(TaskRowContentTest, ManyAtOnceEqualsOneByOne)
{
    pending.begin(QStringLiteral("t07"), kNow);
    // A to-do shown twice (in two sections) gets its facts twice.
    std::vector<TaskRecord> tasks = storedTasks();
    tasks.push_back(*stored("t01"));
    const auto compare = [&](const char* when) {
        // Four smart-list choices times two showList values make eight passes per call, and 24
        // over the three calls below. The trace prints -1 when there is no smart list.
        for (const std::optional<SmartList> smart : {std::optional<SmartList>(), std::optional(SmartList::All),
                 std::optional(SmartList::Today), std::optional(SmartList::Tomorrow)}) {
            for (const bool showList : {true, false}) {
                SCOPED_TRACE(::testing::Message() << when << ", smart list " << (smart ? int(*smart) : -1)
                                                  << ", showList " << showList);
                const std::vector<TaskRowContent> all =
                    TaskRowContent::makeAll(tasks, store, pending, showList, smart, kNow);
                // Guards the indexing below. A failure leaves just this lambda, so the later
                // compare calls still run.
                ASSERT_EQ(all.size(), tasks.size());
                for (std::size_t i = 0; i < tasks.size(); ++i) {
                    SCOPED_TRACE(tasks[i].id.toStdString());
                    // Row i must belong to task i, so makeAll has to keep the input order. The
                    // defaulted comparison covers the whole value, and so also a field added to
                    // the struct later.
                    EXPECT_TRUE(all[i] == TaskRowContent::make(tasks[i], store, pending, showList, smart, kNow));
                }
            }
        }
    };
    compare("all tables readable");
    // An agent's row that no longer decodes, then whole tables gone.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE users SET revision = 'x' WHERE id = 'u-bob'")); });
    compare("the owner unreadable");
    breakTable("comments");
    breakTable("files");
    // The changes add up: this comparison runs with the unreadable user still in place.
    compare("comments and files unreadable");
    EXPECT_TRUE(TaskRowContent::makeAll({}, store, pending, true, std::nullopt, kNow).empty());
}

} // namespace
} // namespace tf

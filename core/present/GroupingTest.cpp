/*
 * Checks how tasks are divided into titled sections, which groupings a list offers and which rows
 * are selected again. Tests over stored rows reach the expected sections by two routes: items
 * built from the store and handed to the grouping itself, and present::sections asked directly
 * with the same records. The other tests make their values by hand and need no store. Expected
 * tables fix the order of sections and ids as well as their contents, so a section or id out of
 * place fails.
 */
#include "core/present/Grouping.h"

#include "core/present/GroupingStore.h"
#include "core/present/TestPrinting.h"
#include "platform/error/TfError.h"

#include "testing/present/RowsFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing::rows;

// Turns "t06 t07" into two ids. Empty parts are skipped, so an empty string gives an empty list
// and not a list holding one empty id.
QStringList split(const char* ids)
{
    return QString::fromLatin1(ids).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The title is read as UTF-8 because tests pass names beyond ASCII; ids are plain ASCII, for which
// Latin-1 is enough.
Grouping::Section section(const char* id, const char* title, const char* ids)
{
    return {QString::fromLatin1(id), QString::fromUtf8(title), split(ids)};
}

// Text for failure messages. "none" marks a missing result, while a present but empty list of
// sections prints as an empty string, so the two can be told apart.
std::string describe(const std::optional<std::vector<Grouping::Section>>& sections)
{
    if (!sections)
        return "none";
    std::string out;
    for (const Grouping::Section& s : *sections)
        out += "\n  " + s.id.toStdString() + " \"" + s.title.toStdString() + "\" ["
            + s.ids.join(QLatin1Char(' ')).toStdString() + "]";
    return out;
}

// Tests that need stored rows build on this fixture; those that work on hand-made values use plain
// TEST and skip its setup.
class GroupingTest : public RowsFixture {};

TEST_F(GroupingTest, EachGroupingOfTheAccountsItems)
{
    struct Case {
        Grouping grouping;
        std::vector<Grouping::Section> sections;
    };
    // Nine of the fourteen items have no date. The date case's other sections hold t06, t07, t01,
    // t08 and t10, which makes up the fourteen.
    const char* undated = "t02 t03 t04 t05 t09 t11 t20 t30 t40";
    // Each grouping must place all fourteen items, with the leftovers in a section of their own
    // where there are some. Only tags may repeat an item: 1 + 1 + 3 + 10 gives fifteen entries
    // because t01 is under both home and work. A leftover section's id is the bare grouping name,
    // such as "person", except for dates, which use "date:none".
    const Case cases[] = {
        {Grouping::date,
            {section("date:overdue", "Overdue", "t06 t07"), section("date:today", "Today", "t01"),
                section("date:tomorrow", "Tomorrow", "t08"), section("date:later", "Later", "t10"),
                section("date:none", "No date", undated)}},
        // An unknown user first (empty name), then by lower-cased name.
        {Grouping::person,
            {section("person:u-ghost", "", "t08"), section("person:u-bob", "Bob", "t07"),
                section("person:ag-scout", "Scout", "t01"),
                section("person", "Unassigned", "t02 t03 t04 t05 t06 t09 t10 t11 t20 t30 t40")}},
        {Grouping::agent,
            {section("agent:ag-scout", "Scout", "t01"),
                section("agent", "No agent", "t02 t03 t04 t05 t06 t07 t08 t09 t10 t11 t20 t30 t40")}},
        // "#Work" reads as work; a to-do with two tags is in both.
        {Grouping::tag,
            {section("tag:done", "#done", "t06"), section("tag:home", "#home", "t01"),
                section("tag:work", "#work", "t01 t03 t07"),
                section("tag", "No tag", "t02 t04 t05 t08 t09 t10 t11 t20 t30 t40")}},
        // The agent works but has been silent for 25 hours.
        {Grouping::status,
            {section("status:quiet", "Quiet", "t01"),
                section("status", "No agent", "t02 t03 t04 t05 t06 t07 t08 t09 t10 t11 t20 t30 t40")}},
        // Sidebar order; the list the user left comes last, untitled.
        {Grouping::list,
            {section("list:l-inbox", "Inbox", "t10 t11"), section("list:l-shared", "Team", "t01 t02 t03 t04 t05 t06 t07 t08 t09"),
                section("list:l-folder", "Family list", "t20"), section("list:l-solo", "Solo", "t40"),
                section("list:l-left", "", "t30")}},
    };
    const std::vector<TaskRecord> tasks = storedTasks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping.rawValue().toStdString());
        // Statuses are requested for the status grouping alone; the other groupings must come out
        // right from items that carry none.
        const std::vector<Grouping::Item> items =
            present::groupingItems(store, tasks, c.grouping == Grouping::status, kNow);
        const auto built = c.grouping.sections(items, kDay);
        // The comparison covers id, title and ids in order; on a mismatch describe prints what was
        // built.
        EXPECT_TRUE(built == std::optional(c.sections)) << describe(built);

        const auto shown = present::sections(store, tasks, c.grouping, kDay, kNow);
        ASSERT_TRUE(shown.has_value());
        // The sizes must agree before the loop indexes both lists with the same i. ASSERT leaves
        // the test body, so a failure here also ends the remaining cases.
        ASSERT_EQ(shown->size(), c.sections.size());
        for (std::size_t i = 0; i < c.sections.size(); ++i) {
            EXPECT_EQ((*shown)[i].id, c.sections[i].id);
            EXPECT_EQ((*shown)[i].title, c.sections[i].title);
            // These sections hold whole task records instead of ids, so the ids are collected in
            // order first and then compared with the same expected table.
            QStringList ids;
            for (const TaskRecord& t : (*shown)[i].tasks)
                ids.push_back(t.id);
            EXPECT_EQ(ids, c.sections[i].ids);
        }
        // Read in a read under way, as a worker reads apart: the same, but
        // by status, whose statuses it does not read.
        const auto apart
            = store.read([&](sql::Handle& h) { return present::sections(h, tasks, c.grouping, kDay); });
        // The handle overload takes no current time and answers status with nullopt. For the other
        // groupings it must equal the result read through the store, records included.
        EXPECT_EQ(apart, c.grouping == Grouping::status ? std::nullopt : shown);
    }
    // Ungrouped means no sections at all, a nullopt and not one section holding everything, on
    // both routes.
    EXPECT_FALSE(Grouping(Grouping::ungrouped).sections(present::groupingItems(store, tasks, false, kNow), kDay));
    EXPECT_FALSE(present::sections(store, tasks, Grouping::ungrouped, kDay, kNow));
}

TEST_F(GroupingTest, ItemsCarryTrimmedNamesAndStatusesOnlyWhenAsked)
{
    // One task for each kind of assignee: an agent, a known person, an unknown user and nobody.
    // The checks below address them by this order.
    const std::vector<TaskRecord> tasks{*stored("t01"), *stored("t07"), *stored("t08"), *stored("t30")};
    const std::vector<Grouping::Item> items = present::groupingItems(store, tasks, false, kNow);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].assigneeName, QStringLiteral("Scout"));
    EXPECT_TRUE(items[0].assigneeIsAgent);
    EXPECT_EQ(items[0].agentStatus, std::nullopt);
    EXPECT_EQ(items[1].assigneeName, QStringLiteral("Bob"));
    // An assignee who can't be found still has a name, the empty one, whereas an unassigned task
    // has no name. Grouping by person depends on the difference: t08 gets a section of its own and
    // t30 goes to Unassigned.
    EXPECT_EQ(items[2].assigneeName, QString());
    EXPECT_EQ(items[3].assigneeName, std::nullopt);
    // t30 is in the list the user left. It has no rank among the listed ones, which fits its list
    // coming last in the list grouping.
    EXPECT_EQ(items[3].listRank, Grouping::notListed);
    EXPECT_EQ(present::groupingItems(store, tasks, true, kNow)[0].agentStatus, QStringLiteral("quiet"));
    // The same stored rows give another status at another moment, so the status follows from the
    // time passed in and is not simply a stored word.
    EXPECT_EQ(present::groupingItems(store, tasks, true, at(3, 10, 59))[0].agentStatus, QStringLiteral("working"));

    // Statuses are read only when asked for; a failed read is passed on.
    breakTable("comments");
    EXPECT_NO_THROW(present::groupingItems(store, tasks, false, kNow));
    EXPECT_THROW(present::groupingItems(store, tasks, true, kNow), TfError);
    EXPECT_THROW(present::sections(store, tasks, Grouping::status, kDay, kNow), TfError);
    EXPECT_NO_THROW(present::sections(store, tasks, Grouping::date, kDay, kNow));
    // The order of the two breaks matters. With only comments broken, grouping by date still
    // succeeds above; once users is broken too, the names can't be read and even the date grouping
    // throws, through the store and through a handle alike.
    breakTable("users");
    EXPECT_THROW(present::sections(store, tasks, Grouping::date, kDay, kNow), TfError);
    EXPECT_THROW(store.read([&](sql::Handle& h) { return present::groupingItems(h, tasks); }), TfError);
}

// Fills just the id and the assignee fields, leaving the rest at their defaults. The name is
// always set here, so an item made this way never counts as unassigned.
Grouping::Item person(const char* id, const char* userID, const char* name, bool agent = false)
{
    Grouping::Item item;
    item.id = QString::fromLatin1(id);
    item.assigneeID = QString::fromLatin1(userID);
    item.assigneeName = QString::fromUtf8(name);
    item.assigneeIsAgent = agent;
    return item;
}

TEST(GroupingOrder, NamesAndTagsCompareByCodePoint)
{
    const std::vector<Grouping::Item> people{person("a", "u2", "beta"), person("b", "u9", "Alpha"),
        person("c", "u1", "alpha"), person("d", "u3", "\u00C4rger"), person("e", "u4", "zed")};
    const auto byName = Grouping(Grouping::person).sections(people, QStringLiteral("2026-03-03"));
    EXPECT_TRUE(byName == std::optional(std::vector<Grouping::Section>{section("person:u1", "alpha", "c"), section("person:u9", "Alpha", "b"),
            section("person:u2", "beta", "a"), section("person:u4", "zed", "e"), section("person:u3", "\u00C4rger", "d")}))
        << describe(byName);

    Grouping::Item tagged;
    tagged.id = QStringLiteral("x");
    // "#zoo" and "#Zoo" must fold into a single section, leaving three titles from four tags, with
    // the umlaut again after z.
    tagged.title = QString::fromUtf8("#\u00E4pfel #zoo #Zoo #a");
    const auto tags = Grouping(Grouping::tag).sections({tagged}, QStringLiteral("2026-03-03"));
    QStringList titles;
    for (const Grouping::Section& s : *tags)
        titles.push_back(s.title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("#a"), QStringLiteral("#zoo"), QString::fromUtf8("#\u00E4pfel")}));
}

TEST(GroupingChoices, WhatEachListOffersAndFallsBackTo)
{
    using G = Grouping;
    // The full set in its usual order. Without a smart list, the list grouping drops out and the
    // rest keep this order; Agents offers the same seven in an order of its own, and Completed
    // offers none.
    const std::vector<Grouping> everything{G::ungrouped, G::list, G::tag, G::date, G::person, G::agent, G::status};
    EXPECT_EQ(G::choices(std::nullopt), (std::vector<Grouping>{G::ungrouped, G::tag, G::date, G::person, G::agent, G::status}));
    EXPECT_EQ(G::choices(SmartList::Agents),
        (std::vector<Grouping>{G::status, G::agent, G::list, G::date, G::person, G::tag, G::ungrouped}));
    EXPECT_TRUE(G::choices(SmartList::Completed).empty());
    for (SmartList smart : {SmartList::Assigned, SmartList::Starred, SmartList::Today, SmartList::Tomorrow, SmartList::All})
        EXPECT_EQ(G::choices(smart), everything);

    // A choice holds only where it is offered: list without a smart list, or date in Completed,
    // falls back to ungrouped. With nothing chosen the smart list decides: status for Agents, list
    // for Assigned, Starred and All, ungrouped for Today and Tomorrow. The last case shows an
    // offered choice winning over that default.
    struct Case {
        std::optional<Grouping> chosen;
        std::optional<SmartList> smart;
        Grouping applied;
    };
    const Case cases[] = {
        {G::list, std::nullopt, G::ungrouped},
        {G::tag, std::nullopt, G::tag},
        {std::nullopt, SmartList::Agents, G::status},
        {G::date, SmartList::Completed, G::ungrouped},
        {std::nullopt, SmartList::Assigned, G::list},
        {std::nullopt, SmartList::Starred, G::list},
        {std::nullopt, SmartList::All, G::list},
        {std::nullopt, SmartList::Today, G::ungrouped},
        {std::nullopt, SmartList::Tomorrow, G::ungrouped},
        {G::person, SmartList::Today, G::person},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::applied(c.chosen, c.smart), c.applied);

    // The raw value is "none", not the enumerator's spelling, which is why "ungrouped" must fail
    // to parse below.
    EXPECT_EQ(G(G::ungrouped).rawValue(), QStringLiteral("none"));
    EXPECT_EQ(G(G::status).label(), QStringLiteral("Agent status"));
    EXPECT_EQ(G(G::status).pill(), QStringLiteral("By agent status"));
    EXPECT_EQ(G(G::ungrouped).pill(), QStringLiteral("Group by"));
    // Each raw value has to lead back to its own grouping, so a newly added case is covered here
    // as soon as allCases includes it.
    for (Grouping g : G::allCases())
        EXPECT_EQ(G::fromRawValue(g.rawValue()), g);
    EXPECT_EQ(G::fromRawValue(QStringLiteral("List")), std::nullopt);
    EXPECT_EQ(G::fromRawValue(QStringLiteral("ungrouped")), std::nullopt);
}

// The names stored per selection are read back exactly: another letter case
// or a space around the name names nothing.
TEST(GroupingNames, StoredNamesAreReadExactly)
{
    using G = Grouping;
    const std::pair<const char*, std::optional<Grouping>> cases[] = {
        {"none", G::ungrouped}, {"list", G::list}, {"tag", G::tag}, {"date", G::date}, {"person", G::person},
        {"agent", G::agent}, {"status", G::status},
        {"Date", std::nullopt}, {"TAG", std::nullopt}, {"Status", std::nullopt},
        {" tag", std::nullopt}, {"tag ", std::nullopt}, {"\tdate\n", std::nullopt}, {"", std::nullopt},
        {"agent status", std::nullopt},
    };
    // The quotes in the message make a stray space or an empty name visible when a case fails.
    for (const auto& [name, grouping] : cases)
        EXPECT_EQ(G::fromRawValue(QString::fromLatin1(name)), grouping) << '"' << name << '"';
}

TEST(GroupingRows, MembersAndRowsToSelectAgain)
{
    // Only person and agent sections name a member, the text after the colon. The bare "person" of
    // unassigned tasks has none, and neither has "date:today", although it contains a colon.
    EXPECT_EQ(Grouping::member(QStringLiteral("person:u1")), QStringLiteral("u1"));
    EXPECT_EQ(Grouping::member(QStringLiteral("agent:a7")), QStringLiteral("a7"));
    EXPECT_EQ(Grouping::member(QStringLiteral("person")), std::nullopt);
    EXPECT_EQ(Grouping::member(QStringLiteral("date:today")), std::nullopt);

    using Row = std::optional<Grouping::Row>;
    // Rows without a value are never selected but still count as positions, so x sits at 1 and 3
    // and y at 4.
    const std::vector<Row> rows{std::nullopt, Grouping::Row{QStringLiteral("x"), QStringLiteral("k1")}, std::nullopt,
        Grouping::Row{QStringLiteral("x"), QStringLiteral("k2")}, Grouping::Row{QStringLiteral("y"), QStringLiteral("k3")}};
    const QStringList x{QStringLiteral("x")};
    // The last argument names the sections to prefer, and x in k2 is row 3. With no section given,
    // the first row of x, 1, is taken.
    EXPECT_EQ(Grouping::selectedRows(x, rows, {QStringLiteral("k2")}), (std::vector<qsizetype>{3}));
    EXPECT_EQ(Grouping::selectedRows(x, rows, {}), (std::vector<qsizetype>{1}));
    // Here x keeps both its rows, 1 and 3, as both sections are named. y is in neither, so its
    // first row 4 stands in, and "gone" adds nothing. The result is in row order, not in the order
    // of the ids.
    EXPECT_EQ(Grouping::selectedRows({QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("gone")}, rows,
                  {QStringLiteral("k1"), QStringLiteral("k2")}),
        (std::vector<qsizetype>{1, 3, 4}));
}

} // namespace
} // namespace tf

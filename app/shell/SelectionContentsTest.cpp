/*
 * Exercises SelectionContents over a store whose rows the tests write themselves, with the clock
 * held at one moment. The fixture puts three lists in place, putItem adds items to them, and ids()
 * reduces the answers to something short to compare. Tests of failing reads break a table after
 * filling it and expect the fallback answers. The change callback raises a counter, which shows
 * how often the setters signal.
 */
#include "app/shell/SelectionContents.h"

#include "platform/clock/Clock.h"
#include "testing/app/SelectionFixture.h"

namespace tf::testing {
namespace {

using app::Selection;
using app::SelectionContents;

QStringList ids(const std::vector<TaskRecord>& tasks)
{
    QStringList all;
    for (const TaskRecord& task : tasks)
        all << task.id;
    return all;
}

// Tests run with TZ=UTC: at this moment it is still the 5th of June.
class SelectionContentsTest : public SelectionFixture {
protected:
    // IN is the inbox, whose title is shown differently; L1 and L2 are plain lists.
    SelectionContentsTest()
    {
        putList("IN", true);
        putList("L1");
        putList("L2");
    }

    void putItem(const QString& id, const QString& listID, const QString& position, const QString& title,
                 std::optional<QString> dueDate = std::nullopt, std::optional<QString> completedAt = std::nullopt,
                 std::optional<QString> kind = std::nullopt)
    {
        TaskRecord task = makeTask(id, listID);
        task.position = position;
        task.title = title;
        task.dueDate = std::move(dueDate);
        // An item is done exactly when a completion time is passed, so flag and time cannot
        // disagree.
        task.completed = completedAt.has_value();
        task.completedAt = std::move(completedAt);
        task.kindValue = std::move(kind);
        store.write([&](sql::Handle& h) { RowCoding::insert(h, task); });
    }

    // Half an hour before midnight in UTC: a local zone an hour ahead would already be at the 6th,
    // and the due dates in the cases would shift by a day.
    FakeClock clock{QDateTime::fromString(QStringLiteral("2024-06-05T23:30:00Z"), Qt::ISODate)};
    int changes = 0;
    // Declared after the clock and the counter, as it keeps a reference to the one and its
    // callback writes the other.
    SelectionContents contents{store, clock, kMe, [this] { ++changes; }};
};

TEST_F(SelectionContentsTest, EachSelectionShowsItsOpenToDosInOrderAndItsDoneOnesNewestFirst)
{
    // Inserted out of order on purpose: T3 comes first but has position a2, so L1 must show T1
    // before it. Of the done ones, T4 from 3 June comes before T2 from 1 June.
    putItem("T3", "L1", "a2", "third #milk");
    putItem("T1", "L1", "a0", "first buy milk", "2024-06-05");
    putItem("T2", "L1", "a1", "second", std::nullopt, "2024-06-01T10:00:00Z");
    putItem("T4", "L1", "a3", "fourth", std::nullopt, "2024-06-03T10:00:00Z");
    // Due on the 6th, hence Tomorrow. T6, due on the 1st, is overdue and joins T1 under Today.
    putItem("T5", "L2", "a0", "tomorrow's #milk run", "2024-06-06");
    putItem("T6", "L2", "a1", "late", "2024-06-01");

    // Smart lists and searches keep the store's order.
    struct Case {
        std::optional<Selection> selection;
        QStringList open;
        QStringList done;
    } cases[] = {
        {Selection::list("L1"), {"T1", "T3"}, {"T4", "T2"}},
        {Selection::list("gone"), {}, {}},
        {Selection::smart(SmartList::Today), {"T1", "T6"}, {}},
        {Selection::smart(SmartList::Tomorrow), {"T5"}, {}},
        {Selection::search("#milk"), {"T5", "T3"}, {}},
        {Selection::folderInvitation("FM1"), {}, {}},
        {std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        const SelectionContents::Shown shown = contents.shownTasks(c.selection);
        // A search or an invitation has no key, so its title names the case in a failure message.
        const QString name = app::selectionKey(c.selection).value_or(contents.selectionTitle(c.selection));
        EXPECT_EQ(ids(shown.open), c.open) << name.toStdString();
        EXPECT_EQ(ids(shown.done), c.done) << name.toStdString();
    }
}

TEST_F(SelectionContentsTest, OnlyAHashAndOneWordIsATagSearch)
{
    // T1 has the tag in the middle, T2 the word without a hash, T3 the tag in front. "#milk now"
    // contains a space, so it is searched as words and finds T3 alone.
    putItem("T1", "L1", "a0", "pick up #milk");
    putItem("T2", "L1", "a1", "milk the goats");
    putItem("T3", "L1", "a2", "#milk now please");
    struct Case {
        const char* text;
        QStringList found;
    } cases[] = {
        {"#milk", {"T1", "T3"}},
        {"#MILK", {"T1", "T3"}},
        {"#milk now", {"T3"}},
        {"goats", {"T2"}},
    };
    for (const Case& c : cases) {
        QStringList found = ids(contents.shownTasks(Selection::search(c.text)).open);
        // This test is about which items are found, not their order.
        found.sort();
        EXPECT_EQ(found, c.found) << c.text;
    }
}

TEST_F(SelectionContentsTest, ASearchWithWordsShowsAtMostFiftyHits)
{
    store.write([&](sql::Handle& h) {
        // Seventy matching rows exceed the limit of 50, so a search without it would return 70.
        for (int i = 0; i < 70; ++i) {
            TaskRecord task = makeTask(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), "L1");
            task.title = QStringLiteral("bulk item");
            RowCoding::insert(h, task);
        }
    });
    EXPECT_EQ(contents.shownTasks(Selection::search("bulk")).open.size(), 50u);
    // The hash makes this a tag search, and the titles hold "bulk" without a hash.
    EXPECT_EQ(contents.shownTasks(Selection::search("#bulk")).open.size(), 0u);
}

TEST_F(SelectionContentsTest, TheCompletedListKeepsTheStoresOrderAndIgnoresTheFilter)
{
    // The page is the later completion, so it also shows whether the order is kept. A to-do filter
    // would drop it, leaving one item instead of two.
    putItem("T1", "L1", "a0", "older", std::nullopt, "2024-06-01T10:00:00Z");
    putItem("P1", "L1", "a1", "a page", std::nullopt, "2024-06-04T10:00:00Z", "page");
    putItem("T2", "L2", "a0", "open");
    // The same day the fake clock gives, so both reads ask the store for the same thing.
    const std::vector<TaskRecord> stored = store.smartList(SmartList::Completed, "2024-06-05");
    contents.setItemFilter(ItemFilter::todos());
    const SelectionContents::Shown shown = contents.shownTasks(Selection::smart(SmartList::Completed));
    EXPECT_TRUE(shown.open.empty());
    EXPECT_EQ(ids(shown.done), ids(stored));
    EXPECT_EQ(shown.done.size(), 2u);
}

TEST_F(SelectionContentsTest, TheItemFilterNarrowsAReadableListOnly)
{
    putItem("T1", "L1", "a0", "a to-do #milk");
    putItem("P1", "L1", "a1", "a page #milk", std::nullopt, std::nullopt, "page");
    putItem("K1", "L1", "a2", "a link", std::nullopt, std::nullopt, "link");
    // In L1 the filter leaves P1. The tag search has no list id, so T1 still shows there beside
    // the page.
    contents.setItemFilter(ItemFilter::pages());
    EXPECT_EQ(ids(contents.shownTasks(Selection::list("L1")).open), QStringList({"P1"}));
    QStringList tagged = ids(contents.shownTasks(Selection::search("#milk")).open);
    tagged.sort();
    EXPECT_EQ(tagged, QStringList({"P1", "T1"}));
    // Back to no filter, the full list returns in position order: the items were hidden, not lost.
    contents.setItemFilter(ItemFilter::all());
    EXPECT_EQ(ids(contents.shownTasks(Selection::list("L1")).open), QStringList({"T1", "P1", "K1"}));
}

TEST_F(SelectionContentsTest, TitlesNameTheSelectionAndFallBackWhenItCannotBeRead)
{
    // FM1 is the user's own and its folder exists. FM2 belongs to another user, so it is not among
    // the user's memberships, and FM3 points to a folder that is not stored.
    store.write([&](sql::Handle& h) {
        RowCoding::insert(h, makeSharedFolder("F1"));
        RowCoding::insert(h, makeFolderMembership("FM1", kMe, "F1"));
        RowCoding::insert(h, makeFolderMembership("FM2", kBob, "F1"));
        RowCoding::insert(h, makeFolderMembership("FM3", kMe, "F-gone"));
    });
    struct Case {
        std::optional<Selection> selection;
        QString title;
    } cases[] = {
        {Selection::list("L1"), "List L1"},
        {Selection::list("IN"), "Inbox"},
        {Selection::list("gone"), ""},
        {Selection::smart(SmartList::Assigned), "Assigned to me"},
        {Selection::smart(SmartList::Starred), "Starred"},
        {Selection::smart(SmartList::Today), "Today"},
        {Selection::smart(SmartList::Tomorrow), "Tomorrow"},
        {Selection::smart(SmartList::Agents), "Agents"},
        {Selection::smart(SmartList::All), "All"},
        {Selection::smart(SmartList::Completed), "Completed"},
        {Selection::search("milk run"), "Search: milk run"},
        {Selection::folderInvitation("FM1"), "Folder F1"},
        {Selection::folderInvitation("FM2"), "A shared folder"},
        {Selection::folderInvitation("FM3"), "A shared folder"},
        {std::nullopt, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contents.selectionTitle(c.selection), c.title) << c.title.toStdString();
    // FM1 had its folder's title in the loop above, so the general title now comes from the failed
    // read.
    breakTable("folder_memberships");
    EXPECT_EQ(contents.selectionTitle(Selection::folderInvitation("FM1")), "A shared folder");
}

TEST_F(SelectionContentsTest, PeopleAreNamedAndOnesOwnNameNeedsNoRead)
{
    UserRecord bob = makeUser(kBob);
    bob.name = "Bob Stone";
    store.write([&](sql::Handle& h) { RowCoding::insert(h, bob); });
    EXPECT_EQ(contents.userName(std::nullopt), "");
    EXPECT_EQ(contents.userName(kBob), "Bob Stone");
    EXPECT_EQ(contents.userName(QStringLiteral("u-nobody")), "Someone");
    // With the table broken one's own name still comes back, which proves that no read is needed,
    // while the name found a moment ago turns into "Someone".
    breakTable("users");
    EXPECT_EQ(contents.userName(kMe), "Me");
    EXPECT_EQ(contents.userName(kBob), "Someone");
}

TEST_F(SelectionContentsTest, FailedReadsShowNothing)
{
    putItem("T1", "L1", "a0", "milk");
    // Shows that the item can be read before the table breaks, so the empty answers below come
    // from the failure.
    EXPECT_EQ(contents.task("T1")->title, "milk");
    breakTable("tasks");
    EXPECT_EQ(contents.task("T1"), std::nullopt);
    // One selection for each of five read paths: a list in order, a smart list by day, the
    // Completed shortcut, a search with words and a tag search.
    for (const Selection& selection : {Selection::list("L1"), Selection::smart(SmartList::Today),
             Selection::smart(SmartList::Completed), Selection::search("milk"), Selection::search("#milk")}) {
        EXPECT_EQ(contents.shownTasks(selection), SelectionContents::Shown()) << selection.text().toStdString();
    }
}

TEST_F(SelectionContentsTest, TheGroupingIsTheChosenOneWhereThePlaceOffersItElseItsDefault)
{
    // L2 is given a grouping by list and Completed one by tag, which those places do not offer, so
    // both fall back to ungrouped. L1 and Today keep their choices.
    contents.setGroupings({{"list:L1", Grouping::tag}, {"list:L2", Grouping::list}, {"smart:today", Grouping::date},
        {"smart:completed", Grouping::tag}});
    // Assigned, All and Agents have no choice stored and show their own defaults: list, list and
    // status. A search has no place key and is ungrouped.
    struct Case {
        std::optional<Selection> selection;
        Grouping grouping;
    } cases[] = {
        {Selection::list("L1"), Grouping::tag},
        {Selection::list("L2"), Grouping::ungrouped},
        {Selection::list("IN"), Grouping::ungrouped},
        {Selection::smart(SmartList::Today), Grouping::date},
        {Selection::smart(SmartList::Completed), Grouping::ungrouped},
        {Selection::smart(SmartList::Assigned), Grouping::list},
        {Selection::smart(SmartList::All), Grouping::list},
        {Selection::smart(SmartList::Agents), Grouping::status},
        {Selection::search("x"), Grouping::ungrouped},
        {std::nullopt, Grouping::ungrouped},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contents.grouping(c.selection), c.grouping) << contents.selectionTitle(c.selection).toStdString();
}

TEST_F(SelectionContentsTest, SettersSignalOnlyARealChange)
{
    // These are the values a new object starts with, so none of the three may signal.
    contents.setItemFilter(ItemFilter::all());
    contents.setGroupings({});
    contents.setAgentsScope(AgentsList::Scope::mine);
    EXPECT_EQ(changes, 0);
    contents.setItemFilter(ItemFilter::tag("milk"));
    // Setting an equal value again does not count: the counter stays at 1 and reaches 2 with the
    // next tag.
    contents.setItemFilter(ItemFilter::tag("milk"));
    EXPECT_EQ(changes, 1);
    contents.setItemFilter(ItemFilter::tag("oats"));
    EXPECT_EQ(changes, 2);
    contents.setGroupings({{"list:L1", Grouping::tag}});
    contents.setGroupings({{"list:L1", Grouping::tag}});
    EXPECT_EQ(changes, 3);
    // Same key with another grouping: the maps are compared by their values too, so this is a
    // change.
    contents.setGroupings({{"list:L1", Grouping::date}});
    EXPECT_EQ(changes, 4);
    contents.setAgentsScope(AgentsList::Scope::everyone);
    // The second call repeats the scope, so the two calls add one signal, from 4 to 5.
    contents.setAgentsScope(AgentsList::Scope::everyone);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(contents.agentsScope(), AgentsList::Scope::everyone);
}

} // namespace
} // namespace tf::testing

/*
 * Checks each order by sorting small sets of records and comparing the resulting ids with a fixed
 * list. The helpers build records in which only the fields an order reads need to be given, the
 * rest being filled with neutral values. Inputs are deliberately out of order and contain ties, so
 * that both the main key and the fallback to id, index or input order show in the result.
 */
#include "core/model/rules/RecordOrder.h"

#include "core/model/records/ListPreferenceRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/model/records/UserRecord.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace tf;

namespace {

// The defaults give to-dos the same title, position and list, so a test that varies one field
// leaves the others tied.
TaskRecord task(const QString& id, const QString& title = "", const QString& position = "a0",
    const QString& listID = "l1")
{
    return TaskRecord(id, 1, listID, title, position, false, std::nullopt, std::nullopt, std::nullopt, false,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

ListRecord list(const QString& id, const QString& title, const QString& position = "a0", bool inbox = false)
{
    return ListRecord(id, 1, title, position, inbox, std::nullopt, std::nullopt);
}

MembershipRecord membership(const QString& id, const QString& listID, const QString& sidebarPosition)
{
    return MembershipRecord(id, 1, "me", listID, "owner", false, "accepted", std::nullopt, sidebarPosition);
}

// Reduces records to their ids, which makes the expected orders short to write and failures easy
// to read.
template <typename T>
std::vector<QString> ids(const std::vector<T>& records)
{
    std::vector<QString> out;
    for (const auto& r : records) {
        out.push_back(r.id);
    }
    return out;
}

std::optional<ListPreferenceRecord> preference(const QString& sort, const QStringList& manualOrder = {})
{
    ListPreferenceRecord p;
    p.id = "p1";
    p.listID = "l1";
    p.sort = sort;
    p.manualOrder = manualOrder;
    return p;
}

} // namespace

TEST(RecordOrder, TitleOrderLowercasesThenFallsBackToId)
{
    // The empty title leads. "Report" and "report" are equal once lower-cased, so t2 precedes t4
    // by id.
    std::vector<TaskRecord> tasks {task("t3", "Banana"), task("t4", "report"), task("t2", "Report"),
        task("t5", ""), task("t1", "apple")};
    RecordOrder::sort(tasks, RecordOrder::title);
    EXPECT_EQ(ids(tasks), (std::vector<QString> {"t5", "t1", "t3", "t2", "t4"}));
    // Same title after lower-casing and same id: the test must be false, as a sort requires for
    // equal elements.
    EXPECT_FALSE(RecordOrder::title(task("t1", "A"), task("t1", "a")));
}

// A list sorted by title keys each title once; its order is the title
// test's, ties and texts that lower-case or compose into one another too.
TEST(RecordOrder, ListSortedByTitleIsInTheTitleTestsOrder)
{
    // t0, t2 and t4 spell one word with a composed or a decomposed accent and in either case;
    // their keys are equal, so ids order them. "_under" precedes "apple" because the underscore
    // sorts before lower-case letters. tb precedes ta because code points are compared; by UTF-16
    // units the surrogate pair of the smile would come first.
    const std::vector<TaskRecord> store{task("t1", "banana"), task("t2", u8"\u00c9tude"), task("t3", "Apple"),
        task("t4", u8"e\u0301tude"), task("t5", "apple"), task("t6", u8"\u0130stanbul"), task("t7", ""),
        task("t8", "_under"), task("t9", "Zebra"), task("t0", u8"\u00e9tude"), task("ta", u8"\U0001F600 smile"),
        task("tb", u8"\uFFFD")};
    std::vector<TaskRecord> expected = store;
    RecordOrder::sort(expected, RecordOrder::title);
    // The keyed sort is held against the comparator first, then the comparator's own result
    // against a fixed list, so a change to either one alone shows up.
    EXPECT_EQ(ids(RecordOrder::sortedTasks(store, preference("alpha"))), ids(expected));
    EXPECT_EQ(ids(expected), (std::vector<QString>{"t7", "t8", "t3", "t5", "t1", "t6", "t9", "t0", "t2", "t4", "tb",
                                 "ta"}));
}

TEST(RecordOrder, PlainTextOrder)
{
    // Case matters here: capitals precede lower-case letters, so "Zebra" comes before "a0" and
    // "aZ" before "apple".
    std::vector<QString> texts {"az", "apple", "aZ", "Zebra", "a1", "a0", ""};
    RecordOrder::sort(texts, RecordOrder::plainText);
    EXPECT_EQ(texts, (std::vector<QString> {"", "Zebra", "a0", "a1", "aZ", "apple", "az"}));
    std::vector<int64_t> rows {5, 2, 9};
    RecordOrder::sort(rows, RecordOrder::index);
    EXPECT_EQ(rows, (std::vector<int64_t> {2, 5, 9}));
}

TEST(RecordOrder, SortedTasksFollowTheSortWord)
{
    // Store order: by position, then id; ids in creation order.
    const std::vector<TaskRecord> store {task("t2", "b", "a0"), task("t4", "d", "a1"), task("t1", "c", "a2"),
        task("t3", "a", "a3")};
    // The manual rows show the two groups. With t3, t1, t3 the named to-dos come first as t3, t1,
    // followed by the others newest first, t4 and t2. The id "gone" leaves no gap, and an empty
    // manual order gives the same result as "recent".
    struct Case {
        const char* what;
        std::optional<ListPreferenceRecord> preference;
        std::vector<QString> expected;
    } cases[] = {
        {"no preference", std::nullopt, {"t2", "t4", "t1", "t3"}},
        {"shared", preference("shared"), {"t2", "t4", "t1", "t3"}},
        {"unknown word", preference("sideways"), {"t2", "t4", "t1", "t3"}},
        {"alpha", preference("alpha"), {"t3", "t2", "t1", "t4"}},
        {"recent", preference("recent"), {"t4", "t3", "t2", "t1"}},
        {"manual with a repeat", preference("manual", {"t3", "t1", "t3"}), {"t3", "t1", "t4", "t2"}},
        {"manual naming missing ids", preference("manual", {"gone", "t2"}), {"t2", "t4", "t3", "t1"}},
        {"manual, empty", preference("manual"), {"t4", "t3", "t2", "t1"}},
    };
    for (const auto& c : cases) {
        // sortedTasks takes its to-dos by value, so the shared store is unchanged for the next
        // case.
        EXPECT_EQ(ids(RecordOrder::sortedTasks(store, c.preference)), c.expected) << c.what;
    }
}

TEST(RecordOrder, ListOrderAcrossLists)
{
    // l1 has offset 0 and l2 offset 1. The list "gone" is not in the map and also gets 0, so t3 at
    // a4 follows t2 and t4 at a3 and precedes both to-dos of l2, even t5 at a1.
    const auto offsets = RecordOrder::listOffsets({list("l1", "One"), list("l2", "Two")});
    std::vector<TaskRecord> tasks {task("t1", "", "a5", "l2"), task("t2", "", "a3", "l1"),
        task("t3", "", "a4", "gone"), task("t5", "", "a1", "l2"), task("t4", "", "a3", "l1")};
    RecordOrder::sort(tasks, RecordOrder::ListOrder(offsets));
    EXPECT_EQ(ids(tasks), (std::vector<QString> {"t2", "t4", "t3", "t5", "t1"}));

    // Without a map the lists play no part: the positions are equal, so the ids decide although t2
    // is in another list.
    std::vector<TaskRecord> noMap {task("t2", "", "a1", "l2"), task("t1", "", "a1", "l1")};
    RecordOrder::sort(noMap, RecordOrder::ListOrder({}));
    EXPECT_EQ(ids(noMap), (std::vector<QString> {"t1", "t2"}));
}

TEST(RecordOrder, FolderAndSidebarOrders)
{
    // l2 and l3 share position a1 and are ordered by id; l1 comes last by its position despite the
    // smallest id.
    std::vector<ListRecord> lists {list("l3", "", "a1"), list("l2", "", "a1"), list("l1", "", "a2")};
    RecordOrder::sort(lists, RecordOrder::sharedFolder);
    EXPECT_EQ(ids(lists), (std::vector<QString> {"l2", "l3", "l1"}));

    std::vector<MembershipRecord> memberships {membership("m2", "l1", "b"), membership("m1", "l2", "b"),
        membership("m3", "l3", "a")};
    RecordOrder::sort(memberships, RecordOrder::privateFolder);
    EXPECT_EQ(ids(memberships), (std::vector<QString> {"m3", "m1", "m2"}));

    // The titles are compared in the locale's order, where numbers count by value and case does
    // not separate the words: "week 2" comes before "Week 10".
    RecordOrder::sort(memberships,
        RecordOrder::AlphabeticalFolderOrder({{"l1", "Week 10"}, {"l2", "week 2"}, {"l3", "Zoo"}}));
    EXPECT_EQ(ids(memberships), (std::vector<QString> {"m1", "m2", "m3"}));
    // Only l1 has a title now. m1 and m3 both count as empty, so they lead and keep the order the
    // previous sort left them in.
    RecordOrder::sort(memberships, RecordOrder::AlphabeticalFolderOrder({{"l1", "A"}}));
    EXPECT_EQ(ids(memberships), (std::vector<QString> {"m1", "m3", "m2"})) << "lists without a title first";

    EXPECT_TRUE(RecordOrder::sidebar("a0", "a1"));
    EXPECT_FALSE(RecordOrder::sidebar("a1", "a1"));
    EXPECT_TRUE(RecordOrder::alphabetical("Week 2", "Week 10"));
    EXPECT_FALSE(RecordOrder::alphabetical("Week 10", "Week 2"));
    EXPECT_FALSE(RecordOrder::alphabetical("apple", "Apple"));
}

TEST(RecordOrder, McpListOrderPutsTheInboxFirst)
{
    // After the inbox, "Zeta" precedes "alpha" because plain text order puts capitals first.
    std::vector<ListRecord> lists {list("l1", "alpha"), list("l2", "Zeta"), list("in", "Aaa", "a0", true)};
    RecordOrder::sort(lists, RecordOrder::mcpList);
    EXPECT_EQ(ids(lists), (std::vector<QString> {"in", "l2", "l1"}));
}

TEST(RecordOrder, LinkCandidatesOfTheSameListLead)
{
    // The candidates of "mine" have indexes 1 and 3 and move ahead of indexes 0 and 2; inside each
    // group the index order stays.
    std::vector<std::pair<int64_t, TaskRecord>> candidates {{0, task("x", "", "a0", "other")},
        {1, task("y", "", "a0", "mine")}, {2, task("z", "", "a0", "other")}, {3, task("w", "", "a0", "mine")}};
    RecordOrder::sort(candidates, RecordOrder::LinkCandidateOrder("mine"));
    std::vector<QString> order;
    for (const auto& c : candidates) {
        order.push_back(c.second.id);
    }
    EXPECT_EQ(order, (std::vector<QString> {"y", "w", "x", "z"}));
}

TEST(RecordOrder, SuggestionsMostRecentlySharedFirst)
{
    // The names would put Aaron first, but u2 has the greater membership id and leads.
    std::vector<UserRecord> people {UserRecord("u1", 1, std::nullopt, "Aaron", "a@x"),
        UserRecord("u2", 1, std::nullopt, "Zed", "z@x")};
    RecordOrder::sort(people, RecordOrder::SuggestionOrder({{"u1", "0190-a"}, {"u2", "0190-b"}}));
    EXPECT_EQ(ids(people), (std::vector<QString> {"u2", "u1"}));
}

TEST(RecordOrder, SectionOrderByKeysThenIndex)
{
    EXPECT_TRUE(RecordOrder::sectionKey({"1"}, {"1", "a"}));
    EXPECT_FALSE(RecordOrder::sectionKey({"1", "a"}, {"1"}));
    EXPECT_FALSE(RecordOrder::sectionKey({"1"}, {"1"}));
    // An empty key is a prefix of any other, even of one whose sole element is the empty text.
    EXPECT_TRUE(RecordOrder::sectionKey({}, {""}));
    EXPECT_TRUE(RecordOrder::sectionKey({"1", "B"}, {"1", "a"}));

    // "other" has no key and so comes first. s1 and s1again share the key {"1"} and follow their
    // indexes 1 and 3; s1a has the longer key and comes last despite index 0.
    std::vector<std::pair<int64_t, QString>> sections {{0, "s1a"}, {1, "s1"}, {2, "other"}, {3, "s1again"}};
    RecordOrder::sort(sections, RecordOrder::SectionOrder({{"s1a", {"1", "a"}}, {"s1", {"1"}}, {"s1again", {"1"}}}));
    std::vector<QString> order;
    for (const auto& s : sections) {
        order.push_back(s.second);
    }
    EXPECT_EQ(order, (std::vector<QString> {"other", "s1", "s1again", "s1a"}));
}

/*
 * Checks the sidebar and the reads around it against the rows the fixture seeds: the order of
 * lists and folders, memberships, pending invitations, people to assign, and sorted tasks. Most
 * tests compare ids in order, so a changed sort rule fails as well as a missing row. Tests that
 * need further cases add their own rows first, and some clear the user id to see what is left
 * without a signed-in user. The place where a new account starts is tested here too, since it is
 * chosen from the same lists.
 */
#include "core/store/StartingPlace.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tf::testing {
namespace {

class StoreSidebar : public StoreReadFixture {
protected:
    // Lists of an item, by id.
    static QStringList listsInside(const SidebarItem& item)
    {
        // The item holds one of several kinds; a plain list matches neither check and gives no
        // ids.
        if (const auto* f = std::get_if<SidebarItem::PrivateFolder>(&item.value))
            return idsOf(f->lists);
        if (const auto* f = std::get_if<SidebarItem::SharedFolder>(&item.value))
            return idsOf(f->lists);
        return {};
    }
};

TEST_F(StoreSidebar, ListsInSidebarOrder)
{
    // By the seeing membership's sidebar key (the folder membership's for a
    // shared folder), then position, then id; pending invitations, lists left
    // and lists of a pending shared folder stay out.
    EXPECT_EQ(idsOf(store.lists()), (QStringList{"l-inbox", "l-home", "l-work", "l-s2", "l-s1", "l-p2", "l-p1"}));
}

// Compares the finished items field by field, including the lists inside each folder in their own
// order.
TEST_F(StoreSidebar, SidebarItemsInOrder)
{
    struct Expected {
        QString id;
        QString position;
        QString title;
        QStringList lists;
    };
    // A private folder and a shared folder with equal keys keep assembly order.
    const std::vector<Expected> expected{
        {"list:l-inbox", "a0", "Inbox", {}},
        {"list:l-home", "a1", "Home", {}},
        {"list:l-work", "a2", "Work", {}},
        {"folder:pf-1", "a3", "Projects", {"l-p2", "l-p1"}},
        {"shared:sf-1", "a3", "Family", {"l-s2", "l-s1"}},
        {"folder:pf-empty", "c", "Empty", {}},
    };
    const std::vector<SidebarItem> items = store.sidebar();
    // Must stop the test when the sizes differ, because the loop uses one index for both vectors.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].id.toStdString());
        EXPECT_EQ(items[i].id(), expected[i].id);
        EXPECT_EQ(items[i].sidebarPosition(), expected[i].position);
        EXPECT_EQ(items[i].title(), expected[i].title);
        EXPECT_EQ(listsInside(items[i]), expected[i].lists);
    }
    // A list item carries the user's membership along with the list, so its id shows that the
    // right row was paired with it.
    const auto& home = std::get<SidebarItem::List>(items[1].value);
    EXPECT_EQ(home.membership.id, QStringLiteral("m-home"));
}

TEST_F(StoreSidebar, MembershipQueries)
{
    // The greatest position belongs to the empty private folder, so reading the memberships alone
    // would miss it.
    EXPECT_EQ(store.lastSidebarPosition(), QStringLiteral("c"));
    QStringList mine;
    for (const MembershipRecord& m : store.myMemberships())
        mine.push_back(m.id);
    // Ordered by sidebar position. The pending membership is part of this result although its list
    // isn't in the sidebar.
    EXPECT_EQ(mine, (QStringList{"m-inbox", "m-pending", "m-home", "m-work", "m-s3", "m-p2", "m-p1"}));
    QStringList folders;
    for (const FolderMembershipRecord& m : store.myFolderMemberships())
        folders.push_back(m.id);
    // Both folder memberships come back, while the sidebar shows a single shared folder.
    EXPECT_EQ(folders, (QStringList{"fm-1", "fm-2"}));
    QStringList ofWork;
    for (const MembershipRecord& m : store.membershipsOfList("l-work"))
        ofWork.push_back(m.id);
    // Ordered by membership id, and it includes the members other than the user.
    EXPECT_EQ(ofWork, (QStringList{"m-work", "m-work-agent", "m-work-bob", "m-work-bobagent"}));
    EXPECT_EQ(store.membershipsOfFolder("sf-1").size(), 1u);
}

TEST_F(StoreSidebar, PendingMembershipOfAListAnswersAsTheWholeReadDoes)
{
    // Two invitations of the user to one list: the first in sidebar order,
    // then by id, is the answer.
    membership("m-twice-b", "u-me", "l-twice", "pending", "a4");
    // Shares the position a4 with m-twice-b and would win that tie by id. The row added next has
    // a3x, which sorts before a4, so m-twice-c is the answer although its id is the greatest.
    membership("m-twice-a", "u-me", "l-twice", "invited", "a4");
    membership("m-twice-c", "u-me", "l-twice", "pending", "a3x");
    // Comes first by position but is accepted, so the query has to pass over it and find the
    // pending row at a9.
    membership("m-mixed-accepted", "u-me", "l-mixed", "accepted", "a0");
    membership("m-mixed-pending", "u-me", "l-mixed", "pending", "a9");
    // The same answer worked out the plain way, by walking through all the user's memberships in
    // order. The direct query must agree with it for each case.
    const auto wholeRead = [&](const QString& listID) -> std::optional<QString> {
        for (const MembershipRecord& m : store.myMemberships()) {
            if (m.listID == listID && m.status != QStringLiteral("accepted"))
                return m.id;
        }
        return std::nullopt;
    };
    struct Case {
        const char* list;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"l-pending", QStringLiteral("m-pending")}, // another member's accepted row does not count
        {"l-inbox", std::nullopt},                  // accepted by the user, pending for another
        {"l-work", std::nullopt},
        {"l-twice", QStringLiteral("m-twice-c")},
        {"l-mixed", QStringLiteral("m-mixed-pending")},
        {"l-missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const QString listID = QString::fromLatin1(c.list);
        const std::optional<MembershipRecord> read = store.myPendingMembership(listID);
        const std::optional<QString> id = read ? std::optional(read->id) : std::nullopt;
        EXPECT_EQ(id, c.expected);
        // Compared with the plain walk as well as with the fixed value, so the two reads can't
        // drift apart unnoticed.
        EXPECT_EQ(id, wholeRead(listID));
    }
    // The whole record, as the whole read decodes it.
    const std::vector<MembershipRecord> mine = store.myMemberships();
    const auto whole = std::find_if(mine.begin(), mine.end(), [](const MembershipRecord& m) { return m.id == QStringLiteral("m-pending"); });
    // The iterator is dereferenced next, which is allowed only if something was found.
    ASSERT_NE(whole, mine.end());
    EXPECT_EQ(store.myPendingMembership(QStringLiteral("l-pending")), std::optional(*whole));
    // The invitation is still stored; without a user id it belongs to nobody the store can name.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_EQ(store.myPendingMembership(QStringLiteral("l-pending")), std::nullopt);
}

TEST_F(StoreSidebar, PeopleAndAssignChoices)
{
    // The people and the choices are listed apart, because the choices can hold agents who aren't
    // on the list.
    struct Case {
        const char* list;
        QStringList ownAgents;
        QStringList people;
        QStringList choices;
    };
    const std::vector<Case> cases{
        // the user's alone: own agents offered, each once, in the given order
        {"l-inbox", {"ag-x", "ag-y", "ag-x"}, {"u-me"}, {"u-me", "ag-x", "ag-y"}},
        // shared with another person: members only
        {"l-work", {"ag-mine", "ag-z"}, {"u-me", "ag-mine", "u-bob", "ag-bob"},
            {"u-me", "ag-mine", "u-bob", "ag-bob"}},
        // in a shared folder: through the folder's memberships
        {"l-s1", {"ag-x"}, {"u-me"}, {"u-me"}},
        {"l-missing", {"ag-x"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(store.people(QString::fromLatin1(c.list)), c.people);
        // For l-inbox, ag-x is given twice but offered once. For l-s1 only the user is found, yet
        // no agent is offered, since the list is in a shared folder.
        EXPECT_EQ(store.assignChoices(QString::fromLatin1(c.list), c.ownAgents), c.choices);
    }
}

TEST_F(StoreSidebar, SortedTasksFollowTheUsersPreference)
{
    // Uses a list of its own, so the seeded tasks play no part in the expected orders.
    list("l-m", "Sorted", "z");
    membership("m-m", "u-me", "l-m", "accepted", "z");
    // By position the order is b, a, d, c, which differs from the order by id and from the order
    // by title.
    put(makeTask({"a", "l-m", "a1", "banana"}));
    put(makeTask({"b", "l-m", "a0", "Banana"}));
    put(makeTask({"c", "l-m", "a3", "apple"}));
    put(makeTask({"d", "l-m", "a2", "cherry"}));
    struct Case {
        // The null pointer is tested before use, both for the trace text and for storing a
        // preference.
        const char* sort; // nullptr: no preference
        QStringList manualOrder;
        QStringList expected;
    };
    // Traced for the manual order c, gone, a, c: the id without a task is skipped, the second c
    // adds nothing, and d and b, which aren't named, follow in the order that recent gives them.
    // In the alpha case banana and Banana differ only in case.
    const std::vector<Case> cases{
        {nullptr, {}, {"b", "a", "d", "c"}},
        {"shared", {}, {"b", "a", "d", "c"}},
        {"alpha", {}, {"c", "a", "b", "d"}},
        {"recent", {}, {"d", "c", "b", "a"}},
        {"manual", {"c", "a"}, {"c", "a", "d", "b"}},
        {"manual", {"c", "gone", "a", "c"}, {"c", "a", "d", "b"}},
        {"manual", {}, {"d", "c", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort ? c.sort : "(none)");
        // Each case stores its row under the same id, so the one from the case before has to go
        // first. The first case needs the table empty.
        store.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM list_preferences")); });
        if (c.sort) {
            ListPreferenceRecord p;
            p.id = QStringLiteral("lp-m");
            p.userID = kMe;
            p.listID = QStringLiteral("l-m");
            p.sort = QString::fromLatin1(c.sort);
            p.manualOrder = c.manualOrder;
            put(p);
        }
        EXPECT_EQ(idsOf(store.sortedTasks("l-m")), c.expected);
    }
    // The last case left a manual preference in place, and the plain read of the tasks ignores it.
    EXPECT_EQ(idsOf(store.tasks("l-m")), (QStringList{"b", "a", "d", "c"}));
}

TEST_F(StoreSidebar, AnotherUsersPreferenceDoesNotCount)
{
    // Belongs to the same list but to another user, so it must neither be returned nor change the
    // order of the tasks.
    ListPreferenceRecord p;
    p.id = QStringLiteral("lp-bob");
    p.userID = QStringLiteral("u-bob");
    p.listID = QStringLiteral("l-inbox");
    p.sort = QStringLiteral("recent");
    put(p);
    EXPECT_EQ(store.preference("l-inbox"), std::nullopt);
    EXPECT_EQ(idsOf(store.sortedTasks("l-inbox")), (QStringList{"t04", "t01", "t02", "t03"}));
}

TEST_F(StoreSidebar, WithoutASignedInUser)
{
    // The rows all stay; each read below depends on the user id and has to come back empty rather
    // than fail.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_TRUE(store.lists().empty());
    EXPECT_TRUE(store.sidebar().empty());
    EXPECT_TRUE(store.myMemberships().empty());
    EXPECT_TRUE(store.myFolderMemberships().empty());
    EXPECT_EQ(store.lastSidebarPosition(), std::nullopt);
    EXPECT_EQ(store.preference("l-inbox"), std::nullopt);
}

TEST_F(StoreSidebar, StartingPlaceForANewAccount)
{
    EXPECT_EQ(StartingPlace::forNewAccount(store), QStringLiteral("l-inbox"));
    // Completing all the tasks in the inbox moves the answer on to l-home, the next list in
    // sidebar order.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET completed = 1 WHERE list_id = 'l-inbox'")); });
    EXPECT_EQ(StartingPlace::forNewAccount(store), QStringLiteral("l-home"));
    // Without a user there are no lists to choose from, so there is no starting place either.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_EQ(StartingPlace::forNewAccount(store), std::nullopt);
}

} // namespace
} // namespace tf::testing

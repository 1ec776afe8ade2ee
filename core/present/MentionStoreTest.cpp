/*
 * Runs the mention lookups against a real Store filled afresh for each test, and checks which
 * people of a list can be offered, how they are shown and whom a typed title assigns. The helpers
 * turn short literals into records and write them, and SetUp combines them into one set of lists,
 * folders and memberships that every test reads. Many expected values depend on the order of the
 * membership ids and on who is left out, so a changed row in SetUp can alter several tests at
 * once. The last test removes a table to see errors come through.
 */
#include "core/present/MentionStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/present/TestTexts.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"
#include "testing/present/AgentPrinting.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// A list of its own (with a pending invitation, a member whose user is not
// known yet, a nameless user and two people of one name) and lists in shared
// folders, whose people come from the folders' memberships: one with agents,
// one of them its owner's and one whose owner is not known.
class MentionStoreTest : public ::testing::Test {
protected:
    Store store{std::nullopt};
    const QString me = QStringLiteral("u-me");

    // A template because users, lists, folders and both kinds of membership go in the same way:
    // one record, one write call of its own.
    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    // Ids are ASCII and read as Latin-1, while the name is read as UTF-8 so that it may hold any
    // letter. Without a kind the user is a person; the agents here pass "agent" and, where they
    // have one, the id of their owner.
    void user(const char* id, const char* name, std::optional<QString> kind = std::nullopt,
        std::optional<QString> owner = std::nullopt)
    {
        put(UserRecord(QString::fromLatin1(id), 1, std::nullopt, QString::fromUtf8(name), QStringLiteral("x@example.com"),
            std::nullopt, std::move(kind), std::move(owner)));
    }

    // The status decides whether the person counts: "accepted" rows give access, while a "pending"
    // one must not show up in any result.
    void member(const char* id, const char* userID, const char* list, const char* status)
    {
        put(MembershipRecord(QString::fromLatin1(id), 1, QString::fromLatin1(userID), QString::fromLatin1(list),
            QStringLiteral("editor"), false, QString::fromLatin1(status), std::nullopt, QStringLiteral("a0"),
            std::nullopt));
    }

    // The counterpart of member() for a folder. The folder comes last and defaults to "sf-1", so
    // only the rows of the second folder name theirs.
    void folderMember(const char* id, const char* userID, const char* status, const char* folder = "sf-1")
    {
        put(FolderMembershipRecord(QString::fromLatin1(id), 1, QString::fromLatin1(userID), QString::fromLatin1(folder),
            QStringLiteral("editor"), false, QString::fromLatin1(status), std::nullopt, QStringLiteral("a0")));
    }

    void SetUp() override
    {
        store.setMeta(QStringLiteral("user_id"), me);
        user("u-me", "Me Myself");
        user("u-bob", "Bob Stone");
        // Two users share the name Ann. u-ann1 is written first here, but the membership of u-ann2
        // has the lower id (m-4 before m-5), so "Ann" must lead to u-ann2. This tells membership
        // order apart from the order in which users were added.
        user("u-ann1", "Ann");
        user("u-ann2", "Ann");
        user("u-blank", "");
        user("u-carol", "Carol");
        user("u-dave", "Dave Hill");
        user("ag-1", "Helper", QStringLiteral("agent"));
        // This list names no folder, so its people come from the list memberships m-1 to m-8.
        put(ListRecord(QStringLiteral("l-own"), 1, QStringLiteral("Own"), QStringLiteral("a0"), false, std::nullopt,
            std::nullopt));
        // This list lies in folder sf-1, so its people are the folder's: the f- rows count and m-9
        // does not.
        put(ListRecord(QStringLiteral("l-shared"), 1, QStringLiteral("Shared"), QStringLiteral("a1"), false,
            QStringLiteral("sf-1"), std::nullopt));
        put(SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        // Membership ids give the order.
        member("m-1", "u-bob", "l-own", "accepted");
        member("m-2", "u-me", "l-own", "accepted");
        // No user row is ever written for u-ghost, so the fetch finds nothing and the walk has to
        // pass over an accepted membership.
        member("m-3", "u-ghost", "l-own", "accepted");
        member("m-4", "u-ann2", "l-own", "accepted");
        member("m-5", "u-ann1", "l-own", "accepted");
        member("m-6", "u-blank", "l-own", "accepted");
        member("m-7", "u-carol", "l-own", "pending");
        member("m-8", "ag-1", "l-own", "accepted");
        // A list membership left from before the list moved into the folder.
        member("m-9", "u-carol", "l-shared", "accepted");
        folderMember("f-1", "u-me", "accepted");
        folderMember("f-2", "u-dave", "accepted");
        // Bob is accepted on l-own but only pending here, so the same name works in one list and
        // not in the other.
        folderMember("f-3", "u-bob", "pending");

        user("u-eve", "Eve Stone");
        user("ag-eve", "Scout", QStringLiteral("agent"), QStringLiteral("u-eve"));
        // The owner u-gone has no user row, so this agent is still offered but shown without an
        // owner.
        user("ag-lost", "Finder", QStringLiteral("agent"), QStringLiteral("u-gone"));
        put(ListRecord(QStringLiteral("l-team"), 1, QStringLiteral("Team"), QStringLiteral("a2"), false,
            QStringLiteral("sf-2"), std::nullopt));
        put(SharedFolderRecord(QStringLiteral("sf-2"), 1, QStringLiteral("Team")));
        // The agent comes before its owner in this folder, so Scout's owner must be found by id
        // and not by having been met earlier in the walk.
        folderMember("g-1", "ag-eve", "accepted", "sf-2");
        folderMember("g-2", "u-me", "accepted", "sf-2");
        folderMember("g-3", "u-eve", "accepted", "sf-2");
        folderMember("g-4", "ag-lost", "accepted", "sf-2");
        folderMember("g-5", "u-dave", "accepted", "sf-2");
    }
};

// For l-own the eight memberships shrink to three names: me, the ghost, the second Ann, the
// nameless user and the pending Carol drop out. A list that does not exist gives an empty result,
// not an error.
TEST_F(MentionStoreTest, MentionNames)
{
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-own"), me),
        (QStringList{"Bob Stone", "Ann", "Helper"}));
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-shared"), me), QStringList{"Dave Hill"});
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-missing"), me), QStringList{});
}

TEST_F(MentionStoreTest, MentionMembers)
{
    using Members = std::map<QString, MemberName>;
    // The expected value for someone who is no agent: the flag is false and there is no owner.
    const auto person = [](const char* name) { return MemberName(QString::fromUtf8(name), false, std::nullopt); };
    EXPECT_EQ(present::mentionMembers(store, QStringLiteral("l-team"), me),
        (Members{
            {"Scout", MemberName(QStringLiteral("Scout"), true, QStringLiteral("Eve Stone"))},
            {"Eve Stone", person("Eve Stone")},
            {"Finder", MemberName(QStringLiteral("Finder"), true, std::nullopt)},
            {"Dave Hill", person("Dave Hill")},
        }));
    const Members team = present::mentionMembers(store, QStringLiteral("l-team"), me);
    // The plain form shortens the owner "Eve Stone" to "Eve", although the record compared above
    // holds the full name.
    EXPECT_EQ(team.at("Scout").plain(), QStringLiteral("Scout (Eve)"));
    EXPECT_EQ(team.at("Finder").spoken, QStringLiteral("Finder, an agent"));
    // The map is sorted by its keys and says nothing about order. The list does: it must follow
    // the ids g-1 to g-5, with me at g-2 left out.
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-team"), me),
        (QStringList{"Scout", "Eve Stone", "Finder", "Dave Hill"}));

    // The same walk as the names: without me, the missing, the nameless and a repeated name.
    EXPECT_EQ(present::mentionMembers(store, QStringLiteral("l-own"), me),
        (Members{
            {"Bob Stone", person("Bob Stone")},
            {"Ann", person("Ann")},
            {"Helper", MemberName(QStringLiteral("Helper"), true, std::nullopt)},
        }));
    EXPECT_EQ(present::mentionMembers(store, QStringLiteral("l-missing"), me), Members{});
}

// Covers the whole way from typed title to assignee. Unlike the two lookups above, mention() takes
// no `me`, so the signed-in person can be assigned.
TEST_F(MentionStoreTest, Mention)
{
    struct Case {
        const char* title;
        const char* list;
        present::MentionedTitle expected;
    };
    // "Call @bob" shows that one word of a name is enough and that case does not matter. Carol is
    // pending on l-own and has only a list membership on l-shared, so neither list lets her be
    // assigned and the title keeps its "@Carol". "@Dave" alone stays whole because taking the
    // mention out would leave an empty title.
    const std::vector<Case> cases{
        {"Call @Bob Stone today", "l-own", {QStringLiteral("Call today"), QStringLiteral("u-bob")}},
        {"Call @bob", "l-own", {QStringLiteral("Call"), QStringLiteral("u-bob")}},
        {"Pay @me", "l-own", {QStringLiteral("Pay"), QStringLiteral("u-me")}},
        {"Ask @Ann", "l-own", {QStringLiteral("Ask"), QStringLiteral("u-ann2")}},
        {"Run @helper", "l-own", {QStringLiteral("Run"), QStringLiteral("ag-1")}},
        {"Ask @Carol", "l-own", {QStringLiteral("Ask @Carol"), std::nullopt}},
        {"Fix @Dave", "l-shared", {QStringLiteral("Fix"), QStringLiteral("u-dave")}},
        {"Fix @Carol", "l-shared", {QStringLiteral("Fix @Carol"), std::nullopt}},
        {"Fix @Bob", "l-shared", {QStringLiteral("Fix @Bob"), std::nullopt}},
        {"@Dave", "l-shared", {QStringLiteral("@Dave"), std::nullopt}},
        {"No one here", "l-own", {QStringLiteral("No one here"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(present::mention(store, QString::fromUtf8(c.title), QString::fromLatin1(c.list)), c.expected);
    }
}

TEST_F(MentionStoreTest, DatabaseErrorsAreThrown)
{
    // With the users table gone, looking up a person must throw. An error swallowed on the way
    // would look like a list without people.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE users")); });
    EXPECT_THROW(present::mention(store, QStringLiteral("Call @Bob"), QStringLiteral("l-own")), TfError);
    EXPECT_THROW(present::mentionNames(store, QStringLiteral("l-own"), me), TfError);
    EXPECT_THROW(present::mentionMembers(store, QStringLiteral("l-team"), me), TfError);
    // Without "@" nothing is read.
    EXPECT_EQ(present::mention(store, QStringLiteral("Call Bob"), QStringLiteral("l-own")),
        (present::MentionedTitle{QStringLiteral("Call Bob"), std::nullopt}));
}

} // namespace
} // namespace tf

// Lists as agents read them: one list, one with its members, the overview.

#include "core/agents/MCPAnswers.h"

#include "platform/sql/SqlError.h"
#include "testing/agents/JSONTesting.h"
#include "testing/agents/MCPAccount.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class MCPAnswersListsTest : public MCPAccount {
protected:
    ListRecord stored(const char* id) { return *store.fetch<ListRecord>(QString::fromLatin1(id)); }
};

TEST_F(MCPAnswersListsTest, AListSharedWithAPersonAnswersItsMembersCountsAndTimes)
{
    EXPECT_EQ(answers().list(stored("l-trip")), json(R"({
        "id": "l-trip", "title": "Trip", "inbox": false, "shared": true, "member_count": 3,
        "owner": {"id": "u-me", "name": "Mia"}, "my_role": "owner", "folder": null, "open": 5, "completed": 1,
        "created_by": "Mia", "created_by_id": "u-me", "created_at": "2026-01-02T03:04:05.000Z",
        "updated_at": "2026-12-01T10:00:00.500Z"})"));
}

TEST_F(MCPAnswersListsTest, EdgesOfTheListMembers)
{
    struct Case {
        const char* list;
        const char* key;
        JSONValue expected;
    };
    const Case cases[] = {
        {"l-inbox", "title", "Inbox"},
        {"l-inbox", "inbox", true},
        {"l-inbox", "open", 1},
        {"l-solo", "shared", false},
        {"l-solo", "member_count", 2},
        {"l-b", "folder", json(R"({"id": "p-home", "title": "Home", "shared": false})")},
        {"l-team", "folder", json(R"({"id": "f-team", "title": "Team", "shared": true})")},
        // The folder's owner is a member through the list already, as an editor.
        {"l-team", "owner", nullptr},
        {"l-team", "my_role", "admin"},
        {"l-team", "member_count", 2},
        {"l-team", "shared", true},
        // A declined or pending membership is no member.
        {"l-hidden", "member_count", 1},
        {"l-club", "member_count", 0},
        {"l-club", "owner", nullptr},
        {"l-club", "my_role", nullptr},
        {"l-club", "shared", false},
    };
    const MCPAnswers made = answers();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.key);
        EXPECT_EQ(get(made.list(stored(c.list)), c.key), c.expected);
    }
}

TEST_F(MCPAnswersListsTest, OnlyMyOwnAgentsLeaveAListUnshared)
{
    struct Case {
        const char* member;
        bool shared;
    };
    const Case cases[] = {{"u-bot", false}, {"u-zed", true}, {"u-ann", true}, {"u-ghost", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        put(listMember(at(25, 8), c.member, "l-B", "editor"));
        EXPECT_EQ(get(answers().list(stored("l-B")), "shared"), JSONValue(c.shared));
        store.write([&](sql::Handle& h) {
            h.query(QStringLiteral("DELETE FROM list_memberships WHERE id = ?"), {at(25, 8)});
        });
    }
}

TEST_F(MCPAnswersListsTest, AMissingFolderRowFallsThroughToTheNextCase)
{
    ListRecord moved = stored("l-b");
    moved.sharedFolderID = QStringLiteral("f-missing");
    EXPECT_EQ(get(answers().list(moved), "folder"), json(R"({"id": "p-home", "title": "Home", "shared": false})"));
    store.write([](sql::Handle& h) { h.query(QStringLiteral("DELETE FROM private_folders")); });
    EXPECT_EQ(get(answers().list(moved), "folder"), JSONValue());
}

TEST_F(MCPAnswersListsTest, TheDetailNamesEachMemberOnceWithHowTheyAreIn)
{
    EXPECT_EQ(get(answers().listDetail(stored("l-team")), "members"), json(R"([
        {"id": "u-ann", "name": "Ann", "kind": "person", "role": "editor", "via": "list"},
        {"id": "u-me", "name": "Mia", "kind": "person", "role": "admin", "via": "folder"}])"));
    store.write([](sql::Handle& h) { h.query(QStringLiteral("DELETE FROM users WHERE id = 'u-ann'")); });
    EXPECT_EQ(get(answers().listDetail(stored("l-trip")), "members"), json(R"([
        {"id": "u-me", "name": "Mia", "kind": "person", "role": "owner", "via": "list"},
        {"id": "u-ann", "name": "Someone", "kind": null, "role": "editor", "via": "list"},
        {"id": "u-bot", "name": "Scout", "kind": "agent", "role": "editor", "via": "list"}])"));
}

TEST_F(MCPAnswersListsTest, MemberUsersAreTheStoredUsersOfTheMembers)
{
    const MCPAnswers made = answers();
    QStringList names;
    for (const UserRecord& user : made.memberUsers(QStringLiteral("l-trip")))
        names << user.name;
    EXPECT_EQ(names, QStringList({"Mia", "Ann", "Scout"}));
    EXPECT_TRUE(made.memberUsers(QStringLiteral("l-gone")).empty());
}

TEST_F(MCPAnswersListsTest, TheOverviewHoldsTheVisibleListsInboxFirstThenByTitle)
{
    const JSONValue overview = answers().lists();
    QStringList ids;
    for (const JSONValue& list : *get(overview, "lists").arrayValue())
        ids << *get(list, "id").stringValue();
    // "B" sorts before "b"; lists I was not let into are not there.
    EXPECT_EQ(ids, QStringList({"l-inbox", "l-B", "l-team", "l-trip", "l-b", "l-solo"}));
    EXPECT_EQ(get(overview, "lists").arrayValue()->at(3), answers().list(stored("l-trip")));
    // The list not stored has no count.
    EXPECT_EQ(get(overview, "invitations"), JSONValue(3));
    JSONValue::Array smart;
    for (const SmartList kind : {SmartList::Today, SmartList::Tomorrow, SmartList::Starred, SmartList::Assigned}) {
        smart.push_back(JSONValue::Object{{QStringLiteral("name"), Store::rawValue(kind)},
            {QStringLiteral("count"), static_cast<long long>(store.smartList(kind, "2026-12-06").size())}});
    }
    EXPECT_EQ(get(overview, "smart_lists"), JSONValue(smart));
    EXPECT_EQ(get(smart[2], "count"), JSONValue(1));
}

TEST_F(MCPAnswersListsTest, WithoutASignedInUserTheOverviewIsEmpty)
{
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    const JSONValue overview = answers().lists();
    EXPECT_EQ(get(overview, "lists"), JSONValue(JSONValue::Array{}));
    EXPECT_EQ(get(overview, "invitations"), JSONValue(0));
}

TEST_F(MCPAnswersListsTest, AFailedReadIsThrownUnchanged)
{
    const MCPAnswers made = answers();
    store.write([](sql::Handle& h) { h.query(QStringLiteral("DROP TABLE folder_memberships")); });
    EXPECT_THROW(made.lists(), sql::SqlError);
    EXPECT_THROW(made.list(stored("l-team")), sql::SqlError);
    EXPECT_THROW(made.invitations(), sql::SqlError);
    EXPECT_THROW(made.search(JSONValue::Object{{QStringLiteral("status"), "all"}}, std::nullopt), sql::SqlError);
    store.write([](sql::Handle& h) { h.query(QStringLiteral("DROP TABLE users")); });
    EXPECT_THROW(answers(), sql::SqlError);
}

} // namespace
} // namespace tf::testing

// The sharing window's reads on a small account: members of a list and a
// shared folder, invite suggestions, and records by ids.

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf {
namespace {

using Member = SharingMember;

using testing::kMe;

// A trip list with the user, a pending invitee, a never-synced invitee and
// three agents; the user also shares Groceries, Work and the House folder
// with others, and an inbox that someone else appears in.
class StoreSharingTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture object for each test, so no test sees rows written by
    // another.
    Store store{std::nullopt};

    // Writes the record straight to its table, so a test can store states such as a membership
    // whose user has no record.
    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }
    void person(const char* id, const char* name, const char* email)
    {
        put(UserRecord(id, 1, std::nullopt, name, email));
    }
    // Agents have an empty email, and their kind is what keeps them out of the people suggestions.
    void agent(const char* id, const char* name, const char* owner)
    {
        put(UserRecord(id, 1, std::nullopt, name, "", std::nullopt, QStringLiteral("agent"), QString(owner)));
    }
    void list(const char* id, const char* title, bool inbox = false)
    {
        put(ListRecord(id, 1, title, "a0", inbox, std::nullopt, std::nullopt));
    }
    // The defaults describe an accepted editor, so SetUp spells out only the exceptions. The ids
    // are chosen by hand: their text order stands for the order in which the memberships were
    // made.
    void member(const char* id, const char* user, const char* list, const char* status = "accepted",
                const char* role = "editor")
    {
        put(MembershipRecord(id, 1, user, list, role, false, status, std::nullopt, "a0"));
    }
    void folderMember(const char* id, const char* user, const char* folder, const char* status = "accepted")
    {
        put(FolderMembershipRecord(id, 1, user, folder, "editor", true, status, std::nullopt, "a0"));
    }

    void SetUp() override
    {
        store.setMeta(QStringLiteral("user_id"), kMe);
        person("u-me", "Me", "me@x.org");
        person("u-pat", "Pat", "pat@x.org");
        person("u-dana", "Dana", "dana@x.org");
        person("u-eli", "Eli", "eli@x.org");
        person("u-fay", "Fay", "fay@x.org");
        person("u-bob", "Bob", "bob@x.org");
        person("u-zed", "Zed", "zed@x.org");
        // Shares Groceries with the user but has no address, so this person must not be suggested.
        person("u-nomail", "No Mail", "");
        agent("ag-bob", "Bot", "u-bob");
        agent("ag-mine", "Assistant", "u-me");
        // The owner u-gone has no user record, so the owner's id is known but not the name.
        agent("ag-orphan", "Stray", "u-gone");

        list("l-trip", "Trip");
        list("l-groc", "Groceries");
        list("l-work", "Work");
        list("l-inbox", "Inbox", true);
        put(SharedFolderRecord("sf-house", 1, "House"));

        member("id-01", "u-me", "l-trip", "accepted", "owner");
        member("id-02", "u-pat", "l-trip", "pending");
        // No user record exists for u-ghost, yet the membership must still show up among the
        // members.
        member("id-03", "u-ghost", "l-trip", "pending");
        member("id-04", "ag-bob", "l-trip");
        member("id-05", "ag-mine", "l-trip");
        member("id-06", "ag-orphan", "l-trip", "invited");

        member("id-10", "u-me", "l-groc");
        // Dana is met here and again in Work under id-21; the later meeting gives her place and
        // her context.
        member("id-11", "u-dana", "l-groc");
        member("id-12", "u-eli", "l-groc");
        member("id-13", "u-pat", "l-groc");
        member("id-14", "ag-bob", "l-groc");
        member("id-15", "u-nomail", "l-groc");
        // Still pending, so it doesn't count as a meeting, and Bob has no other one.
        member("id-16", "u-bob", "l-groc", "pending");
        member("id-20", "u-me", "l-work");
        member("id-21", "u-dana", "l-work");
        // The only meeting with Zed is in an inbox, which the suggestions ignore.
        member("id-30", "u-zed", "l-inbox");
        folderMember("id-40", "u-me", "sf-house");
        // The greatest membership id of all, which puts Fay ahead of everyone else.
        folderMember("id-41", "u-fay", "sf-house");
    }

    // Turns each suggestion into one line of text, so that a failed comparison prints something
    // readable. For agents the address is the agent's own id.
    static QStringList describe(const std::vector<InviteSuggestion>& suggestions)
    {
        QStringList out;
        for (const InviteSuggestion& s : suggestions)
            out << s.userID + QLatin1Char('|') + s.name + QLatin1Char('|') + s.address + QLatin1Char('|') + s.context;
        return out;
    }

    // Deliberately out of name order, so the tests can tell sorting from passing through. The
    // records for ag-b and ag-c are never stored, as suggestions use the agents that the caller
    // hands in.
    std::vector<UserRecord> ownAgents()
    {
        return {UserRecord("ag-b", 1, std::nullopt, "bot", "", std::nullopt, QStringLiteral("agent"), kMe),
                UserRecord("ag-mine", 1, std::nullopt, "Assistant", "", std::nullopt, QStringLiteral("agent"), kMe),
                UserRecord("ag-c", 1, std::nullopt, "Cleo", "", std::nullopt, QStringLiteral("agent"), kMe)};
    }
};

// Covers a known user, a user without a record, and agents whose owner is elsewhere, on the list,
// or unknown.
TEST_F(StoreSharingTest, membersOfAListNameEveryoneAndTheAgentsOwners)
{
    // In order of membership id. A missing user is named Someone, and a missing owner keeps the id
    // but has no name. Pending and invited both read as not accepted.
    const std::vector<Member> expected = {
        Member("id-01", "u-me", "Me", "owner", false, true, false),
        Member("id-02", "u-pat", "Pat", "editor", false, false, false),
        Member("id-03", "u-ghost", "Someone", "editor", false, false, false),
        // The owner is no member of the list and is read for the name.
        Member("id-04", "ag-bob", "Bot", "editor", false, true, true, QStringLiteral("u-bob"), QStringLiteral("Bob")),
        Member("id-05", "ag-mine", "Assistant", "editor", false, true, true, kMe, QStringLiteral("Me")),
        Member("id-06", "ag-orphan", "Stray", "editor", false, false, true, QStringLiteral("u-gone"), std::nullopt),
    };
    EXPECT_EQ(store.sharingMembers(InviteTarget::list("l-trip")), expected);
}

TEST_F(StoreSharingTest, membersOfAFolderComeFromItsFolderMemberships)
{
    // The first flag is true here and false for the list members, following what member and
    // folderMember store.
    const std::vector<Member> expected = {
        Member("id-40", "u-me", "Me", "editor", true, true, false),
        Member("id-41", "u-fay", "Fay", "editor", true, true, false),
    };
    EXPECT_EQ(store.sharingMembers(InviteTarget::folder("sf-house")), expected);
    EXPECT_TRUE(store.sharingMembers(InviteTarget::folder("l-trip")).empty()) << "a list id is no folder";
    // An unknown target gives an empty result rather than an error.
    EXPECT_TRUE(store.sharingMembers(InviteTarget::list("l-none")).empty());
}

TEST_F(StoreSharingTest, suggestionsAreAgentsByNameThenPeopleMostRecentlyShared)
{
    struct Case {
        const char* what;
        InviteTarget target;
        qsizetype limit;
        QStringList expected;
    };
    const QString cleo = QStringLiteral("ag-c|Cleo|ag-c|Your agent");
    const QString bot = QStringLiteral("ag-b|bot|ag-b|Your agent");
    // The membership ids behind the order of people are id-41 for Fay, id-21 for Dana, id-13 for
    // Pat and id-12 for Eli. On the trip, Pat drops out as an invitee, which leaves Fay, Dana,
    // Eli. For the House folder Fay drops out, which leaves Dana, Pat, Eli.
    const QString fay = QStringLiteral("u-fay|Fay|fay@x.org|in House");
    const QString dana = QStringLiteral("u-dana|Dana|dana@x.org|in Work");
    const QString eli = QStringLiteral("u-eli|Eli|eli@x.org|in Groceries");
    const QString pat = QStringLiteral("u-pat|Pat|pat@x.org|in Groceries");
    // Agents by name, case ignored: "bot" before "Cleo".
    const Case cases[] = {
        // Pat is invited to the trip, the user's own Assistant is on it.
        {"list", InviteTarget::list("l-trip"), 5, {bot, cleo, fay, dana, eli}},
        {"list, two people", InviteTarget::list("l-trip"), 2, {bot, cleo, fay, dana}},
        {"list, agents only", InviteTarget::list("l-trip"), 0, {bot, cleo}},
        // The folder's own members are left out; the list's are not.
        {"folder", InviteTarget::folder("sf-house"), 5,
         {QStringLiteral("ag-mine|Assistant|ag-mine|Your agent"), bot, cleo, dana, pat, eli}},
    };
    // The limit counts people only: with 2 the trip still gets both agents, and with 0 the agents
    // are all that remains.
    for (const Case& c : cases)
        EXPECT_EQ(describe(store.inviteSuggestions(c.target, ownAgents(), c.limit)), c.expected) << c.what;
}

TEST_F(StoreSharingTest, theSignedInUserIsLeftOutOnlyWhenKnown)
{
    // Nobody is on this target, so the rule about the signed-in user is the only one that can
    // leave u-me out.
    const InviteTarget elsewhere = InviteTarget::list("l-none");
    // The limit of 10 is more than the people there are, so u-me can't be missing merely because
    // of the cut.
    EXPECT_FALSE(describe(store.inviteSuggestions(elsewhere, {}, 10)).join(QLatin1Char('\n')).contains("u-me"));

    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    const QStringList all = describe(store.inviteSuggestions(elsewhere, {}, 10));
    // Without a user id, the user counts as a person met in House through id-40, right behind Fay
    // with id-41.
    EXPECT_EQ(all, (QStringList{"u-fay|Fay|fay@x.org|in House", "u-me|Me|me@x.org|in House",
                                "u-dana|Dana|dana@x.org|in Work", "u-pat|Pat|pat@x.org|in Groceries",
                                "u-eli|Eli|eli@x.org|in Groceries"}))
        << "no agent, no one without an address, nobody met only in an inbox or by a pending invitation";
}

TEST_F(StoreSharingTest, recordsByIDsGiveEachRecordOnceAcrossChunks)
{
    // Half of the 1200 entries repeat u-dana and half are distinct ids without a record. With the
    // two added below, 603 different ids are left to look up, of which three exist.
    QStringList ids;
    for (int i = 0; i < 1200; ++i)
        ids << (i % 2 ? QStringLiteral("u-dana") : QStringLiteral("missing-%1").arg(i));
    ids << "u-eli" << "ag-bob";
    std::vector<UserRecord> found = store.read([&](sql::Handle& h) { return Store::recordsByID<UserRecord>(ids, h); });
    QStringList foundIDs;
    for (const UserRecord& user : found)
        foundIDs << user.id;
    // The lookup promises no order, so the ids are sorted before they are compared.
    foundIDs.sort();
    EXPECT_EQ(foundIDs, (QStringList{"ag-bob", "u-dana", "u-eli"}));

    // Tries the lookup with the other record type it is instantiated for; t1 is asked for twice
    // and t2 doesn't exist.
    TaskRecord task;
    task.id = QStringLiteral("t1");
    task.revision = 1;
    task.listID = QStringLiteral("l-trip");
    task.title = QStringLiteral("Tickets");
    task.position = QStringLiteral("a0");
    put(task);
    const std::vector<TaskRecord> tasks =
        store.read([](sql::Handle& h) { return Store::recordsByID<TaskRecord>({"t1", "t2", "t1"}, h); });
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0], task);
    EXPECT_TRUE(store.read([](sql::Handle& h) { return Store::recordsByID<UserRecord>({}, h); }).empty());
}

} // namespace
} // namespace tf

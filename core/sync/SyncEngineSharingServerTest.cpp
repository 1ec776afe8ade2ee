// Invitations, access questions, drops across shared folders and sharing a
// private folder against the stand-in server in this process, seen from
// both people's devices.

#include "core/net/ApiError.h"
#include "testing/sync/ServerRoundFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;
using Home = SidebarEdits::SidebarHome;

// Gives each person a device with an engine and a store of its own, so what one does reaches the
// other only through the server and a sync.
class SharingServer : public AnnAndBobFixture {
protected:
    SyncedDevice annLaptop = device(ann);
    SyncedDevice bobPhone = device(bob);

    // Looks in the device's own store. The result is empty when the user has the list through a
    // shared folder, without a membership in the list itself.
    std::optional<MembershipRecord> ownMembership(const SyncedDevice& d, const QString& listID, const QString& userID)
    {
        return d.store->read([&](sql::Handle& h) { return Store::ownListMembership(listID, userID, h); });
    }
};

TEST_F(SharingServer, AnInvitationByAddressReachesTheInviteeWithTheNextRound)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Groceries")));
    // The list was made directly on the server, so the laptop has to fetch it first.
    annLaptop.sync();

    const MembershipRecord invited = blockOn(annLaptop.engine->invite(bobMail, list, QStringLiteral("editor")));

    EXPECT_EQ(invited.userID, bob.userId);
    EXPECT_EQ(invited.status, QStringLiteral("pending"));
    // No sync lies between the invitation and this lookup: the call itself must have stored the
    // row, field for field as it was returned.
    EXPECT_EQ(annLaptop.find<MembershipRecord>(invited.id), invited);
    // The invitation was a direct call, so nothing may be left to push a second time.
    EXPECT_EQ(queued(annLaptop), 0);
    bobPhone.sync();
    const std::optional<MembershipRecord> seen = bobPhone.find<MembershipRecord>(invited.id);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->listID, list);
    // Still pending on Bob's side: receiving the invitation doesn't accept it.
    EXPECT_EQ(seen->status, QStringLiteral("pending"));
}

TEST_F(SharingServer, RefusedInvitationsReachTheCallerWithTheServersCode)
{
    // Carol has an account, so the cases that invite her fail because of the folder or the role
    // and not with "no_such_user".
    st::SyncTestClient carol{harness, QStringLiteral("carol@example.org")};
    const QString list = st::newId(), folder = st::newId(), folderList = st::newId();
    ok(ann.createList(list, QStringLiteral("Shared")));
    // Bob joins this list for two cases: inviting him again, and his own try at handing out a role
    // he may not give.
    shareList(ann, list, bob, bobMail);
    shareFolder(ann, folder, folderList, bob, bobMail);
    const JSONValue tried = harness.post(QStringLiteral("/api/try"), JSONValue::Object{}).body;
    // Built from the token and user id in the reply, not from an address as carol's client is.
    st::SyncTestClient guest(harness, st::textAt(tried, "token").toUtf8(), st::textAt(tried, "user_id"));
    const QString guestList = st::newId();
    // The guest invites to a list of their own, so that being a guest is the reason for the
    // refusal and not missing access.
    ok(guest.createList(guestList, QStringLiteral("Mine")));
    SyncedDevice guestDevice = device(guest);

    struct Case {
        const char* name;
        // The device that sends the invitation, which decides whose rights the server checks.
        SyncedDevice* from;
        QString email, list, role;
        std::int64_t status;
        const char* code;
    };
    const Case cases[] = {
        {"no such user", &annLaptop, QStringLiteral("nobody@example.org"), list, QStringLiteral("editor"), 404,
         "no_such_user"},
        {"already a member", &annLaptop, bobMail, list, QStringLiteral("editor"), 409, "already_member"},
        {"a list in a shared folder", &annLaptop, QStringLiteral("carol@example.org"), folderList,
         QStringLiteral("editor"), 403, "in_folder"},
        {"a role the inviter may not give", &bobPhone, QStringLiteral("carol@example.org"), list,
         QStringLiteral("owner"), 403, "role_not_allowed"},
        {"a guest inviting", &guestDevice, bobMail, guestList, QStringLiteral("editor"), 403, "guest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with the count after the call, so rows the device already holds don't matter.
        const std::int64_t before = c.from->ids(QStringLiteral("list_memberships")).size();
        try {
            blockOn(c.from->engine->invite(c.email, c.list, c.role));
            // Reached only if the invitation went through. An error of another type isn't caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
        }
        // A refused invitation must leave no row behind.
        EXPECT_EQ(c.from->ids(QStringLiteral("list_memberships")).size(), before);
        // The failed call also has to end the busy state, or the device would look as if it were
        // still waiting.
        EXPECT_FALSE(c.from->engine->networkBusy());
    }
}

TEST_F(SharingServer, AListDroppedIntoASharedFolderReachesTheFolderAndItsOtherMember)
{
    const QString folder = st::newId(), folderList = st::newId(), list = st::newId(), task = st::newId();
    shareFolder(ann, folder, folderList, bob, bobMail);
    ok(ann.createList(list, QStringLiteral("Moving")));
    ok(ann.createTask(task, list, QStringLiteral("Box")));
    annLaptop.sync();
    bobPhone.sync();
    // Answered by the device itself. Who is affected is the server's answer to the question below.
    EXPECT_TRUE(annLaptop.engine->sidebar().dropChangesAccess(list, Home::sharedFolder(folder)));

    const AccessChange change = blockOn(annLaptop.engine->accessChange(list, folder));
    // Only Bob is new to the list. Ann owns it already and isn't counted as gaining it.
    ASSERT_EQ(change.gains.size(), 1u);
    EXPECT_EQ(change.gains[0].id, bob.userId);
    EXPECT_TRUE(change.loses.empty());

    // Placed before the folder's first list, which the position checks on both devices rely on.
    blockOn(annLaptop.engine->dropList(list, Home::sharedFolder(folder), Placement::before(folderList)));

    const std::optional<ListRecord> moved = annLaptop.find<ListRecord>(list);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->sharedFolderID, folder);
    // Ann's own membership goes when the folder takes over, and the laptop must know this before
    // its next sync.
    EXPECT_FALSE(ownMembership(annLaptop, list, ann.userId)) << "the folder gives access now";
    EXPECT_EQ(annLaptop.engine->sidebar().home(list), Home::sharedFolder(folder));
    // Positions are ordered by comparing them as text, so the list that comes first has the
    // smaller one.
    EXPECT_LT(moved->position, annLaptop.find<ListRecord>(folderList)->position);
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);

    bobPhone.sync(true);
    ASSERT_TRUE(bobPhone.find<ListRecord>(list));
    EXPECT_EQ(bobPhone.find<ListRecord>(list)->sharedFolderID, folder);
    // The task itself was never edited, yet it has to arrive along with the list Bob can now see.
    EXPECT_TRUE(bobPhone.find<TaskRecord>(task));
    EXPECT_LT(bobPhone.find<ListRecord>(list)->position, bobPhone.find<ListRecord>(folderList)->position);
}

TEST_F(SharingServer, AListMovedOutOfAndBetweenSharedFoldersFollowsOnBothDevices)
{
    const QString folder = st::newId(), folderList = st::newId(), other = st::newId(), otherList = st::newId();
    shareFolder(ann, folder, folderList, bob, bobMail);
    // Bob isn't invited to this second folder, so moving a list into it takes the list away from
    // him.
    ok(ann.post(QStringLiteral("/shared_folders"),
                JSONValue::object({{"id", other}, {"revision", 0}, {"title", "Attic"},
                                   {"membership_id", st::newId()}, {"sidebar_position", "a9"}})));
    // Created inside the folder at position "a0", the value that the list dropped after it must
    // exceed.
    ok(ann.post(QStringLiteral("/lists"),
                JSONValue::object({{"id", otherList}, {"revision", 0}, {"title", "Boxes"}, {"position", "a0"},
                                   {"is_inbox", false}, {"shared_folder_id", other}})));
    annLaptop.sync();
    bobPhone.sync();

    // Between two folders: Bob is not in the second one and loses the list.
    const AccessChange change = blockOn(annLaptop.engine->accessChange(folderList, other));
    ASSERT_EQ(change.loses.size(), 1u);
    EXPECT_EQ(change.loses[0].id, bob.userId);
    blockOn(annLaptop.engine->dropList(folderList, Home::sharedFolder(other), Placement::after(otherList)));
    EXPECT_EQ(annLaptop.engine->sidebar().home(folderList), Home::sharedFolder(other));
    EXPECT_GT(annLaptop.find<ListRecord>(folderList)->position, QStringLiteral("a0"));
    bobPhone.sync(true);
    // Losing access must remove the row that the phone already had, not just end its updates.
    EXPECT_FALSE(bobPhone.find<ListRecord>(folderList));

    // Out of a folder to the top level: Ann keeps it through a membership.
    blockOn(annLaptop.engine->dropList(otherList, Home::top(), Placement::top()));
    EXPECT_EQ(annLaptop.engine->sidebar().home(otherList), Home::top());
    // Inside the folder no membership was needed. At the top level it is what gives Ann the list
    // and keeps its place in her sidebar.
    const std::optional<MembershipRecord> own = ownMembership(annLaptop, otherList, ann.userId);
    ASSERT_TRUE(own);
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);
    // A new device knows only what the server holds, so an equal position proves that the place
    // was stored there and not just on the laptop.
    SyncedDevice annDesk = device(ann);
    annDesk.sync();
    EXPECT_EQ(annDesk.engine->sidebar().home(otherList), Home::top());
    EXPECT_EQ(ownMembership(annDesk, otherList, ann.userId)->sidebarPosition, own->sidebarPosition);
}

TEST_F(SharingServer, SharingAPrivateFolderLeavesAnotherOwnersListBehindAndTheFolderComesWithTheWalk)
{
    const QString annList = st::newId(), bobList = st::newId();
    ok(ann.createList(annList, QStringLiteral("Trips")));
    ok(bob.createList(bobList, QStringLiteral("Bob's")));
    // Ann can file this list in her folder but doesn't own it, which is why sharing the folder
    // must leave it behind.
    shareList(bob, bobList, ann, annMail);
    annLaptop.sync();
    const PrivateFolderRecord filed = annLaptop.engine->memberships().createPrivateFolder(QStringLiteral("Travel"));
    annLaptop.engine->memberships().placeList(annList, filed.id);
    annLaptop.engine->memberships().placeList(bobList, filed.id);
    annLaptop.sync();
    // The folder and both filings have to be on the server before it can be asked to share them.
    ASSERT_EQ(queued(annLaptop), 0);

    const SharedPrivateFolder shared = blockOn(annLaptop.engine->sharePrivateFolder(filed.id));

    EXPECT_EQ(shared.skipped, QStringList{bobList});
    EXPECT_EQ(shared.folder.title, QStringLiteral("Travel"));
    EXPECT_FALSE(annLaptop.find<PrivateFolderRecord>(filed.id));
    // Checked before the next sync: removing the private folder locally puts its lists back at the
    // top level.
    EXPECT_EQ(annLaptop.engine->sidebar().home(bobList), Home::top()) << "un-filed at once";
    // The call returns the new folder without storing it, so the laptop has no row for it until
    // the sync below.
    EXPECT_FALSE(annLaptop.find<SharedFolderRecord>(shared.folder.id));

    annLaptop.sync();
    EXPECT_TRUE(annLaptop.find<SharedFolderRecord>(shared.folder.id));
    // Ann's own list went into the shared folder on the server, and the laptop learns of it in
    // this round.
    EXPECT_EQ(annLaptop.engine->sidebar().home(annList), Home::sharedFolder(shared.folder.id));
    EXPECT_EQ(annLaptop.engine->sidebar().home(bobList), Home::top());
    EXPECT_EQ(queued(annLaptop), 0);
}

} // namespace
} // namespace tf

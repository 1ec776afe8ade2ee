// Invite links, joining and stopping sharing against the stand-in server in
// this process, seen from the owner's and the joiner's devices.

#include "core/accounts/InviteLinkRequests.h"
#include "core/net/ApiError.h"
#include "core/net/UserFacingError.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

// Ann owns a list with one task on the server. Her laptop and Bob's phone each have an engine and
// store of their own, so a change reaches the other device only through the server and a sync
// there.
class InviteLinksServer : public AnnAndBobFixture {
protected:
    const QString list = st::newId(), task = st::newId();
    SyncedDevice annLaptop = device(ann);
    SyncedDevice bobPhone = device(bob);

    void SetUp() override
    {
        // Both are made through Ann's test client, so her laptop doesn't hold them until the sync
        // below.
        ok(ann.createList(list, QStringLiteral("Groceries")));
        ok(ann.createTask(task, list, QStringLiteral("Milk")));
        annLaptop.sync();
    }

    // The user's own membership of the list on a device.
    static std::optional<MembershipRecord> own(const SyncedDevice& d, const QString& listID, const QString& userID)
    {
        // The sharing view supplies the membership's id, and the record itself is then read by
        // that id. The result is empty both when the user isn't a member and when the device
        // doesn't hold the list's memberships.
        for (const SharingMember& member : d.store->sharingMembers(InviteTarget::list(listID))) {
            if (member.userID == userID)
                return d.find<MembershipRecord>(member.id);
        }
        return std::nullopt;
    }

    // Each call makes a new link on the server and so replaces the list's earlier one. A function
    // that returns a value can't use ASSERT, hence the EXPECT and the empty link as a fallback.
    InviteLink viewerLink()
    {
        const std::optional<InviteLink> link =
            blockOn(accounts::makeInviteLink(*annLaptop.engine, InviteTarget::list(list), QStringLiteral("viewer")));
        EXPECT_TRUE(link);
        return link.value_or(InviteLink{});
    }
};

TEST_F(InviteLinksServer, AJoinerHoldsTheListAsViewerUntilTheOwnerStopsSharing)
{
    const InviteLink link = viewerLink();
    EXPECT_EQ(link.role, QStringLiteral("viewer"));
    EXPECT_TRUE(link.url.endsWith(QStringLiteral("/join/") + link.token)) << link.url.toStdString();
    EXPECT_EQ(blockOn(accounts::inviteLink(*annLaptop.engine, InviteTarget::list(list))), link);

    // Pasted text may have blanks and line breaks around the link and a query after the token;
    // join() must still find the bare token in it.
    const InviteTarget joined =
        blockOn(accounts::join(*bobPhone.engine, QStringLiteral("  \n") + link.url + QStringLiteral("?from=mail  ")));

    EXPECT_EQ(joined, InviteTarget::list(list));
    // Bob's phone is never synced by the test before this point: the walk inside join() brought
    // the list and its task.
    EXPECT_TRUE(bobPhone.find<ListRecord>(list));
    EXPECT_TRUE(bobPhone.find<TaskRecord>(task));
    const std::optional<MembershipRecord> bobs = own(bobPhone, list, bob.userId);
    ASSERT_TRUE(bobs);
    EXPECT_EQ(bobs->role, QStringLiteral("viewer"));
    EXPECT_TRUE(bobs->isAccepted());

    // The owner's laptop learns of Bob only from a walk, which the true argument asks for.
    annLaptop.sync(true);
    ASSERT_TRUE(own(annLaptop, list, bob.userId)) << "the owner sees who joined";
    blockOn(accounts::stopSharing(*annLaptop.engine, InviteTarget::list(list)));
    EXPECT_FALSE(own(annLaptop, list, bob.userId));
    // The removal is local so far, with its delete waiting in the queue. The link is different:
    // it's turned off on the server directly, so the read below already finds none.
    EXPECT_EQ(queued(annLaptop), 1);
    EXPECT_TRUE(own(annLaptop, list, ann.userId));
    EXPECT_EQ(blockOn(accounts::inviteLink(*annLaptop.engine, InviteTarget::list(list))), std::nullopt) << "turned off";

    // This sync pushes the queued delete; only then can Bob's walk find that he has lost the list.
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);
    bobPhone.sync(true);
    EXPECT_FALSE(bobPhone.find<ListRecord>(list));
    EXPECT_FALSE(bobPhone.find<TaskRecord>(task));

    // The link's old address must now be refused by the server, and the refusal must reach the
    // user in the server's words.
    try {
        blockOn(accounts::join(*bobPhone.engine, link.url));
        ADD_FAILURE() << "joined by a turned-off link";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_EQ(UserFacingError::words(error), QStringLiteral("That invite link doesn't work any more"));
    }
    EXPECT_FALSE(bobPhone.find<ListRecord>(list));
}

TEST_F(InviteLinksServer, TheRoleOfALinkChangesAndABareTokenJoinsAgainAsAMember)
{
    const InviteLink link = viewerLink();
    const std::optional<InviteLink> changed =
        blockOn(accounts::setInviteLinkRole(*annLaptop.engine, link.id, QStringLiteral("commenter")));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->role, QStringLiteral("commenter"));
    // The token survives a change of role, so links already handed out keep working and give the
    // new role.
    EXPECT_EQ(changed->token, link.token);

    // The token alone is accepted, without the address around it.
    EXPECT_EQ(blockOn(accounts::join(*bobPhone.engine, link.token)), InviteTarget::list(list));
    EXPECT_EQ(own(bobPhone, list, bob.userId)->role, QStringLiteral("commenter"));
    // A member joining again changes nothing.
    EXPECT_EQ(blockOn(accounts::join(*bobPhone.engine, link.url)), InviteTarget::list(list));
    // The two are Ann and Bob; the second join added no second membership for him.
    EXPECT_EQ(bobPhone.store->sharingMembers(InviteTarget::list(list)).size(), 2u);

    // A new link replaces the old one.
    const InviteLink fresh = viewerLink();
    EXPECT_NE(fresh.token, link.token);
    // Turning off the newest link leaves none at all: the one it replaced doesn't come back.
    blockOn(accounts::turnOffInviteLink(*annLaptop.engine, fresh.id));
    EXPECT_EQ(blockOn(accounts::inviteLink(*annLaptop.engine, InviteTarget::list(list))), std::nullopt);
}

TEST_F(InviteLinksServer, StoppingSharingOfflineQueuesEveryRemovalAndLeavesTheLink)
{
    const QString carolMail = QStringLiteral("carol@example.org");
    st::SyncTestClient carol{harness, carolMail};
    // Bob becomes an accepted member and Carol is only invited, so the removal has to handle both
    // kinds.
    shareList(ann, list, bob, bobMail);
    blockOn(annLaptop.engine->invite(carolMail, list, QStringLiteral("editor")));
    const InviteLink link = viewerLink();
    annLaptop.sync(true);
    // Ann, Bob and the invited Carol.
    ASSERT_EQ(annLaptop.store->sharingMembers(InviteTarget::list(list)).size(), 3u);
    SyncedDevice carolPhone = device(carol);
    carolPhone.sync(true);
    // Carol's phone must hold the invitation first, or its absence at the end would prove nothing.
    const std::optional<MembershipRecord> invitation = own(carolPhone, list, carol.userId);
    ASSERT_TRUE(invitation);
    EXPECT_FALSE(invitation->isAccepted());

    annLaptop.engine->setOffline(true);
    // Clearing the recorded paths makes the check below count only what stopSharing() sends.
    annLaptop.transport->paths.clear();
    blockOn(accounts::stopSharing(*annLaptop.engine, InviteTarget::list(list)));
    EXPECT_TRUE(annLaptop.transport->paths.isEmpty());
    EXPECT_EQ(queued(annLaptop), 2) << "the accepted member and the pending invitation";
    // Only Ann's own membership is left, before anything has reached the server.
    EXPECT_EQ(annLaptop.store->sharingMembers(InviteTarget::list(list)).size(), 1u);

    annLaptop.engine->setOffline(false);
    // Back online, an ordinary sync is enough to push both deletes.
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);
    EXPECT_EQ(blockOn(accounts::inviteLink(*annLaptop.engine, InviteTarget::list(list))), link) << "the link stayed";
    carolPhone.sync(true);
    EXPECT_FALSE(own(carolPhone, list, carol.userId)) << "the invitation is gone";
}

// Bob joins by the link after Ann's laptop last walked: stopping sharing
// there still takes him off, and nobody else gets in meanwhile.
TEST_F(InviteLinksServer, StoppingSharingAfterAJoinTheOwnerHasNotWalkedLeavesOnlyTheOwner)
{
    const QString folder = st::newId(), folderList = st::newId();
    // Bob is already a member of the folder but not of the list, so the folder case removes a
    // known member together with one who has just joined.
    shareFolder(ann, folder, folderList, bob, bobMail);
    const QString carolMail = QStringLiteral("carol@example.org");
    st::SyncTestClient carol{harness, carolMail};
    // Carol joins after this walk in both cases, so the laptop can learn of her only from the walk
    // inside stopSharing().
    annLaptop.sync(true);
    struct Case {
        const char* name;
        InviteTarget target;
        QString membershipsPath;
        const char* parameter;
        QString listID;
    };
    // Each case names the path and query parameter for asking the server about its memberships,
    // and a list whose presence shows whether Carol has access.
    const Case cases[] = {
        {"a list", InviteTarget::list(list), QStringLiteral("/list_memberships"), "list_id", list},
        {"a shared folder", InviteTarget::folder(folder), QStringLiteral("/folder_memberships"), "shared_folder_id",
         folderList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<InviteLink> link =
            blockOn(accounts::makeInviteLink(*annLaptop.engine, c.target, QStringLiteral("editor")));
        ASSERT_TRUE(link);
        // A new device for each case starts without the previous case's data.
        SyncedDevice carolPhone = device(carol);
        EXPECT_EQ(blockOn(accounts::join(*carolPhone.engine, link->url)), c.target);
        ASSERT_TRUE(carolPhone.find<ListRecord>(c.listID));

        blockOn(accounts::stopSharing(*annLaptop.engine, c.target));
        // stopSharing() has only queued the deletes; this sync sends them, so that the server can
        // be asked next.
        annLaptop.sync();

        EXPECT_EQ(queued(annLaptop), 0);
        QUrlQuery query;
        query.addQueryItem(QString::fromLatin1(c.parameter), c.target.id);
        QStringList members;
        // The members are read from the server through Ann's client, because the laptop's store
        // would show only what the laptop believes.
        for (const JSONValue& m : st::items(ann.get(c.membershipsPath, query).body, "objects"))
            members << st::textAt(m, "user_id");
        EXPECT_EQ(members, QStringList{ann.userId});
        EXPECT_EQ(blockOn(accounts::inviteLink(*annLaptop.engine, c.target)), std::nullopt);
        carolPhone.sync(true);
        EXPECT_FALSE(carolPhone.find<ListRecord>(c.listID));
    }
}

} // namespace
} // namespace tf

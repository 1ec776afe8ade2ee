// The sharing model against the stand-in server on 127.0.0.1: what Ann and
// Bob see of the shared list "Groceries", the invite link end to end, and
// every member action as the server ends up holding it.
#include "app/sharing/SharingState.h"

#include "core/sync/SyncEngine.h"
#include "testing/app/SharingFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tf::testing {
namespace {

using app::SharingState;

// Ann and Bob have a model each, working against one server. Tests change something through a
// sheet or directly through ann's client, let the models catch up, and then compare the sheet with
// what the server holds, read through serverMembership and serverLink. An empty JSONValue from
// those two means that the server has no such record any more.
class SharingStateServer : public SharingFixture {};

TEST_F(SharingStateServer, TheOwnerSeesEveryoneAndTheTitleNamesTheList)
{
    // The state outlives the test's body, so what its callbacks count does too.
    auto titles = std::make_shared<std::vector<QString>>();
    // The state is built by hand here so that the title callback is in place before the model
    // first settles.
    states.push_back(std::make_unique<SharingState>(*anns, app::ShareTarget::list(*anns->store().fetch<ListRecord>(groceries))));
    SharingState& s = *states.back();
    s.setTitleChanged([titles](const QString& title) { titles->push_back(title); });
    settle(*anns);
    EXPECT_EQ(names(s), QStringList({"Ann", "Bob", "Cal"}));
    ASSERT_EQ(s.sheet().rows.size(), 3);
    EXPECT_TRUE(s.sheet().rows[0].isMe);
    // Cal was invited but hasn't joined, and still has a row in the list.
    EXPECT_TRUE(s.sheet().rows[2].isPending);
    EXPECT_EQ(s.sheet().title.toStdString(), "Share");
    EXPECT_TRUE(s.sheet().managesLink);
    // Read but absent: the outer optional is filled, and hasLink() is false below.
    EXPECT_TRUE(s.link().has_value()) << "read once the sheet manages it";
    EXPECT_FALSE(s.hasLink());

    // A store change makes the state report its title again, so at least one title has arrived by
    // the check below.
    anns->noteStoreChange();
    drainEvents();
    ASSERT_FALSE(titles->empty());
    EXPECT_EQ(titles->back().toStdString(), "Share \u201cGroceries\u201d");
}

// An idle status makes a manager's sheet read the link again. Bob can't manage it, so even then
// the link stays in its unread state.
TEST_F(SharingStateServer, AMemberWhoCannotManageNeverReadsTheLink)
{
    SharingState& s = openList(*bobs, groceries);
    EXPECT_FALSE(s.sheet().managesLink);
    bobs->syncStatusChanged(SyncStatus::idle(clock.now()));
    settle(*bobs);
    EXPECT_FALSE(s.link().has_value());
    // A member who isn't the owner gets "leave" as the way out, with his own membership ID, which
    // is what leave() needs.
    ASSERT_TRUE(s.sheet().ending.has_value());
    EXPECT_EQ(s.sheet().ending->kind, SharingSheet::Ending::Kind::leave);
    EXPECT_EQ(s.sheet().ending->membershipID, bobMembership);
}

// The reload compares the new sheet with the old one and is silent if they are equal, but the
// title callback runs regardless.
TEST_F(SharingStateServer, AnEqualReloadSignalsNoSheetButStillTheTitle)
{
    SharingState& s = openList(*anns, groceries);
    auto sheets = std::make_shared<int>(0);
    auto titles = std::make_shared<int>(0);
    QObject::connect(&s, &SharingState::sheetChanged, [sheets] { ++*sheets; });
    s.setTitleChanged([titles](const QString&) { ++*titles; });
    anns->noteStoreChange();
    drainEvents();
    EXPECT_EQ(*sheets, 0);
    EXPECT_EQ(*titles, 1);

    // The role is changed on the server directly, past Ann's model, which learns of it when it
    // next syncs. The sheet then differs in one row and signals once.
    ok(ann.put(QStringLiteral("/list_memberships/") + bobMembership,
        st::with(serverMembership(QStringLiteral("/list_memberships"), bobMembership), {{"role", "viewer"}})));
    walk(*anns);
    EXPECT_EQ(*sheets, 1);
    // rowNamed gives a null pointer for a missing row, so an absent Bob fails the comparison and
    // doesn't crash the test.
    EXPECT_EQ(rowNamed(s, QStringLiteral("Bob")) ? rowNamed(s, QStringLiteral("Bob"))->role
                                                             : QString(),
        QStringLiteral("viewer"));
}

TEST_F(SharingStateServer, AListDeletedElsewhereClosesTheWindow)
{
    SharingState& s = openList(*bobs, groceries);
    auto closes = std::make_shared<int>(0);
    s.setClose([closes] { ++*closes; });
    // The delete has to carry the list's revision, so the list is read from the server first.
    const JSONValue list = st::items(ann.getIds(QStringLiteral("/lists"), {groceries}).body, "objects").front();
    ok(ann.del(QStringLiteral("/lists/") + groceries, st::revisionOf(list)));
    walk(*bobs);
    // At least one, not exactly one, as the close callback may run again on a later reload.
    EXPECT_GE(*closes, 1);
}

TEST_F(SharingStateServer, TheLinkEndToEnd)
{
    SharingState& s = openList(*anns, groceries);
    s.setLinkEnabled(true);
    settle(*anns);
    ASSERT_TRUE(s.hasLink());
    // A copy, because the link inside the state is replaced by the operations that follow.
    const InviteLink made = **s.link();
    EXPECT_EQ(made.role.toStdString(), "viewer");
    EXPECT_EQ(st::textAt(serverLink(groceries), "id"), made.id);
    EXPECT_EQ(st::textAt(serverLink(groceries), "url"), made.url);

    s.changeLinkRole(QStringLiteral("viewer"));
    // Checked without settling: an operation would have made the state busy before the call
    // returned.
    EXPECT_FALSE(s.linkBusy()) << "the same role sends nothing";

    s.changeLinkRole(QStringLiteral("editor"));
    EXPECT_TRUE(s.linkBusy());
    settle(*anns);
    EXPECT_EQ(st::textAt(serverLink(groceries), "role").toStdString(), "editor");
    EXPECT_EQ((*s.link())->role.toStdString(), "editor");

    s.resetLink();
    settle(*anns);
    ASSERT_TRUE(s.hasLink());
    // A new address under the old role shows that the reset made another link and didn't just
    // return the present one.
    EXPECT_NE((*s.link())->url, made.url);
    EXPECT_EQ((*s.link())->role.toStdString(), "editor") << "a reset keeps the role";
    EXPECT_EQ(st::textAt(serverLink(groceries), "url"), (*s.link())->url);

    s.setLinkEnabled(false);
    settle(*anns);
    // Off is a known state: the outer optional stays filled, so the sheet doesn't show the link as
    // loading.
    EXPECT_TRUE(s.link().has_value());
    EXPECT_FALSE(s.hasLink());
    EXPECT_EQ(serverLink(groceries), JSONValue());
    EXPECT_FALSE(s.linkProblem().has_value());
}

TEST_F(SharingStateServer, RemovingCancellingAndARoleChangeReachTheServer)
{
    SharingState& s = openList(*anns, groceries);
    // Both rows are copied, since rowNamed points into the sheet's rows and the changes below
    // replace those.
    const SharingSheet::Row bobRow = *rowNamed(s, QStringLiteral("Bob"));
    const SharingSheet::Row calRow = *rowNamed(s, QStringLiteral("Cal"));
    ASSERT_TRUE(calRow.isPending);

    s.changeRole(bobRow, bobRow.role);
    // Nothing is queued for sending, so the equal role was stopped before any write.
    EXPECT_EQ(pending(*anns), 0) << "the current role sends nothing";
    s.changeRole(bobRow, QStringLiteral("commenter"));
    ASSERT_TRUE(pushed(*anns));
    EXPECT_EQ(st::textAt(serverMembership(QStringLiteral("/list_memberships"), bobMembership), "role").toStdString(),
        "commenter");

    // Removing a pending row withdraws the invitation, through the same call that removes a
    // member.
    s.remove(calRow);
    ASSERT_TRUE(pushed(*anns));
    EXPECT_EQ(serverMembership(QStringLiteral("/list_memberships"), calInvitation), JSONValue());
    // Bob's row is looked up again because the sheet has been reloaded since the role change.
    s.remove(*rowNamed(s, QStringLiteral("Bob")));
    ASSERT_TRUE(pushed(*anns));
    EXPECT_EQ(serverMembership(QStringLiteral("/list_memberships"), bobMembership), JSONValue());
    EXPECT_EQ(names(s), QStringList({"Ann"}));
    EXPECT_TRUE(prompter.asked().empty());
}

// The list itself has no membership for Bob. His row carries the ID of the folder membership, and
// remove() has to send it down the folder path for the record to go.
TEST_F(SharingStateServer, RemovingSomeoneFromAListInAFolderRemovesTheFolderMembership)
{
    const QString folder = st::newId(), kitchen = st::newId();
    const QString folderMembership = shareFolder(ann, folder, kitchen, bob, bobMail);
    walk(*anns);
    SharingState& s = openList(*anns, kitchen);
    ASSERT_TRUE(s.sheet().throughFolder);
    const SharingSheet::Row* bobRow = rowNamed(s, QStringLiteral("Bob"));
    ASSERT_TRUE(bobRow);
    EXPECT_EQ(bobRow->id, folderMembership);
    s.remove(*bobRow);
    ASSERT_TRUE(pushed(*anns));
    EXPECT_EQ(serverMembership(QStringLiteral("/folder_memberships"), folderMembership), JSONValue());
}

TEST_F(SharingStateServer, LeavingClosesFirstThenLeavesOnTheServer)
{
    SharingState& s = openList(*bobs, groceries);
    std::vector<QString> steps;
    // The baseline for the callback below. If the removal were queued before the window closed,
    // the count would have moved and the step would read "late".
    const std::int64_t queued = pending(*bobs);
    s.setClose([&] { steps.push_back(pending(*bobs) == queued ? QStringLiteral("closed before") : QStringLiteral("late")); });
    s.leave(s.sheet().ending->membershipID);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].toStdString(), "closed before");
    // Its steps end with the test; a later close has nothing to tell.
    s.setClose({});
    ASSERT_TRUE(pushed(*bobs));
    EXPECT_EQ(serverMembership(QStringLiteral("/list_memberships"), bobMembership), JSONValue());
}

TEST_F(SharingStateServer, StoppingSharingShowsNoLinkAtOnceAndTheOthersGo)
{
    SharingState& s = openList(*anns, groceries);
    // A link is made first, so that its vanishing below is a real change.
    s.setLinkEnabled(true);
    settle(*anns);
    ASSERT_TRUE(s.hasLink());
    s.stopSharing();
    EXPECT_TRUE(s.link().has_value());
    // No event has been processed since the call, so this is the state's own doing and not the
    // server's answer.
    EXPECT_FALSE(s.hasLink()) << "before the server answers";
    // The rows follow the stored memberships, unlike the link, and so need a sync before the
    // others are gone.
    ASSERT_TRUE(syncUntil([&] { return names(s) == QStringList({"Ann"}); }));
    ASSERT_TRUE(pushed(*anns));
    settle(*anns);
    EXPECT_EQ(serverLink(groceries), JSONValue());
    EXPECT_EQ(serverMembership(QStringLiteral("/list_memberships"), bobMembership), JSONValue());
    EXPECT_EQ(serverMembership(QStringLiteral("/list_memberships"), calInvitation), JSONValue());
    EXPECT_EQ(names(s), QStringList({"Ann"}));
}

TEST_F(SharingStateServer, ARoleChangeOnAMemberGoneMeanwhileShowsOneAlert)
{
    SharingState& s = openList(*anns, groceries);
    // Copied while Bob is still there; the change below uses this stale row after his membership
    // has been deleted.
    const SharingSheet::Row bobRow = *rowNamed(s, QStringLiteral("Bob"));
    ok(ann.del(QStringLiteral("/list_memberships/") + bobMembership,
        st::revisionOf(serverMembership(QStringLiteral("/list_memberships"), bobMembership))));
    walk(*anns);
    ASSERT_EQ(rowNamed(s, QStringLiteral("Bob")), nullptr);
    // Set in advance, so that the alert is answered when it comes up.
    prompter.answer(QStringLiteral("OK"));
    s.changeRole(bobRow, QStringLiteral("viewer"));
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    drainEvents();
    // Counted again after the remaining events, so a second alert for the same failure would show.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].message.toStdString(), "That didn't work");
    EXPECT_EQ(names(s), QStringList({"Ann", "Cal"}));
}

TEST_F(SharingStateServer, AChangeTheServerRefusesComesBackAsTheStoredRole)
{
    // Bob may not manage members: his sheet offers no menu, so the change
    // is asked for directly, as a script could.
    SharingState& s = openList(*bobs, groceries);
    // Listens before the change is made, so that the toast for the refusal can't be missed.
    ModelSignals told(*bobs);
    const SharingSheet::Row calRow = *rowNamed(s, QStringLiteral("Cal"));
    s.changeRole(calRow, QStringLiteral("editor"));
    // A refusal by the server comes back as a toast after syncing, while a change that fails on
    // the spot raises an alert, as in the test before. Hence no question is expected at the end.
    ASSERT_TRUE(syncUntil([&] { return !told.toasts.empty(); }));
    settle(*bobs);
    EXPECT_EQ(told.toasts.size(), 1u);
    EXPECT_EQ(st::textAt(serverMembership(QStringLiteral("/list_memberships"), calInvitation), "role").toStdString(),
        "viewer");
    // Waits for the sheet to show the stored role again in place of the "editor" that Bob asked
    // for.
    ASSERT_TRUE(syncUntil([&] { return rowNamed(s, QStringLiteral("Cal"))->role == QStringLiteral("viewer"); }));
    EXPECT_TRUE(prompter.asked().empty());
}

} // namespace
} // namespace tf::testing

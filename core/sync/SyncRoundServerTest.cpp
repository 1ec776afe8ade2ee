// Rounds and walks against the stand-in server in this process: what a
// fresh device loads, where a later walk goes down, and what a second
// device sees.

#include "testing/sync/ServerRoundFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

class SyncRoundServer : public AnnAndBobFixture {
protected:
    // Ann's private list, a list she shares with Bob and a shared folder
    // with a list, each with one to-do; Bob's own list with one.
    const QString privateList = st::newId(), privateTask = st::newId();
    const QString sharedList = st::newId(), sharedTask = st::newId();
    const QString folder = st::newId(), folderList = st::newId(), folderTask = st::newId();
    const QString bobList = st::newId(), bobTask = st::newId();
    QString listMembership, folderMembership;

    void SetUp() override
    {
        ok(ann.createList(privateList, QStringLiteral("Private")));
        ok(ann.createTask(privateTask, privateList, QStringLiteral("Diary")));
        ok(ann.createList(sharedList, QStringLiteral("Shared")));
        ok(ann.createTask(sharedTask, sharedList, QStringLiteral("Paint")));
        listMembership = shareList(ann, sharedList, bob, bobMail);
        folderMembership = shareFolder(ann, folder, folderList, bob, bobMail);
        ok(ann.createTask(folderTask, folderList, QStringLiteral("Tiles")));
        ok(bob.createList(bobList, QStringLiteral("Mine")));
        ok(bob.createTask(bobTask, bobList, QStringLiteral("Secret")));
    }
};

TEST_F(SyncRoundServer, AFreshDeviceLoadsWhatItsUserSeesAndTheNextWalkCostsOneRequest)
{
    SyncedDevice phone = device(bob);
    phone.sync();

    QStringList lists = {bob.inboxId(), bobList, sharedList, folderList};
    lists.sort();
    EXPECT_EQ(phone.ids(QStringLiteral("lists")), lists);
    QStringList tasks = {bobTask, sharedTask, folderTask};
    tasks.sort();
    EXPECT_EQ(phone.ids(QStringLiteral("tasks")), tasks);
    EXPECT_EQ(phone.ids(QStringLiteral("shared_folders")), QStringList{folder});
    EXPECT_TRUE(phone.ids(QStringLiteral("folder_memberships")).contains(folderMembership));
    EXPECT_TRUE(phone.ids(QStringLiteral("users")).contains(ann.userId));
    EXPECT_EQ(phone.engine->walkWhy(), (std::map<QString, std::int64_t>{{QStringLiteral("owed"), 1}}));

    phone.transport->paths.clear();
    phone.walk();
    EXPECT_EQ(phone.transport->paths, QStringList{QStringLiteral("/root")});
}

TEST_F(SyncRoundServer, AfterAnotherDeviceChangesOneToDoTheWalkAsksOnlyAlongItsPath)
{
    SyncedDevice phone = device(bob);
    phone.sync();
    const JSONValue task = st::items(ann.getIds(QStringLiteral("/tasks"), {sharedTask}).body, "objects").at(0);
    ok(ann.put(QStringLiteral("/tasks/") + sharedTask, st::with(task, {{"title", "Paint the door"}})));

    phone.transport->paths.clear();
    phone.walk();
    const QStringList expected = {
        QStringLiteral("/root"),
        QStringLiteral("/user"),
        QStringLiteral("/list_memberships"),
        QStringLiteral("/folder_memberships"),
        QStringLiteral("/lists"),
        QStringLiteral("/lists/") + sharedList + QStringLiteral("/children"),
        QStringLiteral("/tasks"),
        QStringLiteral("/users"),
    };
    EXPECT_EQ(phone.transport->paths, expected);
    EXPECT_EQ(phone.find<TaskRecord>(sharedTask)->title, QStringLiteral("Paint the door"));
}

TEST_F(SyncRoundServer, RemovedMembershipsTakeTheListOrFolderAndEverythingInIt)
{
    SyncedDevice phone = device(bob);
    phone.sync();
    ASSERT_TRUE(phone.find<TaskRecord>(sharedTask));
    ASSERT_TRUE(phone.find<TaskRecord>(folderTask));

    for (const auto& [path, id] : {std::pair{QStringLiteral("/list_memberships/"), listMembership},
                                   std::pair{QStringLiteral("/folder_memberships/"), folderMembership}}) {
        const JSONValue membership = st::items(ann.getIds(path.chopped(1), {id}).body, "objects").at(0);
        ASSERT_EQ(ann.del(path + id, st::revisionOf(membership)).status, 200);
    }
    phone.sync(true);
    for (const QString& gone : {sharedList, folderList})
        EXPECT_FALSE(phone.find<ListRecord>(gone)) << gone.toStdString();
    for (const QString& gone : {sharedTask, folderTask})
        EXPECT_FALSE(phone.find<TaskRecord>(gone)) << gone.toStdString();
    EXPECT_TRUE(phone.ids(QStringLiteral("shared_folders")).isEmpty());
    EXPECT_TRUE(phone.find<TaskRecord>(bobTask));
}

TEST_F(SyncRoundServer, ASecondDeviceSeesTheFirstDevicesChangesAfterARound)
{
    SyncedDevice laptop = device(ann);
    SyncedDevice phone = device(ann);
    laptop.sync();
    phone.sync();

    const TaskRecord made = laptop.engine->tasks().createTask(sharedList, QStringLiteral("Milk"), {});
    laptop.engine->tasks().completeTask(sharedTask, true);
    laptop.sync();
    EXPECT_EQ(queued(laptop), 0);

    // Without live updates the coordinator asks for the walk.
    phone.sync(true);
    ASSERT_TRUE(phone.find<TaskRecord>(made.id));
    EXPECT_EQ(phone.find<TaskRecord>(made.id)->title, QStringLiteral("Milk"));
    EXPECT_TRUE(phone.find<TaskRecord>(sharedTask)->completed);

    // Bob's first round sees both as well.
    SyncedDevice bobs = device(bob);
    bobs.sync();
    EXPECT_TRUE(bobs.find<TaskRecord>(made.id));
}

// While Bob's invitation to the folder is pending his walks get its list
// without what is in it; accepting changes no list on the server. One round
// after the accept, the accepting laptop, a phone that walked while it was
// pending and a fresh device all hold the list's to-dos, comments and pages.
TEST_F(AnnAndBobFixture, AcceptingASharedFolderBringsItsListsContentsToEveryDevice)
{
    SyncedDevice annLaptop = device(ann);
    annLaptop.sync();
    const SharedFolderRecord house = annLaptop.engine->memberships().createSharedFolder(QStringLiteral("House"));
    const ListRecord kitchen = annLaptop.engine->tasks().createList(QStringLiteral("Kitchen"), std::nullopt, house.id);
    const TaskRecord tiles = annLaptop.engine->tasks().createTask(kitchen.id, QStringLiteral("Tiles"), {});
    const CommentRecord note = annLaptop.engine->details().addComment(tiles.id, QStringLiteral("Grey ones"));
    annLaptop.engine->pages().writeAtEndOfPage(tiles.id, QStringLiteral("Measure the wall"));
    annLaptop.sync();
    const QString page = annLaptop.store->read([&](sql::Handle& h) { return Store::pageOfTask(tiles.id, h)->id; });
    blockOn(annLaptop.engine->inviteToFolder(bobMail, house.id, QStringLiteral("editor")));

    SyncedDevice bobLaptop = device(bob);
    SyncedDevice bobPhone = device(bob);
    for (SyncedDevice* d : {&bobLaptop, &bobPhone}) {
        d->sync();
        ASSERT_TRUE(d->find<ListRecord>(kitchen.id));
        ASSERT_FALSE(d->find<TaskRecord>(tiles.id)) << "pending: no content yet";
    }
    const std::vector<FolderMembershipRecord> mine = bobLaptop.store->myFolderMemberships();
    ASSERT_EQ(mine.size(), 1u);
    bobLaptop.engine->memberships().acceptFolderInvite(mine.front().id);
    bobLaptop.sync();
    EXPECT_EQ(queued(bobLaptop), 0);

    SyncedDevice bobDesk = device(bob);
    bobDesk.sync();
    // Without live updates the coordinator asks the phone for a walk.
    bobPhone.sync(true);
    for (const SyncedDevice* d : {&bobLaptop, &bobPhone, &bobDesk}) {
        EXPECT_TRUE(d->find<TaskRecord>(tiles.id));
        EXPECT_TRUE(d->find<CommentRecord>(note.id));
        EXPECT_TRUE(d->find<PageRecord>(page));
    }
}

} // namespace
} // namespace tf

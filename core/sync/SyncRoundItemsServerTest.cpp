// Items of every kind and item links made offline, pushed by one round to
// the stand-in server in this process: the other member's walk brings them
// in as they were made, and an unlink after the push reaches the server.

#include "core/store/Store.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

// Adds a short way of making items to the shared list fixture. The items go through the same
// quick-add call whatever their kind, so the text alone decides what each one becomes.
class SyncRoundItemsServer : public SharedListFixture {
protected:
    // Set once for each test, so that every item made through add() is read against the same
    // moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();

    TaskRecord add(SyncedDevice& d, const QString& text, const QString& listID)
    {
        return d.engine->items().addItem(text, listID, now, QuickAdd::Dates::read(), false, std::nullopt);
    }
};

TEST_F(SyncRoundItemsServer, ItemsAndLinksMadeOfflineReachTheOtherMemberInOneRound)
{
    // Bob's named user row comes with Ann's walk, so that a mention can name him.
    bobPhone.engine->memberships().rename(QStringLiteral("Bob"));
    bobPhone.sync();
    annLaptop.sync(true);
    // The mention is resolved while Ann is offline, from the user rows on her laptop. Without
    // Bob's row and name there, "@Bob" could not lead to an assignee.
    ASSERT_TRUE(annLaptop.find<UserRecord>(bob.userId));
    ASSERT_EQ(annLaptop.find<UserRecord>(bob.userId)->name, QStringLiteral("Bob"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("swatches.png"));
    // The 14 bytes are \x89, "PNG", a space, "swatches" and a space; 50 copies make 700 bytes. The
    // explicit length keeps the count independent of how the literal ends.
    const QByteArray bytes = QByteArray("\x89PNG swatches ", 14).repeated(50);
    {
        // The file closes at the end of this block, which flushes it, so all 700 bytes are on disk
        // before addFileItem is given the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    annLaptop.engine->setOffline(true);
    // This list is not shared with Bob. It gives the second link an end that he cannot see.
    const ListRecord own = annLaptop.engine->tasks().createList(QStringLiteral("Own"));
    // The three texts cover three kinds: an address alone becomes a link, several lines become a
    // page, and a single line of words becomes a to-do.
    const TaskRecord web = add(annLaptop, QStringLiteral("https://example.org/paint"), list);
    const TaskRecord page = add(annLaptop, QStringLiteral("Colours\nwarm white\nnot grey"), list);
    const TaskRecord todo = add(annLaptop, QStringLiteral("Buy brushes @Bob"), list);
    const TaskRecord fileItem = annLaptop.engine->items().addFileItem(list, path, QStringLiteral("image/png"));
    const TaskRecord hidden = add(annLaptop, QStringLiteral("Budget"), own.id);
    // One link has both ends in the shared list, the other leads from it into Ann's own list, so
    // the push covers both cases.
    const ItemLinkRecord near = *annLaptop.engine->itemLinks().linkItems(page.id, todo.id);
    const ItemLinkRecord far = *annLaptop.engine->itemLinks().linkItems(todo.id, hidden.id);
    annLaptop.engine->setOffline(false);
    // Checked before the round, which shows that the assignee was found on the laptop and not
    // filled in by the server.
    ASSERT_EQ(todo.assigneeID, bob.userId);
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);

    bobPhone.sync(true);
    const std::optional<TaskRecord> bobsWeb = bobPhone.find<TaskRecord>(web.id);
    ASSERT_TRUE(bobsWeb);
    EXPECT_EQ(bobsWeb->kindValue, QStringLiteral("link"));
    EXPECT_EQ(bobsWeb->url, QStringLiteral("https://example.org/paint"));
    // The title is the host of the address, without the scheme and the path "/paint".
    EXPECT_EQ(bobsWeb->title, QStringLiteral("example.org"));
    const std::optional<TaskRecord> bobsTodo = bobPhone.find<TaskRecord>(todo.id);
    ASSERT_TRUE(bobsTodo);
    EXPECT_EQ(bobsTodo->kindValue, QStringLiteral("todo"));
    // The mention is taken out of the title together with the space before it: "Buy brushes @Bob"
    // becomes "Buy brushes".
    EXPECT_EQ(bobsTodo->title, QStringLiteral("Buy brushes"));
    EXPECT_EQ(bobsTodo->assigneeID, bob.userId);
    EXPECT_EQ(bobsTodo->assignedByID, ann.userId);
    ASSERT_TRUE(bobPhone.find<TaskRecord>(page.id));
    EXPECT_EQ(bobPhone.find<TaskRecord>(page.id)->kindValue, QStringLiteral("page"));
    // A page's text is kept in a record of its own, found by the task's ID. The first line,
    // "Colours", is not part of that text, only the two lines after it.
    const std::optional<PageRecord> bobsPage =
        bobPhone.store->read([&](sql::Handle& h) { return Store::pageOfTask(page.id, h); });
    ASSERT_TRUE(bobsPage);
    EXPECT_EQ(bobsPage->plainText, QStringLiteral("warm white\nnot grey"));
    ASSERT_TRUE(bobPhone.find<TaskRecord>(fileItem.id));
    EXPECT_EQ(bobPhone.find<TaskRecord>(fileItem.id)->kindValue, QStringLiteral("file"));
    const std::vector<FileRecord> files = bobPhone.store->files(fileItem.id);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, QStringLiteral("swatches.png"));
    // Compares the content itself, since the file's record could arrive without its data.
    // fileData() gives its result later, so blockOn waits for it.
    EXPECT_EQ(blockOn(bobPhone.engine->fileData(files[0])), bytes);

    const std::optional<ItemLinkRecord> bobsNear = bobPhone.find<ItemLinkRecord>(near.id);
    ASSERT_TRUE(bobsNear);
    // The ends keep the order of the linkItems arguments: the first is taskID, the second
    // otherTaskID.
    EXPECT_EQ(bobsNear->taskID, page.id);
    EXPECT_EQ(bobsNear->otherTaskID, todo.id);
    EXPECT_EQ(bobsNear->listID, list);
    EXPECT_EQ(bobsNear->otherListID, list);
    EXPECT_EQ(bobsNear->createdByID, ann.userId);
    const std::optional<ItemLinkRecord> bobsFar = bobPhone.find<ItemLinkRecord>(far.id);
    ASSERT_TRUE(bobsFar);
    EXPECT_EQ(bobsFar->listID, list);
    // Bob gets the link because one end is in a list he shares. It names Ann's own list by ID, but
    // the item at that end must not reach him.
    EXPECT_EQ(bobsFar->otherListID, own.id);
    EXPECT_FALSE(bobPhone.find<TaskRecord>(hidden.id));

    annLaptop.engine->itemLinks().unlink(near.id);
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);
    bobPhone.sync(true);
    EXPECT_FALSE(bobPhone.find<ItemLinkRecord>(near.id));
    // The other link staying shows that the unlink took away one row and not all links of the
    // to-do.
    EXPECT_TRUE(bobPhone.find<ItemLinkRecord>(far.id));
}

// Starts from the plain two-user fixture, because here Bob must be a viewer of the list, and the
// test sets up that membership itself.
class SyncRoundItemLinkRights : public AnnAndBobFixture {};

TEST_F(SyncRoundItemLinkRights, ALinkFromAListTheUserOnlyViewsIsRefusedAtThePushAndUndone)
{
    const QString list = st::newId(), task = st::newId();
    ok(ann.createList(list, QStringLiteral("Shared")));
    ok(ann.createTask(task, list, QStringLiteral("Paint")));
    const JSONValue invite = ok(ann.post(QStringLiteral("/list_memberships"),
                                         JSONValue::object({{"id", st::newId()}, {"list_id", list},
                                                            {"email", bobMail}, {"role", "viewer"}})));
    // Accepts by sending back the membership as the server returned it, with only the status
    // changed.
    ok(bob.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"),
               st::with(invite, {{"status", "accepted"}})));
    SyncedDevice bobPhone = device(bob);
    bobPhone.sync();
    // With the task on Bob's phone, the link can be made locally and the refusal is left to the
    // push.
    ASSERT_TRUE(bobPhone.find<TaskRecord>(task));
    std::vector<Refusal> refusals;
    // The handler writes into refusals by reference, so the vector is declared first and outlives
    // the subscription.
    const Subscription shown = bobPhone.engine->addRefusalHandler([&](const Refusal& r) { refusals.push_back(r); });

    const ListRecord mine = bobPhone.engine->tasks().createList(QStringLiteral("Mine"));
    const TaskRecord item = bobPhone.engine->items().addItem(QStringLiteral("Quote"), mine.id, QDateTime::currentDateTimeUtc(),
                                                     QuickAdd::Dates::read(), false, std::nullopt);
    // The client leaves the rights on the source list to the server.
    const std::optional<ItemLinkRecord> link = bobPhone.engine->itemLinks().linkItems(task, item.id);
    // The link exists on the phone before the server has judged it, which is what gives the
    // refusal something to undo.
    ASSERT_TRUE(link);
    bobPhone.sync();

    // Exactly one refusal: Bob's new list and item are pushed in the same round and must go
    // through although the link does not.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].type(), EntityType::itemLink);
    EXPECT_EQ(refusals[0].status(), 403);
    EXPECT_FALSE(bobPhone.find<ItemLinkRecord>(link->id));
    // The refused link must also leave the queue, or later rounds would push it again.
    EXPECT_EQ(queued(bobPhone), 0);
    EXPECT_TRUE(bobPhone.find<TaskRecord>(item.id));

    SyncedDevice annLaptop = device(ann);
    // A fresh device loads what the server holds, so an empty table here shows that the link was
    // not stored there either.
    annLaptop.sync();
    EXPECT_TRUE(annLaptop.ids(QStringLiteral("item_links")).isEmpty());
}

} // namespace
} // namespace tf

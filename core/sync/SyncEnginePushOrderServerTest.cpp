// Offline edits that name records made after them, pushed against the
// stand-in server in this process: each ends on the server and on a second
// device as the user left it, also when the device dies between a create
// and the change that names it.

#include "core/net/HTTPTransport.h"
#include "testing/sync/DroppingTransport.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

// Makes edits on a device of Ann's without syncing, lets a sync push them, then looks at the
// outcome from several sides: the queue, the refusals, the server's copies and, for the laptop,
// the store of a fresh device. SetUp puts the list and the to-do on the server and syncs the
// laptop, so its edits start from records both sides hold. The restart test leaves the laptop
// alone and runs two engines in turn over one store file.
class PushOrderServer : public AnnAndBobFixture {
protected:
    // Ann's list with one to-do, on a laptop that has walked it once.
    const QString list = st::newId(), task = st::newId();
    SyncedDevice laptop;
    // Never cleared, so a refusal in one sequence also fails the check after each later one.
    std::vector<Refusal> refusals;

    void SetUp() override
    {
        ok(ann.createList(list, QStringLiteral("Chores")));
        ok(ann.createTask(task, list, QStringLiteral("Paint")));
        laptop = device(ann);
        // Added before the first sync, so a refusal during that sync would be caught too.
        laptop.engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
        laptop.sync();
    }

    JSONValue onServer(const QString& collection, const QString& id)
    {
        const JSONValue::Array found = st::items(ann.getIds(collection, {id}).body, "objects");
        EXPECT_EQ(found.size(), 1u) << collection.toStdString() << " " << id.toStdString();
        // Without a match a default JSONValue goes back, because front() on an empty array is
        // undefined; the count above has already failed the test without stopping it.
        return found.empty() ? JSONValue() : found.front();
    }

    QString ownMembership(const SyncedDevice& d, const QString& listID)
    {
        // Dereferenced unchecked: Ann's own membership of the list must already be in this
        // device's store.
        return d.store->read([&](sql::Handle& h) { return Store::ownListMembership(listID, ann.userId, h)->id; });
    }

    // A second device of Ann's, fresh, holds what the laptop holds.
    void expectASecondDeviceAgrees()
    {
        SyncedDevice phone = device(ann);
        phone.sync();
        const Store::Snapshot mine = laptop.store->snapshot();
        const Store::Snapshot theirs = phone.store->snapshot();
        for (const auto& [key, value] : mine) {
            const auto held = theirs.find(key);
            // Keeps the missing entry from being dereferenced below. Though fatal, it returns from
            // this helper only, and the calling test goes on.
            ASSERT_NE(held, theirs.end()) << key.toStdString();
            EXPECT_EQ(held->second, value) << key.toStdString();
        }
        // The loop finds laptop entries the phone lacks; equal sizes then rule out entries that
        // only the phone has.
        EXPECT_EQ(theirs.size(), mine.size());
    }
};

TEST_F(PushOrderServer, OfflineSequencesThatNameLaterRecordsEndAsTheUserLeftThem)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<void()> check;
    };
    // Filled by the third edit and read by its check, so they live outside the lambdas that
    // capture them by reference.
    QString planned, later;
    // Run in order on the same laptop and server, so each starts from what the one before left.
    // The to-do moved by the first is moved again by the last, under another title, so the old
    // title can't satisfy the last check.
    const Case cases[] = {
        {"a renamed to-do moved into a list made afterwards",
         [&] {
             // The rename queues a change to the to-do before the new list exists; the move then
             // makes the to-do name a list whose create was queued later.
             laptop.engine->tasks().updateTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Paint the door"); });
             const ListRecord doors = laptop.engine->tasks().createList(QStringLiteral("Doors"));
             laptop.engine->tasks().moveTask(task, doors.id);
         },
         [&] {
             const JSONValue held = onServer(QStringLiteral("/tasks"), task);
             EXPECT_EQ(st::textAt(held, "title"), QStringLiteral("Paint the door"));
             EXPECT_EQ(st::textAt(held, "list_id"), laptop.find<TaskRecord>(task)->listID);
             // Rules out that server and laptop agree only because the to-do never left its first
             // list.
             EXPECT_NE(st::textAt(held, "list_id"), list);
         }},
        {"a reordered list filed in a private folder made afterwards",
         [&] {
             laptop.engine->memberships().setSidebarPosition(ownMembership(laptop, list), QStringLiteral("a5"));
             const PrivateFolderRecord home = laptop.engine->memberships().createPrivateFolder(QStringLiteral("Home"));
             laptop.engine->memberships().placeList(list, home.id);
         },
         [&] {
             const JSONValue held = onServer(QStringLiteral("/list_memberships"), ownMembership(laptop, list));
             EXPECT_EQ(st::textAt(held, "sidebar_position"), QStringLiteral("a5"));
             EXPECT_EQ(st::textAt(held, "private_folder_id"),
                       laptop.find<MembershipRecord>(ownMembership(laptop, list))->privateFolderID.value_or(QString()));
             // An unset folder reads as an empty string on the laptop's side above, so two unfiled
             // copies would compare equal without this.
             EXPECT_FALSE(st::textAt(held, "private_folder_id").isEmpty());
         }},
        {"a new to-do with a page moved into a list made afterwards",
         [&] {
             // Two references in a row: the page names the to-do, and the to-do ends up naming a
             // list made after both.
             planned = laptop.engine->tasks().createTask(list, QStringLiteral("Plan"), {}).id;
             laptop.engine->pages().writeAtEndOfPage(planned, QStringLiteral("Measure the hall"));
             later = laptop.engine->tasks().createList(QStringLiteral("Later")).id;
             laptop.engine->tasks().moveTask(planned, later);
         },
         [&] {
             EXPECT_EQ(st::textAt(onServer(QStringLiteral("/tasks"), planned), "list_id"), later);
             const std::optional<PageRecord> page =
                 laptop.store->read([&](sql::Handle& h) { return Store::pageOfTask(planned, h); });
             ASSERT_TRUE(page);
             EXPECT_EQ(st::textAt(onServer(QStringLiteral("/pages"), page->id), "task_id"), planned);
         }},
        {"a renamed to-do moved into a list of a shared folder made afterwards",
         [&] {
             laptop.engine->tasks().updateTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Paint the gate"); });
             // Here the named record names another: the to-do needs the list, and the list needs
             // the folder, both made after the rename.
             const SharedFolderRecord house = laptop.engine->memberships().createSharedFolder(QStringLiteral("House"));
             const ListRecord garden = laptop.engine->tasks().createList(QStringLiteral("Garden"), std::nullopt, house.id);
             laptop.engine->tasks().moveTask(task, garden.id);
         },
         [&] {
             const JSONValue held = onServer(QStringLiteral("/tasks"), task);
             EXPECT_EQ(st::textAt(held, "title"), QStringLiteral("Paint the gate"));
             // Taken from the server's to-do, so the list looked up next is the one the to-do
             // really ended in.
             const QString garden = st::textAt(held, "list_id");
             EXPECT_FALSE(st::textAt(onServer(QStringLiteral("/lists"), garden), "shared_folder_id").isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        laptop.sync();
        EXPECT_EQ(queued(laptop), 0);
        EXPECT_TRUE(refusals.empty());
        c.check();
        expectASecondDeviceAgrees();
    }
}

// The list's create reaches the server, then the program dies before its
// answer is written (kill -9): the next start sends the create again, which
// the server knows, and the to-do follows. Nothing is lost or made twice.
TEST_F(PushOrderServer, ADeviceThatDiesBetweenACreateAndTheChangeNamingItLosesAndDoublesNothing)
{
    // The store must be a file, as the second engine below can know the unsent changes only from
    // what the first one wrote there.
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("store.sqlite"));
    auto http = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token));
    QString doorsID;
    {
        auto store = std::make_shared<Store>(path);
        auto dropping = std::make_shared<DroppingTransport>(http);
        auto engine = SyncEngine::create(store, dropping, ann.userId, Clock::system());
        // Brings the to-do into the empty store; the edit below needs it there.
        blockOn(engine->sync(false));
        engine->tasks().updateTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Paint the door"); });
        doorsID = engine->tasks().createList(QStringLiteral("Doors")).id;
        engine->tasks().moveTask(task, doorsID);
        // The wrapper loses this one reply. The second engine gets the bare transport, so its sync
        // runs undisturbed.
        dropping->dropNextReply(QStringLiteral("POST"), QStringLiteral("/lists"));
        EXPECT_ANY_THROW(blockOn(engine->sync(false)));
    }
    auto store = std::make_shared<Store>(path);
    auto engine = SyncEngine::create(store, http, ann.userId, Clock::system());
    engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
    blockOn(engine->sync(false));

    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(store->read([](sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); }),
              0);
    const JSONValue held = onServer(QStringLiteral("/tasks"), task);
    EXPECT_EQ(st::textAt(held, "title"), QStringLiteral("Paint the door"));
    EXPECT_EQ(st::textAt(held, "list_id"), doorsID);
    // Collected by title among all of Ann's lists, since a double made under a new id would not
    // show up in a lookup by id.
    QStringList doors;
    for (const JSONValue& l : st::items(ann.get(QStringLiteral("/lists")).body, "objects"))
        if (st::textAt(l, "title") == QLatin1String("Doors"))
            doors << st::textAt(l, "id");
    EXPECT_EQ(doors, QStringList{doorsID});
}

} // namespace
} // namespace tf

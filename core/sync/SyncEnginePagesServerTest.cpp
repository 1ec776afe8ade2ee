// Pages pushed to the stand-in server in this process from two devices of
// one account, over real loopback HTTP.

#include "core/net/DevAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "testing/sync/PageFixture.h"
#include "testing/sync/ServerSeed.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;
using testing::shown;
using testing::textBlock;

// One signed-in client with its own store, transport and engine. The member order matters: the
// engine is built from the transport and the store, and members are initialized in the order they
// are declared, so moving the engine up would hand it pointers not yet set.
struct Device {
    std::shared_ptr<HTTPTransport> transport;
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine;

    Device(const QString& base, const DevAuth::Session& session)
        : transport(std::make_shared<HTTPTransport>(QUrl(base), session.token)),
          engine(SyncEngine::create(store, transport, session.userID, Clock::system()))
    {
    }

    // Asks through the transport instead of the local store, so a test can compare what the server
    // holds with what the device believes.
    std::vector<JSONValue> serverCopies(EntityType type, const QStringList& ids)
    {
        return testing::serverCopies(*transport, type, ids);
    }

    void seed(EntityType type, const QStringList& ids) { testing::seedFromServer(*transport, *engine, type, ids); }

    std::optional<PageRecord> page(const QString& taskID) { return PageReads::page(*store, taskID); }

    std::int64_t rows(const QString& table) { return testing::rowsOf(*store, table); }

    // Sets the text of a block the page already has, or appends a new one. The body is shown as
    // id=text entries, so block a is looked for as "a="; with no page stored yet, the write always
    // appends.
    void write(const QString& taskID, const QString& blockID, const QString& text)
    {
        const std::optional<PageRecord> stored = page(taskID);
        const bool has = stored && !shown(stored->body).filter(blockID + QLatin1Char('=')).isEmpty();
        engine->pages().editPage(taskID, {has ? PageEdit::setText(blockID, text)
                                              : PageEdit::append({textBlock(blockID, text)})});
    }
};

class SyncEnginePagesServerTest : public ::testing::Test {
protected:
    // Declared first because the session and both devices need its address, and destroyed last, so
    // the server outlives the engines that talk to it.
    st::Harness harness{[](server::ServerOptions& options) { options.dev = true; }};
    DevAuth::Session session = blockOn(DevAuth::signIn(QUrl(harness.base()), QStringLiteral("ann@example.org"),
                                                       QStringLiteral("Ann")));
    // Both devices share one session but not a store, so either learns of the other's work only
    // through the server.
    Device laptop{harness.base(), session};
    Device desktop{harness.base(), session};
    QString taskID;

    // A to-do made and pushed on the laptop, and the desktop seeded with it.
    void SetUp() override
    {
        const ListRecord list = laptop.engine->tasks().createList(QStringLiteral("Errands"));
        taskID = laptop.engine->tasks().createTask(list.id, QStringLiteral("Milk"), {}).id;
        blockOn(laptop.engine->pushPending());
        // createList hands back the list alone, so the membership's id is looked up by list and
        // user.
        const QString membership =
            laptop.store->read([&](sql::Handle& h) {
                return Store::ownListMembership(list.id, laptop.engine->userID(), h)->id;
            });
        desktop.seed(EntityType::listMembership, {membership});
        desktop.seed(EntityType::list, {list.id});
        desktop.seed(EntityType::task, {taskID});
    }
};

TEST_F(SyncEnginePagesServerTest, APageMadeOfflineArrivesWithItsBody)
{
    // A push pass returns at once while offline, so the write has to wait in the queue.
    laptop.engine->setOffline(true);
    laptop.write(taskID, QStringLiteral("a"), QStringLiteral("Buy oat milk"));
    laptop.engine->setOffline(false);
    blockOn(laptop.engine->pushPending());

    const PageRecord page = *laptop.page(taskID);
    // An empty queue and a positive revision show that the answer reached the local row, before
    // the server's own copy is checked.
    EXPECT_EQ(laptop.rows("pending"), 0);
    EXPECT_GT(page.revision, 0);
    const std::vector<JSONValue> copies = laptop.serverCopies(EntityType::page, {page.id});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(shown(PageRecord::decode(copies[0]).body), QStringList({"a=Buy oat milk"}));
    EXPECT_EQ(st::textAt(copies[0], "task_id"), taskID);
}

TEST_F(SyncEnginePagesServerTest, TwoDevicesStartingThePageOfOneToDoEndWithOnePageHoldingBoth)
{
    // The desktop was seeded with the to-do but no page, so each device starts a page of its own
    // for the same task.
    laptop.write(taskID, QStringLiteral("a"), QStringLiteral("from the laptop"));
    desktop.write(taskID, QStringLiteral("b"), QStringLiteral("from the desktop"));
    blockOn(laptop.engine->pushPending());
    // The laptop pushes first, so its page id is the one both devices must end with.
    const QString first = laptop.page(taskID)->id;

    // The second create meets the server's page of the same to-do.
    blockOn(desktop.engine->pushPending());
    EXPECT_EQ(desktop.rows("pages"), 1);
    EXPECT_EQ(desktop.page(taskID)->id, first);
    // Only the presence of both texts is checked here, not which comes first.
    const QString plain = desktop.page(taskID)->plainText;
    EXPECT_TRUE(plain.contains(QStringLiteral("from the laptop")) && plain.contains(QStringLiteral("from the desktop")));

    // Its merged page went out as an update.
    blockOn(desktop.engine->pushPending());
    // Two passes are needed because a pass reads its queue once at the start, so an update queued
    // by the merge waits for the next one.
    EXPECT_EQ(desktop.rows("pending"), 0);
    const PageRecord server = PageRecord::decode(laptop.serverCopies(EntityType::page, {first}).at(0));
    EXPECT_EQ(shown(server.body), shown(desktop.page(taskID)->body));
}

TEST_F(SyncEnginePagesServerTest, APageEditedOnBothDevicesMergesThroughTheUpdateConflict)
{
    laptop.write(taskID, QStringLiteral("a"), QStringLiteral("one"));
    laptop.write(taskID, QStringLiteral("b"), QStringLiteral("two"));
    blockOn(laptop.engine->pushPending());
    const QString pageID = laptop.page(taskID)->id;
    // Both devices now hold the same page, a=one and b=two, as the common starting point for the
    // edits.
    desktop.seed(EntityType::page, {pageID});

    // The devices change different blocks. The desktop pushes first, giving the server a=one and
    // b=TWO; the laptop's update still rests on the earlier revision, so it meets the conflict and
    // must add a=ONE without putting back b=two.
    laptop.write(taskID, QStringLiteral("a"), QStringLiteral("ONE"));
    desktop.write(taskID, QStringLiteral("b"), QStringLiteral("TWO"));
    blockOn(desktop.engine->pushPending());
    blockOn(laptop.engine->pushPending());

    // The laptop gets a single pass, so the conflict has to be settled within it and leave nothing
    // queued.
    EXPECT_EQ(laptop.rows("pending"), 0);
    EXPECT_EQ(shown(laptop.page(taskID)->body), QStringList({"a=ONE", "b=TWO"}));
    const PageRecord server = PageRecord::decode(laptop.serverCopies(EntityType::page, {pageID}).at(0));
    EXPECT_EQ(shown(server.body), QStringList({"a=ONE", "b=TWO"}));
}

} // namespace
} // namespace tf

// The push against the stand-in server in this process, over real loopback
// HTTP, signed in with a development session.

#include "core/net/ApiError.h"
#include "core/net/DevAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "testing/sync/DroppingTransport.h"
#include "testing/sync/ServerSeed.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"
#include "testing/store/TableRows.h"

#include <gtest/gtest.h>

#include <functional>

#include <stdexcept>

namespace tf {
namespace {

namespace st = server::testing;

// Drives one engine with an in-process server and compares what the device holds after a push with
// what the server holds. The engine's requests pass through a transport that can lose a chosen
// reply, and the same transport fetches the server's copies for the checks. Two further clients
// act directly on the server, one as Ann herself and one as Bob, to cause conflicts, refusals and
// deletions. Records the device didn't make are seeded into its store, so these tests push without
// a full sync.
class SyncEnginePushServerTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and each of the next ones needs an
    // earlier one: the session needs the server's address, the transport the session's token, the
    // engine the transport and the store. Moving one up would hand it something not yet built.
    st::Harness harness{[](server::ServerOptions& options) { options.dev = true; }};
    DevAuth::Session session = blockOn(DevAuth::signIn(QUrl(harness.base()), QStringLiteral("ann@example.org"),
                                                       QStringLiteral("Ann")));
    std::shared_ptr<testing::DroppingTransport> transport = std::make_shared<testing::DroppingTransport>(
        std::make_shared<HTTPTransport>(QUrl(harness.base()), session.token));
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, transport, session.userID, Clock::system());
    // Ann's other device, and another person.
    st::SyncTestClient annElsewhere{harness, QStringLiteral("ann@example.org")};
    // Has a session of its own, so the server judges these requests by Bob's rights and not by
    // Ann's.
    st::SyncTestClient bob{harness, QStringLiteral("bob@example.org")};
    QStringList lines;
    std::vector<Refusal> refusals;

    void SetUp() override
    {
        engine->addLogger([this](const QString& line) { lines << line; });
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
    }

    // Counts the rows still waiting in the queue; 0 after a push means each change was settled,
    // whether the server took it or the device reverted it.
    std::int64_t queued() { return testing::rowsOf(*store, QStringLiteral("pending")); }

    std::vector<JSONValue> serverCopies(EntityType type, const QStringList& ids)
    {
        // An id the server no longer has yields no copy, so the result can be shorter than `ids`;
        // the checks for deleted records rely on that.
        return testing::serverCopies(*transport, type, ids);
    }

    // Writes the server's copies into the store, as a walk would.
    void seed(EntityType type, const QStringList& ids) { testing::seedFromServer(*transport, *engine, type, ids); }

    // Every record of these kinds on the device has its server copy with the
    // same fields; `gone` are on neither.
    void expectServerHoldsTheDevice(const std::vector<EntityType>& types, const QStringList& gone = {})
    {
        const Store::Snapshot device = store->snapshot();
        for (EntityType type : types) {
            QStringList ids;
            // Snapshot keys are the type's raw value, a slash and the id; cutting off the prefix
            // leaves the id.
            const QString prefix = type.rawValue() + QLatin1Char('/');
            for (const auto& [key, value] : device)
                if (key.startsWith(prefix))
                    ids << key.mid(prefix.size());
            SCOPED_TRACE(type.rawValue().toStdString());
            // Without a record of the type the loops below would compare nothing and pass.
            ASSERT_FALSE(ids.isEmpty());
            // The deleted ids are asked for too, yet the count allows only the device's own. With
            // two records held and one deleted, three ids go out and two copies must come back.
            const std::vector<JSONValue> copies = serverCopies(type, ids + gone);
            EXPECT_EQ(copies.size(), static_cast<std::size_t>(ids.size()));
            for (const JSONValue& copy : copies) {
                const QString id = st::textAt(copy, "id");
                SCOPED_TRACE(id.toStdString());
                ASSERT_TRUE(ids.contains(id));
                // Goes by the device's fields, so one that only the server has isn't compared. A
                // field missing on the server counts as a default JSONValue and matches only if
                // the device holds that as well.
                for (const auto& [key, value] : *device.at(prefix + id).objectValue()) {
                    const JSONValue* held = copy.find(key);
                    EXPECT_EQ(held ? *held : JSONValue(), value) << key.toStdString();
                }
            }
        }
    }

    // A list of Bob's with one to-do, shared with Ann in `role`, and seeded
    // on the device: its membership, the list and the to-do.
    std::pair<QString, QString> bobsSharedList(const char* role)
    {
        // New ids on each call, so a test can call this repeatedly without meeting the records of
        // an earlier round.
        const QString list = st::newId(), task = st::newId();
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_EQ(bob.createList(list, QStringLiteral("Bob's")).status, 200);
        EXPECT_EQ(bob.createTask(task, list, QStringLiteral("Paint")).status, 200);
        const JSONValue invite = st::object(bob.post(
            QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", "ann@example.org"}, {"role", role}})));
        // Bob's invitation alone isn't enough: Ann accepts it from her other client by sending the
        // whole membership back with its status changed. The engine under test takes no part in
        // this.
        EXPECT_EQ(annElsewhere.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"),
                                   st::with(invite, {{"status", "accepted"}}))
                      .status,
                  200);
        seed(EntityType::listMembership, {st::textAt(invite, "id")});
        seed(EntityType::list, {list});
        seed(EntityType::task, {task});
        return {list, task};
    }

    TaskRecord task(const QString& id)
    {
        // Dereferenced unchecked, so the to-do must be in the store; after a reverted delete this
        // also relies on its having come back.
        return *store->read([&](sql::Handle& h) { return Store::find<TaskRecord>(id, h); });
    }
};

// Two pushes: the first carries the creates, the second the renames, edits and deletes of records
// the server by then holds. The final comparison covers both.
TEST_F(SyncEnginePushServerTest, CreatesUpdatesAndDeletesOfSeveralKindsLeaveTheServerHoldingWhatTheDeviceHolds)
{
    const PrivateFolderRecord home = engine->memberships().createPrivateFolder(QStringLiteral("Home"));
    // Made inside the private folder. That placement belongs to Ann's membership of the list,
    // which is why the end of the test looks there for the folder's id.
    const ListRecord errands = engine->tasks().createList(QStringLiteral("Errands"), home.id);
    const SharedFolderRecord team = engine->memberships().createSharedFolder(QStringLiteral("Team"));
    const TaskRecord milk = engine->tasks().createTask(errands.id, QStringLiteral("Milk"), {});
    const TaskRecord bread = engine->tasks().createTask(errands.id, QStringLiteral("Bread"), {});
    const SubtaskRecord skimmed = engine->subtasks().addSubtask(milk.id, QStringLiteral("Skimmed"), false,
                                                                Placement::bottom(), st::newId());
    engine->details().addNote(milk.id, QStringLiteral("From the corner shop"), st::newId());
    const CommentRecord comment = engine->details().addComment(milk.id, QStringLiteral("Two bottles"));
    // Pushed before the edits below, so that they meet records already on the server and not
    // creates still waiting in the queue.
    blockOn(engine->pushPending());
    EXPECT_EQ(queued(), 0);

    engine->tasks().renameList(errands.id, QStringLiteral("Shopping"));
    engine->memberships().renameSharedFolder(team.id, QStringLiteral("Household"));
    engine->tasks().updateTask(milk.id, [](TaskRecord& t) {
        t.title = QStringLiteral("Oat milk");
        t.starred = true;
    });
    engine->subtasks().setSubtask(skimmed.id, true);
    engine->details().deleteComment(comment.id);
    engine->tasks().deleteTask(bread.id);
    blockOn(engine->pushPending());

    EXPECT_EQ(queued(), 0);
    // The end state alone could hide a detour, such as a conflict that was merged, so the log must
    // show none.
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("conflict")) || line.startsWith(QStringLiteral("refused"))
                     || line.startsWith(QStringLiteral("gone")))
            << line.toStdString();
    // The membership kinds are here though no call above names them: making a list or a shared
    // folder brings its membership along. Comments are checked separately, because the only one
    // was deleted and the helper wants at least one record of each kind.
    expectServerHoldsTheDevice({EntityType::privateFolder, EntityType::list, EntityType::listMembership,
                                EntityType::sharedFolder, EntityType::folderMembership, EntityType::task,
                                EntityType::subtask, EntityType::note},
                               {bread.id});
    EXPECT_TRUE(serverCopies(EntityType::comment, {comment.id}).empty());
    // The list went into its folder on the server through its create.
    const std::vector<JSONValue> own = serverCopies(
        EntityType::listMembership,
        {store->read([&](sql::Handle& h) { return Store::ownListMembership(errands.id, engine->userID(), h)->id; })});
    // Fatal, as the next line reads the first element.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(st::textAt(own[0], "private_folder_id"), home.id);
}

// The device changes the title while its copy is behind the server's, which has a new star and due
// date. The push must end with all three changes on both sides.
TEST_F(SyncEnginePushServerTest, AnEditMadeElsewhereMeanwhileIsMergedFromTheConflictsCurrentCopy)
{
    const ListRecord list = engine->tasks().createList(QStringLiteral("Errands"));
    const TaskRecord created = engine->tasks().createTask(list.id, QStringLiteral("Milk"), {});
    blockOn(engine->pushPending());
    // The other client edits the server's current copy, so its PUT is accepted and leaves the
    // engine's copy out of date.
    const JSONValue copy = serverCopies(EntityType::task, {created.id}).at(0);
    ASSERT_EQ(annElsewhere
                  .put(QStringLiteral("/tasks/") + created.id,
                       st::with(copy, {{"starred", true}, {"due_date", "2026-12-24"}}))
                  .status,
              200);

    engine->tasks().updateTask(created.id, [](TaskRecord& t) { t.title = QStringLiteral("Oat milk"); });
    blockOn(engine->pushPending());

    // Shows that the conflict really arose; otherwise the fields below could be right without a
    // merge.
    EXPECT_TRUE(lines.contains(QStringLiteral("conflict task ") + created.id + QStringLiteral(": merging")));
    EXPECT_EQ(queued(), 0);
    const JSONValue held = serverCopies(EntityType::task, {created.id}).at(0);
    // The title comes from this device, the star and the date from the other one. Had either copy
    // simply won, at least one of the three would be wrong.
    EXPECT_EQ(st::textAt(held, "title"), QStringLiteral("Oat milk"));
    EXPECT_EQ(st::at(held, "starred"), JSONValue(true));
    EXPECT_EQ(st::textAt(held, "due_date"), QStringLiteral("2026-12-24"));
    expectServerHoldsTheDevice({EntityType::task});
}

// Ann is only a viewer of Bob's list. The device makes her change at once and has to take it back
// when the server answers 403.
TEST_F(SyncEnginePushServerTest, AViewersEditAndDeleteAreRefusedRevertedAndReportedInTheServersWords)
{
    struct Case {
        const char* name;
        std::function<void(const QString& taskID)> change;
        // Whether the round also checks the log for a refusal line; the delete is checked by its
        // effects alone.
        bool logsTheRefusal;
    };
    const std::vector<Case> cases = {
        {"edit", [this](const QString& id) {
             engine->tasks().updateTask(id, [](TaskRecord& t) { t.title = QStringLiteral("Paint the fence"); });
         }, true},
        {"delete", [this](const QString& id) { engine->tasks().deleteTask(id); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window listens beside the handler the fixture added.
        std::vector<QString> shown;
        // The subscription is kept so the handler can be cancelled at the end of the round: it
        // writes to `shown`, which lives only that long.
        Subscription window = engine->addRefusalHandler([&shown](const Refusal& r) { shown.push_back(r.message()); });
        refusals.clear();
        lines.clear();
        // A fresh list for each round, so the delete doesn't start from the to-do the edit has
        // just had reverted.
        const auto [list, taskID] = bobsSharedList("viewer");
        c.change(taskID);

        blockOn(engine->pushPending());

        if (c.logsTheRefusal) {
            // The second log line is the one wanted. Cutting at ": HTTP " leaves "refused task"
            // and the id, so the wording after it may change; value() gives an empty string if the
            // line is missing, which fails without an index error.
            EXPECT_EQ(lines.value(1).section(QStringLiteral(": HTTP "), 0, 0), QStringLiteral("refused task ") + taskID);
        }
        // One refusal here and one message in `shown` mean that both handlers were called, each
        // once.
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0].type(), EntityType::task);
        EXPECT_EQ(refusals[0].status(), 403);
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("The server didn't save a change: You don't have access to that.")});
        // Back to the title Bob gave it. In the delete round this also shows that the to-do is in
        // the store again.
        EXPECT_EQ(task(taskID).title, QStringLiteral("Paint"));
        // The reverted copy is marked to be read afresh by the next walk.
        EXPECT_EQ(task(taskID).revision, -1);
        EXPECT_EQ(queued(), 0);
        EXPECT_EQ(st::textAt(serverCopies(EntityType::task, {taskID}).at(0), "title"), QStringLiteral("Paint"));
        window.cancel();
    }
}

// Bob deletes two to-dos that Ann's device still holds; she then edits one and deletes the other.
// The edit has nothing left to apply to and is reverted, while the delete already has what it
// wanted.
TEST_F(SyncEnginePushServerTest, ARecordAnotherMemberDeletedIsGone)
{
    const auto [list, taskID] = bobsSharedList("editor");
    const TaskRecord second = engine->tasks().createTask(list, QStringLiteral("Sand"), {});
    // The second to-do must reach the server before Bob can delete it.
    blockOn(engine->pushPending());
    // A delete is sent with the record's revision, so both are read from the server just before.
    const std::int64_t taskRevision = st::revisionOf(serverCopies(EntityType::task, {taskID}).at(0));
    const std::int64_t secondRevision = st::revisionOf(serverCopies(EntityType::task, {second.id}).at(0));
    ASSERT_EQ(bob.del(QStringLiteral("/tasks/") + taskID, taskRevision).status, 200);
    ASSERT_EQ(bob.del(QStringLiteral("/tasks/") + second.id, secondRevision).status, 200);
    // Drops the lines of the first push, as the log is compared whole below.
    lines.clear();

    engine->tasks().updateTask(taskID, [](TaskRecord& t) { t.title = QStringLiteral("Paint the fence"); });
    engine->tasks().deleteTask(second.id);
    blockOn(engine->pushPending());

    // The edit logs a "gone" line after its push; the delete logs its push and nothing more,
    // though the server no longer had that record either.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("push update task ") + taskID,
                                  QStringLiteral("gone task ") + taskID + QStringLiteral(": reverting"),
                                  QStringLiteral("push delete task ") + second.id}));
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(queued(), 0);
    // Left for the next walk to remove.
    EXPECT_EQ(task(taskID).revision, -1);
}

// Three passes: the first loses the reply to the list's create, the second gets past the list and
// loses the reply to the to-do's, the third settles what is left.
TEST_F(SyncEnginePushServerTest, ACreateWhoseReplyWasLostIsSentAgainAndSettled)
{
    const ListRecord list = engine->tasks().createList(QStringLiteral("Errands"));
    const TaskRecord created = engine->tasks().createTask(list.id, QStringLiteral("Milk"), {});
    transport->dropNextReply(QStringLiteral("POST"), QStringLiteral("/lists"));
    EXPECT_THROW(blockOn(engine->pushPending()), std::runtime_error);
    // The list's create and the to-do's: neither may leave the queue before the device has its
    // answer.
    EXPECT_EQ(queued(), 2);
    // Renamed while the server already has the list under its first title. Sending the create
    // again can't be relied on to change that, so the new title has to reach the server as well.
    engine->tasks().renameList(list.id, QStringLiteral("Shopping"));

    transport->dropNextReply(QStringLiteral("POST"), QStringLiteral("/tasks"));
    EXPECT_THROW(blockOn(engine->pushPending()), std::runtime_error);
    blockOn(engine->pushPending());

    EXPECT_EQ(queued(), 0);
    // The record of creates sent without an answer must be emptied along with the queue.
    EXPECT_EQ(testing::rowsOf(*store, QStringLiteral("sent_creates")), 0);
    // The server made each record once, and the rename went out as an update.
    const std::vector<JSONValue> lists = serverCopies(EntityType::list, {list.id});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(st::textAt(lists[0], "title"), QStringLiteral("Shopping"));
    // A lookup by id can't reveal a second membership made under another id, so all of Ann's are
    // read and picked out by list. Just one may remain, and it must be the one the device holds.
    QStringList memberships;
    for (const JSONValue& m : st::items(annElsewhere.get(QStringLiteral("/list_memberships")).body, "objects"))
        if (st::textAt(m, "list_id") == list.id)
            memberships << st::textAt(m, "id");
    EXPECT_EQ(memberships, QStringList{store->read([&](sql::Handle& h) {
        return Store::ownListMembership(list.id, engine->userID(), h)->id;
    })});
    EXPECT_EQ(serverCopies(EntityType::task, {created.id}).size(), 1u);
    // Sent twice, the list is read afresh by the next walk.
    EXPECT_EQ(store->read([&](sql::Handle& h) { return Store::find<ListRecord>(list.id, h)->revision; }), -1);
    expectServerHoldsTheDevice({EntityType::list, EntityType::task});
}

} // namespace
} // namespace tf

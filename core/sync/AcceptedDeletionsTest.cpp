// A record deleted here and accepted by the server stays deleted when a
// message the server sent before the delete (an echo of an earlier change)
// arrives late: during the delete's push, or after it. A record the server
// brings back at a newer revision is written as usual.

#include "core/sync/AcceptedDeletions.h"

#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/sync/ServerObjectFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing;

// Names a record and its revision; the tests pass lists of these to applyLive beside the echoed
// objects.
JSONValue deletionEntry(const char* type, const char* id, std::int64_t revision)
{
    return JSONValue::object({{"type", type}, {"id", id}, {"revision", revision}});
}

// Root "r1" at 41, list "l1" at 7, to-do "t1" at 5 with the user's reminder
// "rm1" at 3 and a comment "c1" at 5.
class LateEchoes : public ServerObjectFixture {
protected:
    // Run again for each case, since each one removes a record that another may need.
    void seed()
    {
        put(RootRecord(qs("r1"), 41));
        put(makeList(qs("l1"), 7));
        put(makeMembership(qs("m1"), kMe, qs("l1")));
        put(makeTask(qs("t1"), qs("l1"), 5));
        put(makeReminder(qs("rm1"), kMe, 3));
        put(makeComment(qs("c1"), qs("t1"), qs("l1")));
    }

    // A record counts as held as soon as the store has a revision for it, whatever the number.
    bool holds(EntityType type, const char* id)
    {
        return store->read([&](sql::Handle& h) { return Store::revision(type, qs(id), h).has_value(); });
    }
};

// Each case removes a record locally, pushes the delete and feeds in an echo, either while the
// push still waits for its reply or once it has ended. What the store holds at the end decides the
// case.
TEST_F(LateEchoes, AnEchoOfTheStateBeforeAnAcceptedDeleteBringsNothingBack)
{
    const JSONValue reminderAt3 = wire(makeReminder(qs("rm1"), kMe, 3));
    // The reply to a reminder's delete shows it gone at revision 4, one past the seeded 3. The
    // reminder that comes back is at 5, so it is newer than both.
    const JSONValue goneReminder = JSONValue::object({{"object", wire(makeReminder(qs("rm1"), kMe, 4), {{qs("gone"), true}})}});
    struct Case {
        const char* name;
        // Takes the engine as an argument because the table is built before startOver runs for the
        // case.
        std::function<void(SyncEngine&)> remove;
        const char* path;
        // The delete's answer: a status, else the push reply.
        int status;
        JSONValue echo;
        JSONValue::Array revisions;
        bool duringPush;
        EntityType type;
        const char* id;
        bool comesBack;
    };
    const std::vector<Case> cases = {
        {"a cleared reminder, its set echoed during the clear's push",
            [](SyncEngine& e) { e.reminders().clearReminder(qs("t1")); }, "/reminders/rm1", 200, reminderAt3,
            {deletionEntry("root", "r1", 41)}, true, EntityType::reminder, "rm1", false},
        {"a cleared reminder, its set echoed after the push",
            [](SyncEngine& e) { e.reminders().clearReminder(qs("t1")); }, "/reminders/rm1", 200, reminderAt3,
            {deletionEntry("root", "r1", 41)}, false, EntityType::reminder, "rm1", false},
        {"a deleted to-do, an earlier change of it echoed",
            [](SyncEngine& e) { e.tasks().deleteTask(qs("t1")); }, "/tasks/t1", 200, wire(makeTask(qs("t1"), qs("l1"), 5)),
            {deletionEntry("root", "r1", 41), deletionEntry("list", "l1", 7), deletionEntry("task", "t1", 5)}, true, EntityType::task, "t1", false},
        {"a deleted comment, written in place but for the delete",
            [](SyncEngine& e) { e.details().deleteComment(qs("c1")); }, "/comments/c1", 200,
            wire(makeComment(qs("c1"), qs("t1"), qs("l1"))), {deletionEntry("root", "r1", 42)}, false, EntityType::comment, "c1",
            false},
        {"a reminder the server had already deleted",
            [](SyncEngine& e) { e.reminders().clearReminder(qs("t1")); }, "/reminders/rm1", 404, reminderAt3,
            {deletionEntry("root", "r1", 41)}, false, EntityType::reminder, "rm1", false},
        {"a reminder the server brought back later, at a newer revision",
            [](SyncEngine& e) { e.reminders().clearReminder(qs("t1")); }, "/reminders/rm1", 200,
            wire(makeReminder(qs("rm1"), kMe, 5)), {deletionEntry("root", "r1", 41)}, false, EntityType::reminder, "rm1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transport for each case, so that heldCount and held(0) below speak of this case's
        // requests alone.
        server = std::make_shared<FakeTransport>();
        startOver();
        seed();
        c.remove(*engine);
        // The removal shows in the store before anything is pushed. Without this check, a removal
        // that did nothing would look like an echo that brought the record back.
        ASSERT_FALSE(holds(c.type, c.id));
        // A 404 is answered at once; any other delete is held, so that the test chooses whether
        // the echo comes before the reply or after it.
        if (c.status == 404)
            server->answerStatus(qs("DELETE"), qs(c.path), 404);
        else
            server->hold(qs("DELETE"), qs(c.path));
        auto push = probe(engine->pushPending());
        if (c.duringPush) {
            // While the delete is under way the echo is put in a queue, not written, so its fate
            // is decided only when the push ends.
            engine->applyLive({c.echo}, JSONValue(c.revisions));
            EXPECT_EQ(engine->queuedLive().size(), 1u);
        }
        // In the 404 case nothing is held, and held(0) would have no request to answer.
        if (server->heldCount() > 0)
            server->held(0).resolve(c.type == EntityType::reminder ? goneReminder : JSONValue::object({}));
        ASSERT_TRUE(push->done());
        // With no change left pending, it is the noted delete that has to keep a later echo out,
        // not a local change still waiting to be sent.
        EXPECT_FALSE(store->pending(c.type, qs(c.id)).has_value());
        if (!c.duringPush)
            engine->applyLive({c.echo}, JSONValue(c.revisions));

        EXPECT_EQ(holds(c.type, c.id), c.comesBack);
        // A reminder is also looked up by its to-do, as the store's readers do, so both ways to it
        // must agree.
        if (c.type == EntityType::reminder) {
            EXPECT_EQ(store->reminder(qs("t1")).has_value(), c.comesBack);
        }
    }
}

// The program is killed once the server has accepted the delete (the engine
// and its memory go, the store file stays), and the echo of the to-do's
// earlier state comes after the restart: it stays deleted until a walk has
// read the server's tree, which confirms the delete.
TEST_F(LateEchoes, AnAcceptedDeleteSurvivesAKillUntilAWalkConfirmsIt)
{
    QTemporaryDir home;
    const QString file = home.filePath(qs("store.sqlite"));
    // Called twice on the same file: the first call starts the store, the second stands for the
    // restart. The server and the clock carry over.
    const auto open = [&] {
        store = std::make_shared<Store>(file);
        engine = SyncEngine::create(store, server, kMe, clock);
    };
    open();
    seed();
    engine->tasks().deleteTask(qs("t1"));
    // The answer is set before the push starts, so the push can end at once and its probe is done
    // when asked.
    server->answer(qs("DELETE"), qs("/tasks/t1"), JSONValue::object({}));
    ASSERT_TRUE(probe(engine->pushPending())->done());
    ASSERT_FALSE(store->pending(EntityType::task, qs("t1")).has_value());

    // Both pointers are let go before open() makes new ones, so what the second engine knows of
    // the delete has to come from the file.
    engine.reset();
    store.reset();
    open();
    const JSONValue echo = wire(makeTask(qs("t1"), qs("l1"), 5));
    // The revisions are those seeded, with the to-do still at 5, as a message sent before the
    // delete would list them.
    const JSONValue revisions = JSONValue(JSONValue::Array{deletionEntry("root", "r1", 41), deletionEntry("list", "l1", 7),
        deletionEntry("task", "t1", 5)});
    engine->applyLive({echo}, revisions);
    EXPECT_FALSE(holds(EntityType::task, "t1")) << "the echo brought the deleted to-do back";

    // A root reported as unchanged is enough for the walk to end and confirm the delete.
    server->answer(qs("GET"), qs("/root"), JSONValue::object({{"unchanged", true}}));
    blockOn(engine->walk());
    // 0 is the answer when no accepted deletion is left.
    EXPECT_EQ(store->read([](sql::Handle& h) { return Store::lastAcceptedDeletion(h); }), 0) << "the walk confirms it";
}

// Tries the rules on a bare store, without an engine or a server: which objects a noted delete
// outdates, which notes give way when there is no more room, and which a walk confirms.
TEST(AcceptedDeletions, OutdatesOnlyOlderStatesOfTheRecordsNoted)
{
    Store store(std::nullopt);
    // Room for two, so that a third note already pushes out the oldest.
    const AcceptedDeletions deletions(2);
    const auto note = [&](const char* id) {
        // Every delete is noted at revision 6, the number the cases below lie around: 5 and 6 are
        // outdated, 7 is not.
        store.write([&](sql::Handle& h) { deletions.note(LiveKey{qs("task"), qs(id)}, 6, h); });
    };
    const auto outdates = [&](const JSONValue& object) {
        return store.read([&](sql::Handle& h) { return deletions.outdates(object, h); });
    };
    note("t1");
    const auto task = [](const char* id, std::optional<std::int64_t> revision, JSONValue::Object extra = {}) {
        JSONValue::Object object{{qs("type"), qs("task")}, {qs("id"), qs(id)}};
        // Without a revision the key is left out altogether, which is not the same as a revision
        // of 0.
        if (revision)
            object.emplace(qs("revision"), *revision);
        for (auto& [key, value] : extra)
            object[key] = value;
        return JSONValue(std::move(object));
    };
    struct Case {
        const char* name;
        JSONValue object;
        bool outdated;
    };
    // The last two cases each change one half of the key, the id or the type, and a delete noted
    // for to-do "t1" must touch neither.
    const std::vector<Case> cases = {
        {"older", task("t1", 5), true},
        {"at the delete's revision", task("t1", 6), true},
        {"without a revision", task("t1", std::nullopt), true},
        {"newer: brought back", task("t1", 7), false},
        {"a removal agrees with the delete", task("t1", 5, {{qs("gone"), true}}), false},
        {"another record", task("t2", 5), false},
        {"another type, same id", JSONValue::object({{"type", "note"}, {"id", "t1"}, {"revision", 5}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outdates(c.object), c.outdated) << c.name;

    // The oldest deletions give way to newer ones.
    note("t2");
    // The notes are now t1, t2 and t3 with room for two, so t1 goes and its echo at 5 is no longer
    // held back.
    note("t3");
    EXPECT_FALSE(outdates(task("t1", 5)));
    EXPECT_TRUE(outdates(task("t2", 5)));
    EXPECT_TRUE(outdates(task("t3", 5)));

    // A walk confirms the deletes noted before it began, not those after.
    const std::int64_t walkBegan = store.read([&](sql::Handle& h) { return deletions.mark(h); });
    // Noted after the mark was taken, so confirm must leave it. It also takes the place of t2,
    // which leaves t3 as the note that confirm itself removes.
    note("t4");
    store.write([&](sql::Handle& h) { deletions.confirm(walkBegan, h); });
    EXPECT_FALSE(outdates(task("t2", 5)));
    EXPECT_FALSE(outdates(task("t3", 5)));
    EXPECT_TRUE(outdates(task("t4", 5)));
}

} // namespace
} // namespace tf

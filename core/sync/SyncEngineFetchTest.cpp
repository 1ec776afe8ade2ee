/*
 * Drives the engine's fetches against a fake transport and checks what was asked, in what order,
 * and what came of the replies. A request that is held stays in flight until the test resolves or
 * fails it, which lets a test choose the order of completion and look at the state in between.
 * Coroutines are started through a TaskProbe, which tells whether they are done and keeps their
 * value or error. Holds and answers have to be set before the fetch starts, since the requests go
 * out as soon as it does.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/WalkFixture.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing;

// Padded to three digits, so that the text order is the number order: numbered(3) gives u000,
// u001, u002.
QStringList numbered(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(qs("u%1").arg(i, 3, 10, QLatin1Char('0')));
    return ids;
}

// The request must carry an "ids" array of strings; the optionals are dereferenced without a
// check.
QStringList sentIDs(const FakeTransport::Request& request)
{
    QStringList ids;
    for (const JSONValue& id : *(*request.body[qs("ids")]).arrayValue())
        ids.append(*id.stringValue());
    return ids;
}

// Revision 9 is unlike any revision the tests store, so a row that took it from the reply would
// show.
JSONValue usersReply(const QStringList& ids)
{
    JSONValue::Array users;
    for (const QString& id : ids)
        users.push_back(makeUser(id, 9).toJSON());
    return JSONValue::object({{"objects", JSONValue(users)}});
}

// Keeps the order of the records, which is what the chunk tests compare.
QStringList idsOf(const std::vector<UserRecord>& users)
{
    QStringList ids;
    for (const UserRecord& user : users)
        ids.append(user.id);
    return ids;
}

class SyncEngineFetchTest : public WalkFixture {
protected:
    std::shared_ptr<TaskProbe<std::vector<UserRecord>>> fetchUsers(const QStringList& ids)
    {
        return TaskProbe<std::vector<UserRecord>>::start(engine->fetchRecords<UserRecord>(qs("/users"), ids));
    }

    // Every request answered with the users it asked for.
    void answerEveryUser()
    {
        server->fallback = [](const FakeTransport::Request& request) { return usersReply(sentIDs(request)); };
    }
};

// The largest case makes three chunks, which is below the limit of four at once, so each chunk can
// be seen in flight together with the others.
TEST_F(SyncEngineFetchTest, IdsGoInChunksOfAtMostAHundredAllAtOnce)
{
    struct Case {
        int ids;
        std::vector<qsizetype> chunks;
    };
    // The cases sit on the edges: nothing to ask, exactly one full chunk, one id over it, and a
    // partial last chunk.
    const Case cases[] = {{0, {}}, {100, {100}}, {101, {100, 1}}, {250, {100, 100, 50}}};
    for (const Case& c : cases) {
        server->requests.clear();
        // One hold for each expected chunk. A chunk too many or too few shows in the held count
        // below.
        for (std::size_t i = 0; i < c.chunks.size(); ++i)
            server->hold(qs("GET"), qs("/users"));
        auto fetch = fetchUsers(numbered(c.ids));
        ASSERT_EQ(server->heldCount(), c.chunks.size()) << c.ids << " ids: every chunk is in flight before any answer";
        std::vector<qsizetype> sizes;
        QStringList asked;
        // Answered from first to last, which is why the records can be compared with the ids' own
        // order further down.
        for (std::size_t i = 0; i < server->heldCount(); ++i) {
            sizes.push_back(sentIDs(server->held(i).request).size());
            asked += sentIDs(server->held(i).request);
            server->held(i).resolve(usersReply(sentIDs(server->held(i).request)));
        }
        ASSERT_TRUE(fetch->done());
        EXPECT_EQ(sizes, c.chunks) << c.ids << " ids";
        EXPECT_EQ(asked, numbered(c.ids)) << "chunks follow the ids' order";
        EXPECT_EQ(idsOf(fetch->value()), numbered(c.ids));
        // The next case needs a transport whose held requests start again at zero. The engine
        // keeps the transport it was created with, so it has to be made anew as well.
        server = std::make_shared<FakeTransport>();
        engine = SyncEngine::create(store, server, kMe, clock);
    }
}

// 101 ids make a chunk of 100 and a chunk of one. The second is answered first, so u100 leads the
// result although it was last in the list.
TEST_F(SyncEngineFetchTest, RecordsComeBackInTheOrderTheChunksCompleted)
{
    server->hold(qs("GET"), qs("/users"));
    server->hold(qs("GET"), qs("/users"));
    auto fetch = fetchUsers(numbered(101));
    ASSERT_EQ(server->heldCount(), 2u);
    server->held(1).resolve(usersReply({qs("u100")}));
    EXPECT_FALSE(fetch->done());
    // Two users for a chunk of a hundred ids: a short reply is no failure.
    server->held(0).resolve(usersReply({qs("u000"), qs("u001")}));
    ASSERT_TRUE(fetch->done());
    EXPECT_EQ(idsOf(fetch->value()), QStringList({"u100", "u000", "u001"}));
}

// 250 ids make three chunks: one succeeds, one fails and one is still open when the failure comes.
TEST_F(SyncEngineFetchTest, OneFailingChunkFailsTheWholeFetchAfterTheOthersEnd)
{
    for (int i = 0; i < 3; ++i)
        server->hold(qs("GET"), qs("/users"));
    auto fetch = fetchUsers(numbered(250));
    server->held(0).resolve(usersReply({qs("u000")}));
    server->held(1).failStatus(500);
    EXPECT_FALSE(fetch->done()) << "the chunk still in flight is awaited";
    server->held(2).resolve(usersReply({qs("u200")}));
    ASSERT_TRUE(fetch->done());
    // The records of the two good chunks are not handed out; the caller sees only the error.
    EXPECT_THROW(fetch->rethrow(), ApiError);
}

TEST_F(SyncEngineFetchTest, AReplyWithoutObjectsIsEmptyAndAnElementThatDoesNotDecodeFails)
{
    server->answer(qs("GET"), qs("/lists"), JSONValue::object({}));
    auto none = TaskProbe<std::vector<ListRecord>>::start(engine->fetchObjects<ListRecord>(qs("/lists"), {qs("L1")}));
    ASSERT_TRUE(none->done());
    EXPECT_TRUE(none->value().empty());
    // The ids are the whole body; no other parameter goes along.
    EXPECT_EQ(server->requests.at(0).body, JSONValue::object({{"ids", JSONValue::array({"L1"})}}));

    // The first element is a proper list and the second a bare number. One bad element fails the
    // fetch instead of being skipped.
    server->answer(qs("GET"), qs("/lists"),
                   JSONValue::object({{"objects", JSONValue::array({makeList(qs("L1")).toJSON(), JSONValue(7)})}}));
    auto broken = TaskProbe<std::vector<ListRecord>>::start(engine->fetchObjects<ListRecord>(qs("/lists"), {qs("L1")}));
    ASSERT_TRUE(broken->done());
    EXPECT_TRUE(broken->failed());
}

TEST_F(SyncEngineFetchTest, MembersComeFromTheChildrenReplyOrFromTheServer)
{
    const JSONValue member = makeMembership(qs("m1"), kBob, qs("L1")).toJSON();
    // The probe has to be done at once, since children that are given need no reply to wait for.
    const auto fromReply = [&](const JSONValue& children) {
        auto probe = TaskProbe<JSONValue>::start(engine->fetchListMembers(qs("L1"), children));
        EXPECT_TRUE(probe->done());
        return probe->value();
    };
    EXPECT_EQ(fromReply(JSONValue::object({{"members", JSONValue::array({member})}})),
              JSONValue::object({{"objects", JSONValue::array({member})}}));
    // Children without "members" mean an empty list, not a reason to ask the server.
    EXPECT_EQ(fromReply(JSONValue::object({})), JSONValue::object({{"objects", JSONValue::array({})}}));
    // Covers both calls above: neither reached the transport.
    EXPECT_TRUE(server->requests.empty());

    server->answer(qs("GET"), qs("/list_memberships"), JSONValue::object({{"objects", JSONValue::array({member})}}));
    auto asked = TaskProbe<JSONValue>::start(engine->fetchListMembers(qs("L1"), std::nullopt));
    ASSERT_TRUE(asked->done());
    EXPECT_EQ(asked->value(), JSONValue::object({{"objects", JSONValue::array({member})}}));
    // Without children the list is named by "list_id", not by an "ids" array.
    EXPECT_EQ(server->requests.at(0).body, JSONValue::object({{"list_id", "L1"}}));
}

// Three users are known in three ways: the user's own row at revision 3, carol with a row at
// revision 4, and bob only through a membership.
TEST_F(SyncEngineFetchTest, TheUsersWalkStoresOthersStaleAndNeverTheUsersOwnRow)
{
    put(makeUser(kMe, 3));
    put(makeUser(qs("u-carol"), 4));
    put(makeMembership(qs("m1"), kMe, qs("L1")));
    put(makeMembership(qs("m2"), kBob, qs("L1")));
    // Carol is named by a folder membership alone, so her id among those asked shows that the walk
    // looks at folders as well as lists.
    put(makeFolderMembership(qs("fm1"), qs("u-carol"), qs("SF1")));
    // The server answers for the user and bob only.
    server->fallback = [](const FakeTransport::Request&) { return usersReply({kMe, kBob}); };
    auto walk = TaskProbe<void>::start(engine->walkUsers());
    ASSERT_TRUE(walk->done());
    // A failed walk counts as done too, so its error has to be brought out here.
    walk->rethrow();
    QStringList asked = sentIDs(server->requests.at(0));
    // Sorted so that the test does not depend on the order in which the store gives the ids.
    asked.sort();
    EXPECT_EQ(asked, QStringList({"u-bob", "u-carol", "u-me"}));
    // Bob came with revision 9, so -1 can only be the walk's own mark.
    EXPECT_EQ(revision(EntityType::user, kBob), -1);
    EXPECT_EQ(store->fetch<UserRecord>(kBob)->name, qs("User u-bob"));
    // The reply held this user too, at revision 9; the row was skipped and stays at 3.
    EXPECT_EQ(revision(EntityType::user, kMe), 3);
    EXPECT_EQ(revision(EntityType::user, qs("u-carol")), 4) << "an id the server does not answer for stays";
}

class ServerUserLevelTest : public WalkFixture {
protected:
    static JSONValue objects(std::initializer_list<JSONValue> items)
    {
        return JSONValue::object({{"objects", JSONValue::array(items)}});
    }

    std::shared_ptr<TaskProbe<SyncEngine::UserLevel>> fetch()
    {
        return TaskProbe<SyncEngine::UserLevel>::start(engine->serverUserLevel());
    }

    // In the order the requests were made.
    static QStringList paths(const std::vector<FakeTransport::Request>& requests)
    {
        QStringList all;
        for (const auto& request : requests)
            all.append(request.path);
        return all;
    }
};

// The reminders request fails while three others are open, so the test sees both the waiting and
// the loss of what had already arrived.
TEST_F(ServerUserLevelTest, SixRequestsStartAtOnceAndAFailureInTheMiddleGivesNothing)
{
    for (const char* path : {"/private_folders", "/list_preferences", "/settings", "/reminders", "/read_markers", "/blocks"})
        server->hold(qs("GET"), qs(path));
    auto level = fetch();
    ASSERT_EQ(server->heldCount(), 6u);
    // The order is that of the children in serverUserLevel, so adding or moving a kind there
    // changes this list.
    EXPECT_EQ(paths(server->requests), QStringList({"/private_folders", "/list_preferences", "/settings",
                                                    "/reminders", "/read_markers", "/blocks"}));
    server->held(0).resolve(objects({makePrivateFolder(qs("pf1"), kMe).toJSON()}));
    server->held(1).resolve(objects({}));
    server->held(3).failStatus(503);
    EXPECT_FALSE(level->done()) << "the requests still in flight are awaited";
    server->held(2).resolve(objects({}));
    server->held(4).resolve(objects({}));
    server->held(5).resolve(objects({}));
    ASSERT_TRUE(level->done());
    EXPECT_THROW(level->rethrow(), ApiError);
}

// Goes on to pruneMemberships, because the difference between no answer and an empty answer shows
// only in which rows survive.
TEST_F(ServerUserLevelTest, ABlocksRouteTheServerLacksLeavesTheBlocksAloneWhileTheOtherKindsApply)
{
    put(makeSetting(qs("s-old"), kMe));
    // Revision 0, unlike s-old. The empty settings listing removes s-old and leaves this row.
    put(makeSetting(qs("s-local"), kMe, 0));
    BlockRecord block;
    block.id = qs("b1");
    block.userID = kMe;
    block.blockedUserID = kBob;
    put(block);
    server->answer(qs("GET"), qs("/private_folders"), objects({makePrivateFolder(qs("pf1"), kMe).toJSON()}));
    server->answer(qs("GET"), qs("/list_preferences"), objects({}));
    // No "objects": an empty listing, which prunes.
    server->answer(qs("GET"), qs("/settings"), JSONValue::object({}));
    server->answer(qs("GET"), qs("/reminders"), objects({makeReminder(qs("r1"), kMe).toJSON()}));
    server->answer(qs("GET"), qs("/read_markers"), objects({}));
    server->answerStatus(qs("GET"), qs("/blocks"), 404, JSONValue::object({{"error", "no_route"}}));
    auto level = fetch();
    ASSERT_TRUE(level->done());
    // Has to be unset rather than empty: an empty vector would be an answer.
    EXPECT_FALSE(level->value().blocks.has_value());
    store->write([&](sql::Handle& h) { engine->pruneMemberships({}, {}, level->value(), h); });
    EXPECT_EQ(ids(qs("private_folders")), QStringList({"pf1"}));
    EXPECT_EQ(ids(qs("reminders")), QStringList({"r1"}));
    EXPECT_EQ(ids(qs("settings")), QStringList({"s-local"}));
    // The server never named b1, yet it stays, because the missing route gave no listing to prune
    // by.
    EXPECT_EQ(ids(qs("blocks")), QStringList({"b1"}));
}

// Status and code have to match together. Each failing case has one of them right and the other
// wrong.
TEST_F(ServerUserLevelTest, OnlyANoRouteAnswerMeansTheServerKeepsNoBlocks)
{
    struct Case {
        const char* name;
        std::int64_t status;
        const char* code;
        bool fails;
    };
    const Case cases[] = {
        {"404 no_route", 404, "no_route", false},
        {"404 other code", 404, "not_found", true},
        {"500 no_route", 500, "no_route", true},
    };
    for (const Case& c : cases) {
        server->answerStatus(qs("GET"), qs("/blocks"), c.status, JSONValue::object({{"error", qs(c.code)}}));
        auto blocks = TaskProbe<std::optional<std::vector<BlockRecord>>>::start(engine->serverBlocks());
        ASSERT_TRUE(blocks->done());
        EXPECT_EQ(blocks->failed(), c.fails) << c.name;
    }
    server->answer(qs("GET"), qs("/blocks"), JSONValue::object({}));
    auto empty = TaskProbe<std::optional<std::vector<BlockRecord>>>::start(engine->serverBlocks());
    ASSERT_TRUE(empty->done());
    // An optional equals a vector only when it holds one, so this also rules out nullopt.
    EXPECT_EQ(empty->value(), std::vector<BlockRecord>()) << "no \"objects\" is an empty list";
}

} // namespace
} // namespace tf

// The sharing calls against a scripted server: paths and bodies, the
// turn held until the reply is written, and what bad replies leave.

#include "core/model/values/UUIDv7.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The plainest reply a move can get: a "changes" list that is present but empty, so there is no
// object to mark stale.
const JSONValue kNoChanges = JSONValue::object({{"changes", JSONValue::Array{}}});

// Works on a copy of the fields, so the record's own JSON stays whole for other cases. The value
// must be a JSON object, because its fields are dereferenced unchecked.
JSONValue without(const JSONValue& object, const char* key)
{
    JSONValue::Object fields = *object.objectValue();
    fields.erase(QString::fromLatin1(key));
    return JSONValue(std::move(fields));
}

// A list as a reply's "changes" name it.
JSONValue listChange(const QString& id)
{
    JSONValue::Object fields = *makeList(id).toJSON().objectValue();
    // Marking reads the type from the object itself and passes over an element that has none, so
    // the type is set here whether or not the record's JSON already holds one.
    fields.insert_or_assign(QStringLiteral("type"), JSONValue(QStringLiteral("list")));
    return JSONValue(std::move(fields));
}

JSONValue userJSON(const QString& id)
{
    return UserRecord(id, 2, std::nullopt, QStringLiteral("Name ") + id, id + QStringLiteral("@example.org")).toJSON();
}

class SyncEngineSharingTest : public SyncEngineFixture {
protected:
    // The id is fixed, unlike the fresh one the engine proposes. Finding "m-new" in the store
    // therefore shows that the reply was saved and not the request.
    const MembershipRecord invited = makeMembership(QStringLiteral("m-new"), QStringLiteral("u-ann"), QStringLiteral("l1"));
    const FolderMembershipRecord folderInvited =
        makeFolderMembership(QStringLiteral("fm-new"), QStringLiteral("u-ann"), QStringLiteral("sf"));

    // A request's proposed id: a UUIDv7 of the engine's clock.
    void expectFreshID(const JSONValue& body, const char* key)
    {
        const std::optional<JSONValue> id = body[QString::fromLatin1(key)];
        // The assertion ends only this helper, not the test that called it; it guards the
        // dereference below.
        ASSERT_TRUE(id && id->stringValue()) << key;
        // The date is read back out of the id and must equal the test clock exactly, so the clock
        // may not be moved between the call and this check.
        EXPECT_EQ(UUIDv7::dateOf(*id->stringValue()), clock.now()) << key;
    }
};

TEST_F(SyncEngineSharingTest, EachCallSendsItsPathAndBody)
{
    // One answer is scripted for each coming request. The access change and the move are each
    // asked twice, once with a shared folder and once without.
    server->answer("POST", "/list_memberships", JSONValue::object({{"object", invited.toJSON()}}));
    server->answer("POST", "/folder_memberships", JSONValue::object({{"object", folderInvited.toJSON()}}));
    server->answer("GET", "/lists/l1/access_change", JSONValue::object({}));
    server->answer("GET", "/lists/l1/access_change", JSONValue::object({}));
    server->answer("POST", "/lists/l1/move", kNoChanges);
    server->answer("POST", "/lists/l1/move", kNoChanges);

    EXPECT_EQ(blockOn(engine->invite("ann@example.org", "l1", "editor")), invited);
    EXPECT_EQ(blockOn(engine->inviteToFolder("ann@example.org", "sf", "viewer")), folderInvited);
    blockOn(engine->accessChange("l1", QStringLiteral("sf")));
    blockOn(engine->accessChange("l1", std::nullopt));
    blockOn(engine->moveList("l1", QStringLiteral("sf")));
    blockOn(engine->moveList("l1", std::nullopt));

    const auto& r = server->requests;
    // Stops the test before the indexing below if a call sent nothing or sent twice.
    ASSERT_EQ(r.size(), 6u);
    expectFreshID(r[0].body, "id");
    // The id differs on each run, so the expected body borrows it from the request after its check
    // above. Comparing whole objects also catches a field too many.
    EXPECT_EQ(r[0].body, JSONValue::object({{"id", *r[0].body["id"]}, {"list_id", "l1"},
                                            {"email", "ann@example.org"}, {"role", "editor"}}));
    expectFreshID(r[1].body, "id");
    EXPECT_EQ(r[1].body, JSONValue::object({{"id", *r[1].body["id"]}, {"shared_folder_id", "sf"},
                                            {"email", "ann@example.org"}, {"role", "viewer"}}));
    EXPECT_EQ(r[2].method, QStringLiteral("GET"));
    // For an access change the folder is a field that is left out when there is none, so the next
    // request's body is an empty object.
    EXPECT_EQ(r[2].body, JSONValue::object({{"shared_folder_id", "sf"}}));
    EXPECT_EQ(r[3].body, JSONValue::object({}));
    expectFreshID(r[4].body, "membership_id");
    EXPECT_EQ(r[4].body, JSONValue::object({{"membership_id", *r[4].body["membership_id"]}, {"shared_folder_id", "sf"}}));
    // A move out of any folder sends an explicit null instead, where the access change above
    // leaves the key out.
    EXPECT_EQ(r[5].body, JSONValue::object({{"membership_id", *r[5].body["membership_id"]},
                                            {"shared_folder_id", JSONValue()}}));

    // The invitations are stored as the server sent them, with nothing queued.
    EXPECT_EQ(store->fetch<MembershipRecord>("m-new"), invited);
    EXPECT_EQ(store->fetch<FolderMembershipRecord>("fm-new"), folderInvited);
    // The server already has these records, so storing them must not queue an upload, nor keep a
    // base for one.
    EXPECT_EQ(rows("pending"), 0);
    EXPECT_EQ(rows("bases"), 0);
}

TEST_F(SyncEngineSharingTest, IdsAreEncodedAsOnePathSegment)
{
    server->answer("POST", "", kNoChanges);
    blockOn(engine->moveList("a/../b?c", std::nullopt));
    // Each slash becomes %2F and the question mark %3F, while the dots stay. Unencoded, this id
    // would split into several segments and start a query.
    EXPECT_EQ(server->requests.at(0).path, QStringLiteral("/lists/a%2F..%2Fb%3Fc/move"));
}

TEST_F(SyncEngineSharingTest, OfflineEveryCallThrowsSendsNothingAndNeverWaitsForTheTurn)
{
    engine->setOffline(true);
    // A round holds the turn meanwhile.
    OneShot<int> roundEnds;
    // The body suspends on roundEnds, so the turn stays taken until the test resolves it after the
    // loop.
    auto holder = probe(engine->withNetworkLock([roundEnds]() -> QCoro::Task<int> { co_return co_await roundEnds; }));
    ASSERT_TRUE(engine->networkBusy());
    const std::vector<std::function<void()>> calls = {
        [this] { blockOn(engine->invite("a@example.org", "l1", "editor")); },
        [this] { blockOn(engine->inviteToFolder("a@example.org", "sf", "editor")); },
        [this] { blockOn(engine->accessChange("l1", std::nullopt)); },
        [this] { blockOn(engine->moveList("l1", QStringLiteral("sf"))); },
        [this] { blockOn(engine->sharePrivateFolder("pf")); },
    };
    // The error is caught by hand because its value is compared too; checking the type alone would
    // let another EngineError pass.
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const SyncEngine::EngineError& error) {
            EXPECT_EQ(error, SyncEngine::EngineError::offline());
        }
        // The turn is freed only after the loop, so a call that queued for it could not have
        // finished here. The offline check has to come before the wait.
        EXPECT_EQ(engine->networkWaiterCount(), 0u);
    }
    EXPECT_TRUE(server->requests.empty());
    // Resolving resumes the holder at once, so it is done by the next line.
    roundEnds.resolve(1);
    EXPECT_TRUE(holder->done());
}

TEST_F(SyncEngineSharingTest, TwoInvitationsGoOutInAskOrderAndALiveUpdateWaitsForTheSave)
{
    QStringList events;
    // The applier looks into the store at the moment it runs, which shows whether the update came
    // before or after the invitation was saved.
    engine->setLiveApplier([&](const LiveUpdate&) {
        events << QStringLiteral("live sees %1").arg(store->fetch<MembershipRecord>("m-new") ? "saved" : "nothing");
        return false;
    });
    // Two requests are held, one for each invitation, so the test decides when each reply arrives.
    server->hold("POST", "/list_memberships");
    server->hold("POST", "/list_memberships");
    auto first = probe(engine->invite("first@example.org", "l1", "editor"));
    auto second = probe(engine->invite("second@example.org", "l1", "editor"));
    ASSERT_EQ(server->heldCount(), 1u) << "the second waits for the turn";
    // The first invitation holds the turn, so the update is put off: the call returns false and
    // the applier has not run yet.
    EXPECT_FALSE(engine->applyLive({JSONValue::object({{"id", "x"}})}, std::nullopt));
    EXPECT_TRUE(events.isEmpty());

    // This one reply lets the whole chain run: the first invitation is saved and done, and the
    // turn passes on until the second request goes out.
    server->held(0).resolve(JSONValue::object({{"object", invited.toJSON()}}));
    ASSERT_TRUE(first->done());
    first->rethrow();
    ASSERT_EQ(server->heldCount(), 2u);
    EXPECT_EQ(server->held(1).request.body["email"], JSONValue(QStringLiteral("second@example.org")));

    // The refusal reaches only the second caller. The first one's record is in the store by now,
    // and the turn must come free after an error as well.
    server->held(1).failStatus(422, JSONValue::object({{"error", "already_member"}}));
    ASSERT_TRUE(second->done());
    EXPECT_THROW(second->rethrow(), ApiError);
    // Exactly one entry: the update ran once, and not before "m-new" was stored.
    EXPECT_EQ(events, QStringList{"live sees saved"});
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(SyncEngineSharingTest, FailedOrUnreadableRepliesWriteNothingAndReleaseTheTurn)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        std::function<void()> call;
    };
    // The reply is captured by value, because the returned function runs later, in the loop, when
    // the argument is gone.
    const auto answerInvite = [this](JSONValue reply) {
        return [this, reply] { server->answer("POST", "/list_memberships", reply); };
    };
    const auto invite = [this] { blockOn(engine->invite("a@example.org", "l1", "editor")); };
    const auto accessChange = [this] { blockOn(engine->accessChange("l1", QStringLiteral("sf"))); };
    const Case cases[] = {
        {"invite refused", [this] { server->answerStatus("POST", "/list_memberships", 422); }, invite},
        {"invite without an object", answerInvite(JSONValue::object({})), invite},
        {"invite object without a list", answerInvite(JSONValue::object({{"object", without(invited.toJSON(), "list_id")}})),
         invite},
        {"folder invite object without a folder",
         [this] {
             server->answer("POST", "/folder_memberships",
                            JSONValue::object({{"object", without(folderInvited.toJSON(), "shared_folder_id")}}));
         },
         [this] { blockOn(engine->inviteToFolder("a@example.org", "sf", "editor")); }},
        {"a bad element among the gains",
         [this] {
             // The first user is readable and the second has nothing but an id. One bad element
             // fails the whole reply; the good one is not returned alone.
             server->answer("GET", "/lists/l1/access_change",
                            JSONValue::object({{"gains", JSONValue::Array{userJSON("u1"), JSONValue::object({{"id", "u2"}})}}}));
         },
         accessChange},
        {"move refused", [this] { server->answerStatus("POST", "/lists/l1/move", 403); },
         [this] { blockOn(engine->moveList("l1", std::nullopt)); }},
        {"share refused", [this] { server->answerStatus("POST", "/private_folders/pf/share", 404); },
         [this] { blockOn(engine->sharePrivateFolder("pf")); }},
    };
    // Stored before the loop, so that the count of one below shows that a refused share did not
    // delete the folder. One copy serves the whole table, since no case may write.
    put(PrivateFolderRecord("pf", 5, kMe, "Work", "a0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        // Any exception will do, because the cases fail in different ways: some by the status,
        // others while the reply is read.
        EXPECT_ANY_THROW(c.call());
        EXPECT_EQ(rows("list_memberships"), 0);
        EXPECT_EQ(rows("folder_memberships"), 0);
        EXPECT_EQ(rows("private_folders"), 1);
        EXPECT_EQ(rows("pending"), 0);
        EXPECT_FALSE(engine->networkBusy());
    }
}

TEST_F(SyncEngineSharingTest, AccessChangeDecodesBothSidesAndAnAbsentSideIsEmpty)
{
    // The reply has no "loses" key at all, which must read as an empty side and not as an error.
    server->answer("GET", "/lists/l1/access_change",
                   JSONValue::object({{"gains", JSONValue::Array{userJSON("u1"), userJSON("u2"), userJSON("u3")}}}));
    const AccessChange change = blockOn(engine->accessChange("l1", QStringLiteral("sf")));
    ASSERT_EQ(change.gains.size(), 3u);
    EXPECT_EQ(change.gains[0].id, QStringLiteral("u1"));
    EXPECT_EQ(change.gains[2].id, QStringLiteral("u3"));
    EXPECT_TRUE(change.loses.empty());
}

TEST_F(SyncEngineSharingTest, SharingAPrivateFolderUnfilesItsListsAndReturnsTheTextsSkipped)
{
    put(PrivateFolderRecord("pf", 5, kMe, "Work", "a0"));
    put(PrivateFolderRecord("other", 5, kMe, "Home", "a1"));
    put(makeList("l1"));
    put(makeList("l2"));
    // Only the membership filed in "pf" may lose its folder. The one filed in "other" is there to
    // catch an update that clears too many.
    MembershipRecord filed = makeMembership("m1", kMe, "l1");
    filed.privateFolderID = QStringLiteral("pf");
    put(filed);
    MembershipRecord elsewhere = makeMembership("m2", kMe, "l2");
    elsewhere.privateFolderID = QStringLiteral("other");
    put(elsewhere);
    SharedFolderRecord made = makeSharedFolder("sf-new");
    // The skipped list has a number between two texts. It is dropped without failing the reply,
    // which leaves "l7" and "l8" in their order.
    server->answer("POST", "/private_folders/pf/share",
                   JSONValue::object({{"object", made.toJSON()},
                                      {"changes", JSONValue::Array{listChange("l1")}},
                                      {"skipped", JSONValue::Array{"l7", 3, "l8"}}}));
    engine->setOffline(false);

    const SharedPrivateFolder shared = blockOn(engine->sharePrivateFolder("pf"));

    EXPECT_EQ(shared.folder, made);
    EXPECT_EQ(shared.skipped, QStringList({"l7", "l8"}));
    const JSONValue& body = server->requests.at(0).body;
    expectFreshID(body, "shared_folder_id");
    expectFreshID(body, "membership_id");
    // The two ids are proposed at the same clock time, so each must be made on its own and not
    // shared.
    EXPECT_NE(body["shared_folder_id"], body["membership_id"]);
    EXPECT_FALSE(store->fetch<PrivateFolderRecord>("pf"));
    EXPECT_EQ(store->fetch<MembershipRecord>("m1")->privateFolderID, std::nullopt);
    EXPECT_EQ(store->fetch<MembershipRecord>("m2")->privateFolderID, QStringLiteral("other"));
    EXPECT_FALSE(store->fetch<SharedFolderRecord>("sf-new")) << "the new folder comes with the walk";
    // Deleting the folder and unfiling "l1" repeat what the server has done, so neither is queued
    // for sending.
    EXPECT_EQ(rows("pending"), 0);
    EXPECT_EQ(store->revision(EntityType::list, "l1"), -1) << "the changes were marked stale";
}

TEST_F(SyncEngineSharingTest, AShareReplyWithoutAFolderFailsAfterTheLocalWriteAndTheNotedChanges)
{
    put(PrivateFolderRecord("pf", 5, kMe, "Work", "a0"));
    put(makeList("l1"));
    put(makeMembership("m1", kMe, "l1"));
    // The status is a success but there is no "object", so only the result for the caller cannot
    // be built.
    server->answer("POST", "/private_folders/pf/share",
                   JSONValue::object({{"changes", JSONValue::Array{listChange("l1")}}}));

    EXPECT_ANY_THROW(blockOn(engine->sharePrivateFolder("pf")));

    // The server accepted the share, so the local deletion stands although the call throws. The
    // same goes for the stale mark below.
    EXPECT_FALSE(store->fetch<PrivateFolderRecord>("pf"));
    EXPECT_EQ(store->revision(EntityType::list, "l1"), -1) << "the changes were marked stale";
    EXPECT_FALSE(engine->networkBusy());
}

} // namespace
} // namespace tf::testing

/*
 * Tests how queued setting changes reach the server, as one PUT /settings or alone where the batch
 * cannot be used, and how the answer changes rows, bases and the queue. A test seeds rows, changes
 * settings through the engine, scripts or holds the fake server's answer, runs the push and then
 * compares the requests and the store. Log lines and refusals are collected by handlers that must
 * be attached again whenever the engine is started over. The last test needs no server: it calls
 * the merge directly on a store of its own.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/ServerObjectFixture.h"
#include "testing/sync/SettingFixture.h"
#include "core/sync/SyncEngineMerge.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;
using testing::keyedSetting;
using testing::makeList;
using testing::makeTask;
using testing::wire;

// What the server stores for a setting.
JSONValue serverCopy(const QString& id, const QString& key, const QString& value, std::int64_t revision)
{
    return wire(keyedSetting(id, key, value, revision));
}

class SyncEngineSettingsPushTest : public testing::ServerObjectFixture {
protected:
    QStringList lines;
    std::vector<Refusal> refusals;

    void SetUp() override { watch(); }

    // startOver leaves an engine without these handlers, so reset has to call this again. Without
    // that, refusals would stay empty from the second round of a loop on.
    void watch()
    {
        engine->addLogger([this](const QString& line) { lines << line; });
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
    }

    // The lists are cleared last, so whatever was logged or sent while starting over does not
    // count towards the next round.
    void reset()
    {
        startOver();
        watch();
        server->requests.clear();
        lines.clear();
        refusals.clear();
    }

    // A setting the server has confirmed, changed here to `value`.
    void changed(const QString& id, const QString& key, const QString& from, const QString& value,
                 std::int64_t revision = 5)
    {
        // The row is put in without a queue entry, as if it had come from the server; setSetting
        // then saves it as the base and queues an update. The two values must differ, because
        // setting an equal value with nothing queued changes nothing.
        put(keyedSetting(id, key, from, revision));
        engine->settings().setSetting(key, value);
    }

    // The engine makes the id of a setting it creates, so tests look it up by key. A row with that
    // key must exist.
    QString idOf(const QString& key) { return testing::settingOfKey(*store, key)->id; }

    SettingRecord row(const QString& id) { return *store->fetch<SettingRecord>(id); }

    // Method and path of each request in the order sent, such as "PUT /settings".
    QStringList sent() const
    {
        QStringList out;
        for (const FakeTransport::Request& request : server->requests)
            out << request.method + QLatin1Char(' ') + request.path;
        return out;
    }

    QStringList batchKeys(std::size_t request) const
    {
        QStringList keys;
        for (const JSONValue& item : *server->requests.at(request).body.find(QStringLiteral("settings"))->arrayValue())
            keys << item.find(QStringLiteral("key"))->stringValue().value_or(QString());
        return keys;
    }

    std::optional<Pending> queued(const QString& id) { return store->pending(EntityType::setting, id); }

    // Counts queued changes of any kind, so a waiting task is included.
    std::int64_t queueSize() { return rows("pending"); }
};

// The queue holds theme, task t1, font, s-gone, sounds and the delete of s-badge, in that order.
// The first setting reached takes font and sounds along in its batch, so these two overtake the
// task. The delete is left out of the batch and keeps its own place and request.
TEST_F(SyncEngineSettingsPushTest, OneRequestCarriesTheQueuedSettingsInQueueOrderAndNothingElse)
{
    put(makeList(QStringLiteral("l1")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
    seedPending(EntityType::task, QStringLiteral("t1"), PendingKind::update);
    engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
    const QString font = idOf(QStringLiteral("font"));
    // Queued, but its row went meanwhile: dropped, never sent.
    seedPending(EntityType::setting, QStringLiteral("s-gone"), PendingKind::update);
    seedBase(EntityType::setting, QStringLiteral("s-gone"), {{QStringLiteral("revision"), JSONValue(2)}});
    // Revision 7 differs from the 5 of theme, so a batch that mixed up the two revisions would
    // show in the body.
    changed(QStringLiteral("s-sounds"), QStringLiteral("sounds"), QStringLiteral("true"), QStringLiteral("false"), 7);
    seedPending(EntityType::setting, QStringLiteral("s-badge"), PendingKind::delete_);
    seedBase(EntityType::setting, QStringLiteral("s-badge"), {{QStringLiteral("revision"), JSONValue(3)}});
    server->answer(QStringLiteral("PUT"), QStringLiteral("/settings"),
                   JSONValue::object({{"changes", JSONValue::array({
                                           serverCopy(QStringLiteral("s-theme"), "theme", "Ayu", 6),
                                           serverCopy(font, "font", "mono", 1),
                                           serverCopy(QStringLiteral("s-sounds"), "sounds", "false", 8),
                                       })}}));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"));
    server->answer(QStringLiteral("DELETE"), QStringLiteral("/settings/s-badge"));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), (QStringList{QStringLiteral("PUT /settings"), QStringLiteral("PUT /tasks/t1"),
                                   QStringLiteral("DELETE /settings/s-badge")}));
    // The updates send the revisions of their bases, 5 and 7. The create of font has no revision
    // to send, so the field is absent rather than 0.
    EXPECT_EQ(server->requests[0].body,
              JSONValue::object({{"settings", JSONValue::array({
                                      JSONValue::object({{"id", "s-theme"}, {"key", "theme"}, {"value", "Ayu"}, {"revision", 5}}),
                                      JSONValue::object({{"id", font}, {"key", "font"}, {"value", "mono"}}),
                                      JSONValue::object({{"id", "s-sounds"}, {"key", "sounds"}, {"value", "false"}, {"revision", 7}}),
                                  })}}));
    EXPECT_TRUE(lines.contains(QStringLiteral("push settings theme,font,sounds")));
    EXPECT_EQ(row(QStringLiteral("s-theme")).revision, 6);
    EXPECT_EQ(row(font).revision, 1);
    EXPECT_EQ(row(QStringLiteral("s-sounds")).revision, 8);
    // The to-do's PUT was answered with nothing to apply, so it waits.
    EXPECT_EQ(queueSize(), 1);
    // This covers more than the sent updates: the bases seeded for the dropped s-gone and the
    // deleted s-badge must be gone as well.
    EXPECT_EQ(rows("bases", "entity_type", QStringLiteral("setting")), 0);
    EXPECT_EQ(rows("sent_creates"), 0);
}

// A revision of -1 marks a row the server has not confirmed. One such item is enough to hold back
// the whole batch: that change is pushed alone and the call returns, so font is not sent although
// the batch already held it.
TEST_F(SyncEngineSettingsPushTest, AnUpdateNeverConfirmedGoesAloneAfterItsCheck)
{
    changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"), -1);
    engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
    server->answer(QStringLiteral("GET"), QStringLiteral("/settings"), JSONValue::object({{"objects", JSONValue::array({})}}));

    // The call goes to pushSettings and not pushPending, so that nothing moves on to font
    // afterwards and its waiting create can be checked.
    blockOn(engine->pushSettings(*queued(QStringLiteral("s-theme"))));

    EXPECT_EQ(sent(), QStringList{QStringLiteral("GET /settings")});
    EXPECT_EQ(server->requests[0].body, JSONValue::object({{"ids", JSONValue::array({"s-theme"})}}));
    // Not on the server: put back; the create waits for the next call.
    EXPECT_EQ(row(QStringLiteral("s-theme")).value, QStringLiteral("Classic"));
    EXPECT_FALSE(queued(QStringLiteral("s-theme")));
    EXPECT_EQ(queued(idOf(QStringLiteral("font")))->kind, PendingKind::create);
}

// Each conflict merges the server's current copy into the store, and the batch is then read afresh
// and sent again. Only the limit of 20 sends ends this, since no send ever succeeds.
TEST_F(SyncEngineSettingsPushTest, AConflictOnEverySendEndsAfterTwentyWithTheLastMergeStored)
{
    changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
    // With 25 answers for 20 sends, the stop cannot come from running out of answers. Each copy
    // has its own revision, from 10 up, which shows which merge came last.
    for (int i = 0; i < 25; ++i)
        server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/settings"), 409,
                             JSONValue::object({{"error", "conflict"},
                                                {"current", serverCopy(QStringLiteral("s-theme"), "theme", "Purple", 10 + i)}}));

    blockOn(engine->pushPending());

    ASSERT_EQ(server->requests.size(), 20u);
    const JSONValue& second = server->requests[1].body;
    // The first conflict's copy became the base, so the resend carries its revision 10 instead of
    // 5. The value is still Ayu because it differed from the earlier base, Classic.
    EXPECT_EQ(second.find(QStringLiteral("settings"))->arrayValue()->front(),
              JSONValue::object({{"id", "s-theme"}, {"key", "theme"}, {"value", "Ayu"}, {"revision", 10}}));
    EXPECT_EQ(lines.count(QStringLiteral("conflict settings: merging")), 20);
    // The user's value outlives the conflicts; the revision is the server's last.
    EXPECT_EQ(row(QStringLiteral("s-theme")).value, QStringLiteral("Ayu"));
    // The twentieth answer is the one with i = 19, and 10 + 19 gives 29.
    EXPECT_EQ(row(QStringLiteral("s-theme")).revision, 29);
    // The base now holds the server's Purple while the row holds Ayu, so the change still counts
    // as local in a later merge.
    EXPECT_EQ(store->base(EntityType::setting, QStringLiteral("s-theme"))->at(QStringLiteral("value")),
              JSONValue("Purple"));
    EXPECT_TRUE(queued(QStringLiteral("s-theme")));
}

// A conflict can be merged only with an object that has a text id. Without one the call ends at
// once with nothing written, since a resend would carry the same revision again.
TEST_F(SyncEngineSettingsPushTest, AConflictWithoutAUsableCurrentLeavesTheChangeForALaterRound)
{
    // The bodies fail at successive steps: no current is found, then it is not an object, then its
    // id is a number.
    const std::vector<std::pair<const char*, JSONValue>> bodies = {
        {"no body", JSONValue()},
        {"current not an object", JSONValue::object({{"current", "theme"}})},
        {"current without a text id", JSONValue::object({{"current", JSONValue::object({{"id", 7}})}})},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        reset();
        changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
        server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/settings"), 409, body);

        blockOn(engine->pushPending());

        EXPECT_EQ(server->requests.size(), 1u);
        // Generation 1 is the one given by the single change above, so the failed send did not
        // queue it anew.
        EXPECT_EQ(queued(QStringLiteral("s-theme"))->generation, 1);
        EXPECT_EQ(row(QStringLiteral("s-theme")), keyedSetting(QStringLiteral("s-theme"), QStringLiteral("theme"),
                                                              QStringLiteral("Ayu"), 5));
    }
}

// A 404 to the batch switches the engine to single requests. The items of the failed batch follow
// within the same call, the update as a PUT to its own path and the create as a POST, so no change
// waits for another round.
TEST_F(SyncEngineSettingsPushTest, AServerWithoutTheBatchGetsEverySettingAloneForTheEnginesLife)
{
    changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
    engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
    const QString font = idOf(QStringLiteral("font"));
    server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/settings"), 404, JSONValue::object({{"error", "no_route"}}));
    // A single request is answered with one "object", where the batch gets a "changes" array.
    server->answer(QStringLiteral("PUT"), QStringLiteral("/settings/s-theme"),
                   JSONValue::object({{"object", serverCopy(QStringLiteral("s-theme"), "theme", "Ayu", 6)}}));
    server->answer(QStringLiteral("POST"), QStringLiteral("/settings"),
                   JSONValue::object({{"object", serverCopy(font, "font", "mono", 1)}}));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), (QStringList{QStringLiteral("PUT /settings"), QStringLiteral("PUT /settings/s-theme"),
                                   QStringLiteral("POST /settings")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("settings one by one: the server answered HTTP 404: {\"error\":\"no_route\"}")));
    EXPECT_TRUE(engine->settingsOneByOne());
    EXPECT_EQ(queueSize(), 0);

    // A later round, even with a server that would take the batch again.
    server->requests.clear();
    engine->settings().setSetting(QStringLiteral("theme"), QStringLiteral("Purple"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/settings/s-theme"),
                   JSONValue::object({{"object", serverCopy(QStringLiteral("s-theme"), "theme", "Purple", 7)}}));
    blockOn(engine->pushPending());
    // The batch route is not even tried: the engine remembers the 404 from the first round.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("PUT /settings/s-theme")});
}

// The server refuses the batch as a whole, so its four changes are undone one by one and reported
// together. The refusal maps key to value, which leaves three entries because both theme rows
// share a key. Its message names the theme, although font was queued first.
TEST_F(SyncEngineSettingsPushTest, ARefusedBatchIsUndoneAndToldOnceNamingOneSetting)
{
    changed(QStringLiteral("s-font"), QStringLiteral("font"), QStringLiteral("theme"), QStringLiteral("mono"));
    changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
    engine->settings().setSetting(QStringLiteral("sounds"), QStringLiteral("false"));
    // A second row of one key, which only a broken store holds: the later one is named.
    put(keyedSetting(QStringLiteral("s-theme2"), QStringLiteral("theme"), QStringLiteral("Dusk"), 3));
    // No base is seeded for this row, so its update sends the row's own revision, 3.
    seedPending(EntityType::setting, QStringLiteral("s-theme2"), PendingKind::update);
    const JSONValue body = JSONValue::object({{"error", "invalid"}, {"fields", JSONValue::object({{"value", JSONValue::array({"is not allowed"})}})}});
    server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/settings"), 422, body);

    blockOn(engine->pushPending());

    EXPECT_EQ(server->requests.size(), 1u);
    ASSERT_EQ(refusals.size(), 1u);
    // The values are those that were sent, taken from the batch and not from the rows, which are
    // already undone when the handler runs.
    EXPECT_EQ(refusals[0], Refusal(EntityType::setting,
                                   {{QStringLiteral("font"), QStringLiteral("mono")},
                                    {QStringLiteral("theme"), QStringLiteral("Dusk")},
                                    {QStringLiteral("sounds"), QStringLiteral("false")}},
                                   QStringLiteral("is not allowed"), 422));
    EXPECT_EQ(refusals[0].message(), QStringLiteral("The server doesn't know the theme \u201CDusk\u201D, so it wasn't "
                                                    "saved. The server may need updating."));
    EXPECT_TRUE(lines.contains(QStringLiteral("refused settings: HTTP 422: ") + body.description()));
    EXPECT_EQ(row(QStringLiteral("s-font")).value, QStringLiteral("theme"));
    // The value went back to the base, but the revision is -1 and not the former 5, so the row
    // counts as unconfirmed.
    EXPECT_EQ(row(QStringLiteral("s-font")).revision, -1);
    EXPECT_EQ(row(QStringLiteral("s-theme")).value, QStringLiteral("Classic"));
    // A refused create has no earlier value to return to, so its row is removed.
    EXPECT_EQ(rows("settings", "key", QStringLiteral("sounds")), 0);
    EXPECT_EQ(queueSize(), 0);
    EXPECT_EQ(rows("sent_creates"), 0);
}

// An answer settles only the change that was sent. The values Purple and serif are set while Ayu
// and mono are on their way, so neither a refusal nor an acceptance of the older values may
// overwrite them or take the newer changes off the queue.
TEST_F(SyncEngineSettingsPushTest, SettingsChangedWhileTheBatchWasOutKeepTheirNewerValues)
{
    struct Case {
        const char* name;
        std::function<void(FakeTransport::Held&)> answer;
    };
    const std::vector<Case> cases = {
        {"refused", [](FakeTransport::Held& held) { held.failStatus(422, JSONValue::object({{"message", "No"}})); }},
        {"accepted",
         [this](FakeTransport::Held& held) {
             // The id is looked up when the answer is given, because each round creates its own
             // font setting.
             held.resolve(JSONValue::object({{"changes", JSONValue::array({
                                                  serverCopy(QStringLiteral("s-theme"), "theme", "Ayu", 6),
                                                  serverCopy(idOf(QStringLiteral("font")), "font", "mono", 1),
                                              })}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
        engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
        const QString font = idOf(QStringLiteral("font"));
        server->hold(QStringLiteral("PUT"), QStringLiteral("/settings"));
        auto pass = TaskProbe<void>::start(engine->pushSettings(*queued(QStringLiteral("s-theme"))));
        // The pass is waiting on the held request at this point. This second change raises the
        // generation of theme to 2, while the batch still holds generation 1.
        engine->settings().setSettings({{QStringLiteral("theme"), QStringLiteral("Purple")}, {QStringLiteral("font"), QStringLiteral("serif")}});
        // Takes the newest held request, so the index is right even if earlier rounds left some in
        // the list.
        c.answer(server->held(server->heldCount() - 1));

        ASSERT_TRUE(pass->done());
        // An error inside the pass would otherwise stay in the probe and be missed by the checks
        // below.
        pass->rethrow();
        EXPECT_EQ(row(QStringLiteral("s-theme")).value, QStringLiteral("Purple"));
        EXPECT_EQ(row(font).value, QStringLiteral("serif"));
        EXPECT_EQ(queued(QStringLiteral("s-theme"))->generation, 2);
        EXPECT_TRUE(queued(font));
        // The body recorded for the create is dropped in both cases, refused or accepted.
        EXPECT_EQ(rows("sent_creates"), 0);
    }
    // Once the server has the create, the newer value follows as an update.
    EXPECT_EQ(queued(idOf(QStringLiteral("font")))->kind, PendingKind::update);
    // This reads the store left by the last round, the accepted one, whose answer gave font
    // revision 1.
    EXPECT_EQ(row(idOf(QStringLiteral("font"))).revision, 1);
}

// The body of a create is recorded at its first send and used again until the create is settled.
// The first send may have reached the server although no good answer came back, so a resend must
// be the same request and not a second create with another value.
TEST_F(SyncEngineSettingsPushTest, ACreateResentCarriesItsFirstBody)
{
    engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
    const QString font = idOf(QStringLiteral("font"));
    server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/settings"), 503);
    // A 503 is not a refusal, so the error leaves the push and the create stays queued with its
    // recorded body.
    EXPECT_THROW(blockOn(engine->pushPending()), ApiError);
    engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("serif"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/settings"),
                   JSONValue::object({{"changes", JSONValue::array({serverCopy(font, "font", "mono", 1)})}}));

    blockOn(engine->pushPending());

    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].body, server->requests[0].body);
    EXPECT_EQ(row(font).value, QStringLiteral("serif"));
    // The reply confirms mono, but the row has serif by now. The difference remains queued, as an
    // update against the new base.
    EXPECT_EQ(queued(font)->kind, PendingKind::update);
    EXPECT_EQ(store->base(EntityType::setting, font)->at(QStringLiteral("value")), JSONValue("mono"));
}

// The items of a reply are applied one after another, not in one write for the batch. The failure
// at font therefore does not take back theme, which was settled before it.
TEST_F(SyncEngineSettingsPushTest, AReplyThatCannotBeWrittenStopsAtTheItemItFailsOn)
{
    changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
    engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
    const QString font = idOf(QStringLiteral("font"));
    JSONValue::Object broken = *serverCopy(font, "font", "mono", 1).objectValue();
    // A setting's value is text, so the number 5 makes this copy impossible to store.
    broken[QStringLiteral("value")] = JSONValue(5);
    server->answer(QStringLiteral("PUT"), QStringLiteral("/settings"),
                   JSONValue::object({{"changes", JSONValue::array({serverCopy(QStringLiteral("s-theme"), "theme", "Ayu", 6),
                                                                    JSONValue(broken)})}}));

    EXPECT_ANY_THROW(blockOn(engine->pushPending()));

    EXPECT_FALSE(queued(QStringLiteral("s-theme")));
    EXPECT_EQ(row(QStringLiteral("s-theme")).revision, 6);
    // Nothing of the failed write stays: the create waits as it was.
    EXPECT_EQ(queued(font)->kind, PendingKind::create);
    EXPECT_EQ(row(font), keyedSetting(font, QStringLiteral("font"), QStringLiteral("mono"), 0));
    // The server accepted the batch, so a failure to store its answer is not told to the user as a
    // refusal.
    EXPECT_TRUE(refusals.empty());
}

// None of these failures is a verdict on the change, so it must be neither undone nor reported.
// The error reaches the caller, and rows and queue stay ready for a later round.
TEST_F(SyncEngineSettingsPushTest, BusyAndUnreachableServersChangeNothing)
{
    const std::vector<std::pair<const char*, std::exception_ptr>> failures = {
        {"429", std::make_exception_ptr(ApiError(429, JSONValue()))},
        {"500", std::make_exception_ptr(ApiError(500, JSONValue()))},
        {"unreachable", std::make_exception_ptr(FakeTransport::UnscriptedRequest(QStringLiteral("no route to host")))},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        reset();
        changed(QStringLiteral("s-theme"), QStringLiteral("theme"), QStringLiteral("Classic"), QStringLiteral("Ayu"));
        engine->settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));
        const QString font = idOf(QStringLiteral("font"));
        server->fail(QStringLiteral("PUT"), QStringLiteral("/settings"), failure);

        EXPECT_ANY_THROW(blockOn(engine->pushPending()));

        EXPECT_EQ(row(QStringLiteral("s-theme")).value, QStringLiteral("Ayu"));
        EXPECT_EQ(queued(QStringLiteral("s-theme"))->generation, 1);
        EXPECT_EQ(queued(font)->kind, PendingKind::create);
        EXPECT_TRUE(refusals.empty());
    }
}

// Pushing one setting directly skips the batch, but the refusal must still carry its key and value
// for the message. An update goes to the path with its id and a create to the bare one, so the
// scripted answer depends on the case.
TEST_F(SyncEngineSettingsPushTest, ASettingPushedAloneIsNamedByTheRefusal)
{
    struct Case {
        const char* name;
        bool create;
    };
    for (const Case c : {Case{"update", false}, Case{"create", true}}) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.create)
            engine->settings().setSetting(QStringLiteral("new_todo_position"), QStringLiteral("bottom"));
        else
            changed(QStringLiteral("s1"), QStringLiteral("new_todo_position"), QStringLiteral("top"), QStringLiteral("bottom"));
        const QString id = idOf(QStringLiteral("new_todo_position"));
        server->answerStatus(c.create ? QStringLiteral("POST") : QStringLiteral("PUT"),
                             c.create ? QStringLiteral("/settings") : QStringLiteral("/settings/s1"), 403);

        blockOn(engine->push<SettingRecord>(*queued(id)));

        ASSERT_EQ(refusals.size(), 1u);
        // The stored value is "bottom"; the message shows it with a capital letter.
        EXPECT_EQ(refusals[0].message(), QStringLiteral("The server didn't save the new todo position \u201CBottom\u201D."));
        EXPECT_FALSE(queued(id));
    }
}

// The merge compares the row with the base to decide whose value stays. If Ayu equals the base,
// nothing was changed here and the server's Purple is taken. If the base says Classic or is
// missing, Ayu counts as a local change and stays. The revision becomes the server's 9 either way.
TEST(SyncEngineSettingsMerge, OnlyAValueChangedHereOutlivesTheServersCopy)
{
    struct Case {
        const char* name;
        std::optional<JSONValue::Object> base;
        JSONValue theirs;
        SettingRecord expected;
    };
    const SettingRecord mine = keyedSetting(QStringLiteral("s1"), QStringLiteral("theme"), QStringLiteral("Ayu"), 5);
    const JSONValue server = serverCopy(QStringLiteral("s1"), "theme", "Purple", 9);
    const SettingRecord taken = keyedSetting(QStringLiteral("s1"), QStringLiteral("theme"), QStringLiteral("Purple"), 9);
    const SettingRecord kept = keyedSetting(QStringLiteral("s1"), QStringLiteral("theme"), QStringLiteral("Ayu"), 9);
    const std::vector<Case> cases = {
        {"unchanged since the base", mine.json(), server, taken},
        {"changed since the base", keyedSetting("s1", "theme", "Classic", 5).json(), server, kept},
        {"no base", std::nullopt, server, kept},
        {"not an object", std::nullopt, JSONValue("Purple"), mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(std::nullopt);
        store.write([&](sql::Handle& h) {
            RowCoding::insert(h, mine);
            SyncEngine::mergeReply<SettingRecord>(QStringLiteral("s1"), c.base, c.theirs, h);
            // A setting gone here takes nothing.
            SyncEngine::mergeReply<SettingRecord>(QStringLiteral("s2"), c.base, c.theirs, h);
        });
        EXPECT_EQ(*store.fetch<SettingRecord>(QStringLiteral("s1")), c.expected);
        EXPECT_FALSE(store.fetch<SettingRecord>(QStringLiteral("s2")));
        const std::optional<JSONValue::Object> base = store.base(EntityType::setting, QStringLiteral("s1"));
        // After a merge the server's copy is the new base, even where the local value was kept. A
        // reply that is not an object leaves no base, which is compared here as an empty
        // JSONValue.
        EXPECT_EQ(base ? JSONValue(*base) : JSONValue(), c.theirs.isObject() ? c.theirs : JSONValue());
    }
}

} // namespace
} // namespace tf

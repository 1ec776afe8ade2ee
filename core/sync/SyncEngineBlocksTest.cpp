// Blocking, unblocking and reporting people: the checks before the request,
// the bodies sent, the replies stored, and what stays when a call fails.

#include "core/model/values/UUIDv7.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "platform/sql/SqlError.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

const QString kAnn = QStringLiteral("u-ann");

// The fixed revision 3 matters to the unblock test, which expects exactly that number in the
// DELETE body. The owner is kMe and the last field stays empty, so two calls with the same
// arguments give records that compare equal.
BlockRecord makeBlock(const QString& id, const QString& blockedUserID, std::optional<QString> name = std::nullopt)
{
    return BlockRecord(id, 3, kMe, blockedUserID, std::move(name), std::nullopt);
}

// Scripted replies carry a record in the form its own toJSON writes, so a reply that is decoded
// and stored can be compared with the record it was made from.
JSONValue wire(const BlockRecord& block)
{
    return block.toJSON();
}

class SyncEngineBlocksTest : public SyncEngineFixture {
protected:
    // `count` blocks of other people, made in one write.
    void seedBlocks(int count)
    {
        // The ids run from b-other-0 and u-0 upwards, so no seeded row collides with kAnn or with
        // the "b-ann" row that a case may add.
        store->write([&](sql::Handle& h) {
            for (int i = 0; i < count; ++i)
                RowCoding::insert(h, makeBlock(QStringLiteral("b-other-%1").arg(i), QStringLiteral("u-%1").arg(i)));
        });
    }

    std::vector<BlockRecord> stored() { return store->fetchAll<BlockRecord>(); }

    // The engine's own time, to the millisecond, held in an id it made.
    void expectFreshID(const JSONValue& id)
    {
        // A fatal assertion ends this helper alone, not the test that called it. It keeps the
        // lines below from reading an empty optional.
        ASSERT_TRUE(id.stringValue());
        EXPECT_FALSE(QUuid::fromString(*id.stringValue()).isNull()) << id.serialize().toStdString();
        // The comparison is exact, so the clock must not move between the engine's call and this
        // check.
        EXPECT_EQ(UUIDv7::dateOf(*id.stringValue()), clock.now());
    }
};

// Runs the task to its end and gives back the EngineError it threw, or nullopt when it succeeded.
// The task's own result is dropped. An exception of another type is not caught here, so it fails
// the test instead of passing for "no error".
template <class T>
std::optional<SyncEngine::EngineError> engineErrorOf(QCoro::Task<T> task)
{
    try {
        blockOn(std::move(task));
    } catch (const SyncEngine::EngineError& error) {
        return error;
    }
    return std::nullopt;
}

// The table fixes the order of the checks by letting two apply at once. Being offline wins over
// blocking oneself, over an existing block and over the limit. An existing block wins over the
// limit and is handed back instead of an error.
TEST_F(SyncEngineBlocksTest, ChecksRunInOrderBeforeAnythingIsSent)
{
    using E = SyncEngine::EngineError;
    const E tooMany = E::invalid(QStringLiteral("You've blocked too many people (at most 1,000)."));
    const E self = E::invalid(QStringLiteral("You can't block yourself."));
    struct Case {
        const char* name;
        bool offline;
        bool annBlocked;
        // Ann's own row is not counted here: 999 others with annBlocked set make exactly 1,000
        // rows.
        int others;
        QString who;
        // Empty means that the call succeeds and returns the row already held.
        std::optional<E> error;
    };
    const Case cases[] = {
        {"oneself", false, false, 0, kMe, self},
        {"oneself offline", true, false, 0, kMe, E::offline()},
        {"already blocked", false, true, 0, kAnn, std::nullopt},
        {"already blocked at the limit", false, true, 999, kAnn, std::nullopt},
        {"already blocked offline", true, true, 0, kAnn, E::offline()},
        {"someone new at the limit", false, false, 1000, kAnn, tooMany},
        {"someone new at the limit offline", true, false, 1000, kAnn, E::offline()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left by the case before would add to the count that the limit is checked against.
        clearTables(*store, {"blocks"});
        seedBlocks(c.others);
        const BlockRecord held = makeBlock(QStringLiteral("b-ann"), kAnn, QStringLiteral("Ann"));
        if (c.annBlocked)
            put(held);
        // Set in both directions on every pass, so that an offline case does not leave the next
        // one offline.
        engine->setOffline(c.offline);

        if (c.error) {
            EXPECT_EQ(engineErrorOf(engine->block(c.who)), c.error);
        } else {
            // The result equals the stored row, name and revision included, which only a lookup in
            // the table can give, since the call passes nothing but the user id.
            EXPECT_EQ(blockOn(engine->block(c.who)), held);
        }
        // This holds for the successful cases too: a person already blocked costs no request, and
        // the table keeps its size.
        EXPECT_TRUE(server->requests.empty());
        EXPECT_EQ(stored().size(), static_cast<std::size_t>(c.others + (c.annBlocked ? 1 : 0)));
        EXPECT_FALSE(engine->networkBusy());
    }
}

// With 999 rows stored, this block becomes the 1,000th and still goes through. Together with the
// case of 1,000 others above, it pins the limit to the exact number.
TEST_F(SyncEngineBlocksTest, OneBelowTheLimitTheServersBlockIsStoredAsSent)
{
    seedBlocks(999);
    // The id, revision, name and address differ from anything the request holds, so the equality
    // checks below can pass only if the server's record is what gets returned and stored.
    const BlockRecord fromServer("b-server", 7, kMe, kAnn, QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
    server->answer("POST", "/blocks", JSONValue::object({{"object", wire(fromServer)}}));

    EXPECT_EQ(blockOn(engine->block(kAnn)), fromServer);

    ASSERT_EQ(server->requests.size(), 1u);
    const JSONValue& body = server->requests[0].body;
    expectFreshID(*body["id"]);
    // The id is made by the engine and can't be known beforehand, so it is checked on its own and
    // then copied into the expected body. Comparing whole objects also rules out a third member.
    EXPECT_EQ(body, JSONValue::object({{"id", *body["id"]}, {"blocked_user_id", kAnn}}));
    // The row is found under the server's id, not under the one the request proposed.
    EXPECT_EQ(store->fetch<BlockRecord>("b-server"), fromServer);
    EXPECT_TRUE(store->isBlocked(kAnn));
    // Blocking goes straight to the server and leaves nothing in the queue of pending changes.
    EXPECT_EQ(rows("pending"), 0);
}

// Four ways for a block to fail after the checks have passed. Each case scripts one reply and
// inspects the exception the task ended with; the table must be empty and the engine idle after
// every one.
TEST_F(SyncEngineBlocksTest, AReplyWithoutAReadableBlockOrAFailedRequestStoresNothing)
{
    // A valid block with a single member taken out, so that the missing revision is the only
    // reason for the decoder to refuse it.
    JSONValue::Object noRevision = *wire(makeBlock("b1", kAnn)).objectValue();
    noRevision.erase("revision");
    struct Case {
        const char* name;
        std::function<void()> script;
        std::function<void(const std::exception_ptr&)> check;
    };
    // Builds a check for one message. The returned lambda keeps only the pointer, so the text must
    // outlive it; a string literal does.
    const auto expectInvalid = [](const char* text) {
        return [text](const std::exception_ptr& error) {
            // Only the expected type is caught. Any other exception leaves the check and fails the
            // test.
            try {
                std::rethrow_exception(error);
            } catch (const SyncEngine::EngineError& e) {
                EXPECT_EQ(e, SyncEngine::EngineError::invalid(text));
            }
        };
    };
    const auto expectUnreadable = [](const std::exception_ptr& error) {
        EXPECT_THROW(std::rethrow_exception(error), RecordDecodeError);
    };
    // A missing "object" and a null one end differently: the first gives the engine's own message,
    // while the second is handed to the decoder, which throws RecordDecodeError.
    const Case cases[] = {
        {"no object", [&] { server->answer("POST", "/blocks", JSONValue::object({{"changes", JSONValue::Array{}}})); },
         expectInvalid("The server didn't send the block back.")},
        {"a null object", [&] { server->answer("POST", "/blocks", JSONValue::object({{"object", JSONValue()}})); },
         expectUnreadable},
        {"an object without a revision",
         [&] { server->answer("POST", "/blocks", JSONValue::object({{"object", JSONValue(noRevision)}})); },
         expectUnreadable},
        {"a refusal", [&] { server->answerStatus("POST", "/blocks", 422, JSONValue::object({{"error", "full"}})); },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const ApiError& e) {
                 EXPECT_EQ(e.status(), 422);
                 EXPECT_EQ(e.code(), QStringLiteral("full"));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        // The probe keeps the exception instead of throwing it, so one loop can serve checks for
        // three different exception types.
        auto probe = TaskProbe<BlockRecord>::start(engine->block(kAnn));
        ASSERT_TRUE(probe->failed());
        c.check(probe->error());
        EXPECT_TRUE(stored().empty());
        EXPECT_FALSE(engine->networkBusy());
    }
}

// The server accepts both calls, but the local insert fails. The database error must reach the
// caller as it is, for a block as well as for a report that brings a block along.
TEST_F(SyncEngineBlocksTest, AFailedSaveAfterTheServersAnswerIsThrownAndLeavesTheTableAsItWas)
{
    put(makeBlock("b-old", "u-cal", QStringLiteral("Cal")));
    // Read before the inserts are made to fail, and compared as whole records later, so a changed
    // row would show as well as an added one.
    const std::vector<BlockRecord> before = stored();
    // The block table refuses every new row, as a full disk would.
    testing::failInserts(*store, QStringLiteral("blocks"), QStringLiteral("disk full"));
    const JSONValue made = wire(makeBlock("b-new", kAnn));
    server->answer("POST", "/blocks", JSONValue::object({{"object", made}}));
    server->answer("POST", "/reports", JSONValue::object({{"sent", true}, {"block", made}}));

    EXPECT_THROW(blockOn(engine->block(kAnn)), sql::SqlError);
    EXPECT_THROW(blockOn(engine->report(ReportTarget::person(kAnn), {}, true)), sql::SqlError);

    // Both requests went out, which shows that the failure came from saving the answers and not
    // from a check made earlier.
    EXPECT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(engine->networkBusy());
}

// Two calls compete for the engine's single network turn. The first is held at the server, so the
// second must neither finish nor send anything until the first has its answer.
TEST_F(SyncEngineBlocksTest, TheTurnIsHeldForTheRequestAloneAndOthersWaitForIt)
{
    server->hold("POST", "/blocks");
    auto blocking = TaskProbe<BlockRecord>::start(engine->block(kAnn));
    ASSERT_EQ(server->heldCount(), 1u);
    EXPECT_TRUE(engine->networkBusy());

    // The reply is scripted before the report starts. Its waiting can therefore only come from the
    // turn, not from a lack of an answer.
    server->answer("POST", "/reports", JSONValue::object({{"sent", true}}));
    auto reporting = TaskProbe<ReportResult>::start(engine->report(ReportTarget::person(kAnn), {}, false));
    EXPECT_FALSE(reporting->done());
    // The one request is the held block; the report has not reached the server.
    EXPECT_EQ(server->requests.size(), 1u);

    // Resolving the held request finishes the block, which frees the turn and lets the report run
    // to its end within this same call. Nothing is awaited between here and the checks.
    server->held(0).resolve(JSONValue::object({{"object", wire(makeBlock("b1", kAnn))}}));
    ASSERT_TRUE(blocking->done());
    EXPECT_EQ(blocking->value(), makeBlock("b1", kAnn));
    ASSERT_TRUE(reporting->done());
    EXPECT_TRUE(reporting->value().sent);
    EXPECT_FALSE(engine->networkBusy());
}

// A 404 counts as success, because the block is gone on the server either way. For 403, 500 and
// offline the call fails and the row stays.
TEST_F(SyncEngineBlocksTest, UnblockingDeletesTheRowOnSuccessOrWhenTheServerHasNoSuchBlock)
{
    struct Case {
        const char* name;
        QString id;
        bool offline;
        // Empty with offline false means a plain success; empty with offline true means that no
        // reply is scripted, since no request is expected.
        std::optional<int> status;
        bool rowStays;
        // The path expected on the wire, or null when nothing may be sent.
        const char* path;
    };
    // The last case has an id with a slash and a question mark. They must arrive as %2F and %3F,
    // otherwise the id would split into two path segments and a query.
    const Case cases[] = {
        {"success", "b1", false, std::nullopt, false, "/blocks/b1"},
        {"gone on the server", "b1", false, 404, false, "/blocks/b1"},
        {"refused", "b1", false, 403, true, "/blocks/b1"},
        {"server trouble", "b1", false, 500, true, "/blocks/b1"},
        {"offline", "b1", true, std::nullopt, true, nullptr},
        {"an id that is not one segment", "b/1?x", false, std::nullopt, false, "/blocks/b%2F1%3Fx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requests.clear();
        const BlockRecord block = makeBlock(c.id, kAnn);
        put(block);
        engine->setOffline(c.offline);
        if (c.status)
            server->answerStatus("DELETE", "", *c.status, JSONValue::object({{"error", "nope"}}));
        else if (!c.offline)
            server->answer("DELETE", "");

        auto probe = TaskProbe<void>::start(engine->unblock(block));
        ASSERT_TRUE(probe->done());
        // One flag covers both outcomes: the row stays exactly when the call fails.
        EXPECT_EQ(probe->failed(), c.rowStays);
        EXPECT_EQ(store->fetch<BlockRecord>(c.id).has_value(), c.rowStays);
        if (c.path) {
            ASSERT_EQ(server->requests.size(), 1u);
            EXPECT_EQ(server->requests[0].method, "DELETE");
            EXPECT_EQ(server->requests[0].path, c.path);
            // The revision is the one from the record passed in, which makeBlock sets to 3.
            EXPECT_EQ(server->requests[0].body, JSONValue::object({{"revision", 3}}));
        } else {
            EXPECT_TRUE(server->requests.empty());
            // The offline case is the only one without a path, and its error is the engine's own,
            // not one from the server.
            EXPECT_THROW(probe->rethrow(), SyncEngine::EngineError);
        }
        EXPECT_FALSE(engine->networkBusy());
        // The refused cases leave their row behind, and the following case puts a row of its own
        // with the same id.
        clearTables(*store, {"blocks"});
    }
    // A scripted reply left over would mean that a case sent fewer requests than it was given
    // answers for.
    EXPECT_EQ(server->unusedSteps(), 0u);
}

// No row is put beforehand. The server's success decides the outcome, and deleting a row that
// isn't there must not turn it into an error.
TEST_F(SyncEngineBlocksTest, UnblockingARowThatIsNotStoredStillSucceeds)
{
    server->answer("DELETE", "/blocks/b9");
    blockOn(engine->unblock(makeBlock("b9", kAnn)));
    EXPECT_EQ(server->requests.size(), 1u);
}

// Each kind of target is reported with and without blocking. The target decides "kind" and the
// name of the id member, and the block flag works the same for all four.
TEST_F(SyncEngineBlocksTest, ReportBodiesNameTheTargetTheTrimmedNoteAndABlockOnlyWhenAsked)
{
    struct Case {
        ReportTarget target;
        bool alsoBlock;
        JSONValue::Object members;
    };
    const Case cases[] = {
        {ReportTarget::listInvitation("m1"), true, {{"kind", "invitation"}, {"list_membership_id", "m1"}}},
        {ReportTarget::listInvitation("m1"), false, {{"kind", "invitation"}, {"list_membership_id", "m1"}}},
        {ReportTarget::folderInvitation("f1"), true, {{"kind", "invitation"}, {"folder_membership_id", "f1"}}},
        {ReportTarget::folderInvitation("f1"), false, {{"kind", "invitation"}, {"folder_membership_id", "f1"}}},
        {ReportTarget::comment("c1"), true, {{"kind", "comment"}, {"comment_id", "c1"}}},
        {ReportTarget::comment("c1"), false, {{"kind", "comment"}, {"comment_id", "c1"}}},
        {ReportTarget::person(kAnn), true, {{"kind", "person"}, {"user_id", kAnn}}},
        {ReportTarget::person(kAnn), false, {{"kind", "person"}, {"user_id", kAnn}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.begin()->second.serialize().toStdString() + (c.alsoBlock ? " blocking" : ""));
        server->requests.clear();
        // The null block keeps this test to the request alone: there is no record to store, even
        // where blocking was asked for.
        server->answer("POST", "/reports", JSONValue::object({{"sent", true}, {"block", JSONValue()}}));

        blockOn(engine->report(c.target, QStringLiteral("  \n rude \t\n"), c.alsoBlock));

        ASSERT_EQ(server->requests.size(), 1u);
        const JSONValue& body = server->requests[0].body;
        JSONValue::Object expected = c.members;
        expected["note"] = "rude";
        // "block" is sent as false too, while "block_id" appears only when it is true. The
        // comparison of whole bodies below would catch a stray id.
        expected["block"] = c.alsoBlock;
        if (c.alsoBlock) {
            expectFreshID(*body["block_id"]);
            expected["block_id"] = *body["block_id"];
        }
        EXPECT_EQ(body, JSONValue(expected));
        EXPECT_EQ(server->requests[0].path, "/reports");
    }
}

// Trimming comes first, then counting, then the request. A note over the limit is refused locally
// and nothing is sent.
TEST_F(SyncEngineBlocksTest, TheNoteIsMeasuredInCharactersAfterTrimming)
{
    // Three emoji joined by two zero-width joiners, shown as one character. Each emoji takes two
    // UTF-16 units and each joiner one, so a family has a QString length of 3 × 2 + 2 = 8.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString tooLong = QStringLiteral("That note is too long (at most 2,000).");
    struct Case {
        const char* name;
        QString note;
        // Empty means refused. An optional holding an empty string is something else: the report
        // goes out.
        std::optional<QString> sent;
    };
    // The padded case has 2 + 2,000 + 2 = 2,004 characters and passes, so the spaces are gone
    // before the count. The 2,000 families are 16,000 UTF-16 units and pass too, so the limit
    // counts characters as a reader sees them, not QString's length.
    const Case cases[] = {
        {"only white space", QStringLiteral(" \n\t\u2028 "), QString()},
        {"empty", QString(), QString()},
        {"2,000 letters", QString(2000, QLatin1Char('a')), QString(2000, QLatin1Char('a'))},
        {"2,000 letters inside spaces", QStringLiteral("  ") + QString(2000, QLatin1Char('a')) + QStringLiteral("\n "),
         QString(2000, QLatin1Char('a'))},
        {"2,001 letters", QString(2001, QLatin1Char('a')), std::nullopt},
        {"2,000 family emoji", family.repeated(2000), family.repeated(2000)},
        {"2,001 family emoji", family.repeated(2001), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requests.clear();
        if (c.sent) {
            server->answer("POST", "/reports", JSONValue::object({{"sent", true}}));
            blockOn(engine->report(ReportTarget::person(kAnn), c.note, false));
            ASSERT_EQ(server->requests.size(), 1u);
            EXPECT_EQ(server->requests[0].body["note"], JSONValue(*c.sent));
        } else {
            EXPECT_EQ(engineErrorOf(engine->report(ReportTarget::person(kAnn), c.note, false)),
                      SyncEngine::EngineError::invalid(tooLong));
            EXPECT_TRUE(server->requests.empty());
        }
    }
}

// "sent" must be the JSON value true; the text "true" and the number 1 both read as false. A block
// in the reply is returned and also saved, whether its id is new or already stored.
TEST_F(SyncEngineBlocksTest, ReportRepliesGiveSentOnlyForTrueAndStoreTheirBlock)
{
    put(makeBlock("b1", kAnn, QStringLiteral("Old name")));
    // Same id as the row put above, with a higher revision and other details, so it must replace
    // that row and not stand beside it.
    const BlockRecord renewed("b1", 9, kMe, kAnn, QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
    const BlockRecord other("b2", 1, kMe, "u-cal");
    struct Case {
        const char* name;
        JSONValue reply;
        ReportResult result;
    };
    const Case cases[] = {
        {"sent, no block", JSONValue::object({{"sent", true}}), {true, std::nullopt}},
        {"sent, block null", JSONValue::object({{"sent", true}, {"block", JSONValue()}}), {true, std::nullopt}},
        {"sent as text", JSONValue::object({{"sent", "true"}}), {false, std::nullopt}},
        {"sent as a number", JSONValue::object({{"sent", 1}}), {false, std::nullopt}},
        {"no sent", JSONValue::object({}), {false, std::nullopt}},
        {"a new block", JSONValue::object({{"sent", true}, {"block", wire(other)}}), {true, other}},
        {"the stored block renewed", JSONValue::object({{"sent", true}, {"block", wire(renewed)}}), {true, renewed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->answer("POST", "/reports", c.reply);
        EXPECT_EQ(blockOn(engine->report(ReportTarget::person(kAnn), {}, true)), c.result);
        if (c.result.block) {
            EXPECT_EQ(store->fetch<BlockRecord>(c.result.block->id), c.result.block);
        }
    }
    // The table is not cleared between cases: b1 was there from the start and was renewed in
    // place, and b2 was added, which makes two.
    EXPECT_EQ(stored().size(), 2u);
}

// The three failures come at different points: decoding the reply's block, the server's refusal,
// and the offline check before sending.
TEST_F(SyncEngineBlocksTest, AFailedOrUnreadableReportStoresNothing)
{
    put(makeBlock("b1", kAnn, QStringLiteral("Ann")));
    const std::vector<BlockRecord> before = stored();

    // The block has an id but nothing else. Although "sent" is true, the call must throw and leave
    // the stored b1 untouched.
    server->answer("POST", "/reports", JSONValue::object({{"sent", true}, {"block", JSONValue::object({{"id", "b1"}})}}));
    EXPECT_THROW(blockOn(engine->report(ReportTarget::person(kAnn), {}, true)), RecordDecodeError);
    server->answerStatus("POST", "/reports", 404, JSONValue::object({{"error", "not_found"}}));
    EXPECT_THROW(blockOn(engine->report(ReportTarget::comment("c1"), {}, true)), ApiError);
    engine->setOffline(true);
    EXPECT_EQ(engineErrorOf(engine->report(ReportTarget::person(kAnn), {}, true)), SyncEngine::EngineError::offline());

    // Only the first two calls reached the server; the offline one ended before its request.
    EXPECT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(engine->networkBusy());
}

} // namespace
} // namespace tf::testing

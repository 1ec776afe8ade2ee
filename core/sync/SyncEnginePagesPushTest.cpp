/*
 * Checks what becomes of a queued page create when it is pushed: settled, merged into the server's
 * page, reverted, kept for a retry or dropped. A fake transport supplies the answers, and each
 * test pushes through pushPending and then looks at the requests sent, the stored page and the
 * pending, bases and sent_creates tables. The fixture gives every test one list, l1, with one
 * to-do, t1.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/EngineEditFixture.h"
#include "testing/sync/PageFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;
using testing::pageObject;
using testing::pageRow;
using testing::shown;
using testing::textBlock;

QString q(const char* text) { return QString::fromUtf8(text); }

class SyncEnginePagesPushTest : public testing::EngineEditFixture {
protected:
    // Collected over a whole test and not cleared between table cases, so one reported refusal
    // also fails the cases after it.
    std::vector<Refusal> refusals;

    void SetUp() override
    {
        EngineEditFixture::SetUp();
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
        put(makeList(q("l1")));
        put(makeTask(q("t1"), q("l1")));
    }

    // A page made here with one paragraph; its id.
    QString makePage(const QString& text = q("mine"))
    {
        // The text must not be blank: no page would be made, and there would be no id to take.
        return engine->pages().editPage(q("t1"), {PageEdit::insert(std::nullopt, textBlock(q("m"), text))})->id;
    }

    // The server's own page of the to-do.
    JSONValue serverPage(const QString& taskID, std::int64_t revision = 4)
    {
        // Block s differs from the local block m, so a merged page can be checked for both texts.
        return pageObject(pageRow(q("p-server"), taskID, {textBlock(q("s"), q("theirs"))}, revision));
    }
};

// Runs one push for each kind of answer. Outcome groups the expected end states, and only waits
// expects the push to throw, since there the create must stay queued for a later pass.
TEST_F(SyncEnginePagesPushTest, EveryAnswerToAPageCreate)
{
    enum class Outcome { settled, merged, reverted, waits };
    struct Case {
        const char* name;
        std::function<void(FakeTransport&, const QString& pageID)> answer;
        Outcome outcome;
    };
    const auto status = [](std::int64_t code, JSONValue body = JSONValue::object({})) {
        return [code, body](FakeTransport& server, const QString&) {
            server.answerStatus(q("POST"), q("/pages"), code, body);
        };
    };
    // Takes any JSON value as the task id, so that a case can pass a number; holdsPageOf then
    // finds no string and the 409 counts as an ordinary refusal.
    const auto current = [&](JSONValue taskID) {
        JSONValue::Object page = *serverPage(q("t1")).objectValue();
        page[q("task_id")] = std::move(taskID);
        return JSONValue::object({{"current", JSONValue(page)}});
    };
    const std::vector<Case> cases = {
        {"success",
         [](FakeTransport& server, const QString& id) {
             const PageRecord page = pageRow(id, q("t1"), {textBlock(q("m"), q("mine"))}, 7);
             server.answer(q("POST"), q("/pages"), JSONValue::object({{"object", pageObject(page)}}));
         },
         Outcome::settled},
        {"409 with the server's page of the same to-do", status(409, current(JSONValue(q("t1")))), Outcome::merged},
        {"409 with a page of the same to-do that does not decode",
         [&](FakeTransport& server, const QString&) {
             JSONValue::Object page = *serverPage(q("t1")).objectValue();
             // The task id still matches, so the push goes on to take the server's page. Failing
             // there must not cost the local page or its queued create.
             page[q("body")] = JSONValue(q("not base64!"));
             server.answerStatus(q("POST"), q("/pages"), 409, JSONValue::object({{"current", JSONValue(page)}}));
         },
         Outcome::waits},
        {"409 naming another to-do", status(409, current(JSONValue(q("t2")))), Outcome::reverted},
        {"409 whose task id is no string", status(409, current(JSONValue(1))), Outcome::reverted},
        {"409 without a current page", status(409), Outcome::reverted},
        {"422", status(422), Outcome::reverted},
        {"404", status(404), Outcome::reverted},
        {"429", status(429), Outcome::waits},
        {"503", status(503), Outcome::waits},
        {"no connection",
         [](FakeTransport& server, const QString&) {
             // Not an ApiError, so it passes by the catch in pushPageCreate and reaches the caller
             // with the create untouched.
             server.fail(q("POST"), q("/pages"), std::make_exception_ptr(std::runtime_error("connection refused")));
         },
         Outcome::waits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store. A page left behind would take the next makePage as an edit
        // instead of a new create, and leftover rows would spoil the counts below.
        testing::clearTables(*store, {"pages", "pending", "bases", "sent_creates"});
        server->requests.clear();
        const QString id = makePage();
        c.answer(*server, id);
        if (c.outcome == Outcome::waits)
            EXPECT_ANY_THROW(blockOn(engine->pushPending()));
        else
            blockOn(engine->pushPending());

        // Exactly one request, so a failed create is not tried again within the same pass.
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].method, q("POST"));
        EXPECT_EQ(server->requests[0].body[q("id")]->stringValue(), id);
        EXPECT_EQ(server->requests[0].body[q("revision")]->intValue(), 0);
        const std::optional<PageRecord> page = PageReads::page(*store, q("t1"));
        switch (c.outcome) {
        case Outcome::settled:
            EXPECT_EQ(page->id, id);
            EXPECT_EQ(page->revision, 7);
            EXPECT_EQ(pendingCount() + rows("bases") + rows("sent_creates"), 0);
            break;
        // The local page is gone as a row of its own. Its text lives on in the server's page and
        // has yet to be sent, hence an update queued under p-server and nothing under the old id.
        case Outcome::merged:
            EXPECT_EQ(rows("pages"), 1);
            EXPECT_EQ(page->id, q("p-server"));
            EXPECT_TRUE(page->plainText.contains(q("theirs")) && page->plainText.contains(q("mine")));
            EXPECT_EQ(queued(EntityType::page, q("p-server"))->kind, q("update"));
            EXPECT_FALSE(queued(EntityType::page, id));
            break;
        case Outcome::reverted:
            EXPECT_FALSE(page);
            EXPECT_EQ(pendingCount() + rows("bases") + rows("sent_creates"), 0);
            break;
        case Outcome::waits:
            EXPECT_EQ(page->id, id);
            EXPECT_EQ(queued(EntityType::page, id)->kind, q("create"));
            EXPECT_EQ(rows("sent_creates"), 1) << "the body sent is kept for the retry";
            break;
        }
        EXPECT_TRUE(refusals.empty()) << "a refused page create is reverted quietly";
    }
}

TEST_F(SyncEnginePagesPushTest, ARetryAfterABusyAnswerSendsTheFirstBodyByteForByte)
{
    const QString id = makePage(q("first"));
    server->answerStatus(q("POST"), q("/pages"), 503);
    // A 503 is no refusal, so pushPageCreate rethrows it and the body recorded before the request
    // stays in sent_creates.
    EXPECT_THROW(blockOn(engine->pushPending()), ApiError);
    // The stored page now differs from the recorded body, which is what shows that the second push
    // sends the recorded one.
    engine->pages().editPage(q("t1"), {PageEdit::setText(q("m"), q("second"))});
    server->answerStatus(q("POST"), q("/pages"), 422);
    blockOn(engine->pushPending());
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].body.serialize(), server->requests[0].body.serialize());

    // Changed since it was sent: the refusal only forgets the sent body, and
    // the next push sends the page as it is now.
    EXPECT_EQ(shown(PageReads::page(*store, q("t1"))->body), QStringList({"m=second"}));
    EXPECT_EQ(rows("sent_creates"), 0);
    server->answer(q("POST"), q("/pages"), JSONValue::object({}));
    blockOn(engine->pushPending());
    EXPECT_NE(server->requests[2].body.serialize(), server->requests[0].body.serialize());
    EXPECT_EQ(server->requests[2].body[q("id")]->stringValue(), id);
}

// Holds the request open so that an edit lands between sending and the reply. The reply must then
// be merged into the newer page instead of replacing it.
TEST_F(SyncEnginePagesPushTest, AnEditDuringTheRequestMergesTheServersCopyAndStaysQueued)
{
    const QString id = makePage(q("first"));
    // Read before the later edit, so it matches the body that the held request carries.
    const PageRecord sent = *PageReads::page(*store, q("t1"));
    server->hold(q("POST"), q("/pages"));
    auto pass = probe(engine->pushPending());
    ASSERT_EQ(server->heldCount(), 1u);
    engine->pages().editPage(q("t1"), {PageEdit::insert(q("m"), textBlock(q("n"), q("later")))});

    // The server's copy is built on the sent body and so shares its history. That lets its new
    // text for m merge with the local block n instead of standing beside a second m.
    PageDocument theirs = PageDocument::fromBytes(sent.body);
    theirs.apply(PageEdit::setText(q("m"), q("FIRST")));
    PageRecord reply = sent;
    reply.revision = 3;
    reply.body = theirs.save();
    server->held(0).resolve(JSONValue::object({{"object", pageObject(reply)}}));
    ASSERT_TRUE(pass->done());
    pass->value();

    const PageRecord page = *PageReads::page(*store, q("t1"));
    EXPECT_EQ(shown(page.body), QStringList({"m=FIRST", "n=later"}));
    EXPECT_EQ(page.revision, 3);
    EXPECT_EQ(queued(EntityType::page, id)->kind, q("update")) << "the later edit goes out as an update";
    EXPECT_EQ(rows("sent_creates"), 0);
}

// Covers the early exit in pushPageCreate, where the queued create finds no row. The sent body and
// the base are put in by hand so that the drop has something to remove from all three tables.
TEST_F(SyncEnginePagesPushTest, AQueuedCreateWhosePageIsGoneIsDroppedWithoutARequest)
{
    const QString id = makePage();
    store->recordSentCreate(EntityType::page, id, JSONValue::Object{}, 1);
    store->write([&](sql::Handle& h) {
        Store::saveBase(EntityType::page, id, {}, h);
        // Empties the table directly, because deletePage would go through the queue and change the
        // pending entry under test.
        testing::clearTables(h, {q("pages")});
    });
    blockOn(engine->pushPending());
    EXPECT_TRUE(server->requests.empty());
    EXPECT_EQ(pendingCount() + rows("bases") + rows("sent_creates"), 0);
}

} // namespace
} // namespace tf

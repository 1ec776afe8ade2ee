// Every kind of queued change against every kind of answer: what is sent,
// logged, left queued, left in the row, marked stale and reported.

#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/PushFixture.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;
using testing::taskObject;

enum class Answer { success, gone, conflictWithCurrent, conflictWithoutCurrent, refused, throttled, serverError, unreachable };

const char* name(Answer answer)
{
    switch (answer) {
    case Answer::success: return "success";
    case Answer::gone: return "404";
    case Answer::conflictWithCurrent: return "409 with current";
    case Answer::conflictWithoutCurrent: return "409 without current";
    case Answer::refused: return "422";
    case Answer::throttled: return "429";
    case Answer::serverError: return "503";
    case Answer::unreachable: return "transport error";
    }
    return "?";
}

// Sent as the 422 answer and quoted in refusedLine, so the expected log text follows the body. It
// must stay defined above refusedLine: statics of one file are initialised in the order they are
// defined.
const JSONValue refusalBody = JSONValue::object({{"error", "invalid"}, {"message", "Title is too long"}});

// The scripted answer of the first request; a conflict is followed by a success.
void script(FakeTransport& server, const QString& method, const QString& path, Answer answer, const JSONValue& success)
{
    switch (answer) {
    case Answer::success: server.answer(method, path, success); return;
    case Answer::gone: server.answerStatus(method, path, 404, JSONValue::object({{"error", "not_found"}})); return;
    // The server's copy is at revision 12 while the row stands at 5, so an update merges and tries
    // again. A create is not retried on a 409, and its scripted success stays unused.
    case Answer::conflictWithCurrent:
        server.answerStatus(method, path, 409,
                            JSONValue::object({{"current", taskObject(QStringLiteral("t1"), 12, QStringLiteral("theirs"))}}));
        server.answer(method, path, success);
        return;
    // With no copy to merge, an update sends the same row again and a delete raises the revision
    // it sends by one. Either way the second request meets the success.
    case Answer::conflictWithoutCurrent:
        server.answerStatus(method, path, 409, JSONValue::object({{"error", "conflict"}}));
        server.answer(method, path, success);
        return;
    case Answer::refused: server.answerStatus(method, path, 422, refusalBody); return;
    case Answer::throttled: server.answerStatus(method, path, 429); return;
    case Answer::serverError: server.answerStatus(method, path, 503); return;
    // Not an ApiError, so the push's own handler does not see it: it leaves the pass as it is,
    // with the change still queued.
    case Answer::unreachable:
        server.fail(method, path, std::make_exception_ptr(std::runtime_error("host unreachable")));
        return;
    }
}

struct Case {
    PendingKind kind;
    Answer answer;
    QStringList sent;
    // After "push ...": "%1" is the record's id.
    QStringList lines;
    // Whether the pass ends by throwing. In the table this goes with a queued count of 1: a change
    // that has to wait stops the pass and stays for a later one.
    bool thrown;
    std::int64_t queued;
    // The row afterwards: none, or its title and revision.
    std::optional<std::pair<QString, std::int64_t>> row;
    // The revision stored for list l1 becomes -1 instead of staying 5, which happens in the rows
    // where a revert puts the task back.
    bool listStale;
    bool refusal;
};

const QString refusedLine = QStringLiteral("refused task t1: HTTP 422: ") + refusalBody.description();
// Title and revision after a revert: the title makeTask gives, and a negative revision, which
// makes a later update fetch the server's copy before it sends anything.
const std::pair<QString, std::int64_t> reverted{QStringLiteral("To-do t1"), -1};
const std::pair<QString, std::int64_t> mine{QStringLiteral("mine"), 5};

// Three kinds by eight answers, 24 rows grouped by kind. A create treats 404, 409 and 422 alike:
// the row goes and a refusal is reported. An update reverts on 404 without a report and on 422
// with one. A delete takes 404 as done, and on 422 brings the row back and reports it.
std::vector<Case> cases()
{
    const PendingKind create = PendingKind::create, update = PendingKind::update, del = PendingKind::delete_;
    const QString post = QStringLiteral("POST /tasks"), put = QStringLiteral("PUT /tasks/t1"),
                  remove = QStringLiteral("DELETE /tasks/t1");
    const std::pair<QString, std::int64_t> created{QStringLiteral("mine"), 0};
    const QString conflict = QStringLiteral("conflict task t1: merging");
    // The 13 comes from the scripted reply, one past the conflicting copy's 12, so the row's
    // revision shows that the reply was stored and not the copy.
    const QString updated = QStringLiteral("reply: task t1 r13 due nil gen 1");
    return {
        {create, Answer::success, {post}, {QStringLiteral("reply: task %1 r3 due nil gen 1")}, false, 0,
         std::pair{QStringLiteral("mine"), std::int64_t{3}}, false, false},
        {create, Answer::gone, {post}, {}, false, 0, std::nullopt, false, true},
        {create, Answer::conflictWithCurrent, {post}, {}, false, 0, std::nullopt, false, true},
        {create, Answer::conflictWithoutCurrent, {post}, {}, false, 0, std::nullopt, false, true},
        {create, Answer::refused, {post}, {}, false, 0, std::nullopt, false, true},
        {create, Answer::throttled, {post}, {}, true, 1, created, false, false},
        {create, Answer::serverError, {post}, {}, true, 1, created, false, false},
        {create, Answer::unreachable, {post}, {}, true, 1, created, false, false},

        {update, Answer::success, {put}, {updated}, false, 0, std::pair{QStringLiteral("mine"), std::int64_t{13}},
         false, false},
        {update, Answer::gone, {put}, {QStringLiteral("gone task t1: reverting")}, false, 0, reverted, true, false},
        {update, Answer::conflictWithCurrent, {put, put}, {conflict, updated}, false, 0,
         std::pair{QStringLiteral("mine"), std::int64_t{13}}, false, false},
        {update, Answer::conflictWithoutCurrent, {put, put}, {conflict, updated}, false, 0,
         std::pair{QStringLiteral("mine"), std::int64_t{13}}, false, false},
        {update, Answer::refused, {put}, {refusedLine}, false, 0, reverted, true, true},
        {update, Answer::throttled, {put}, {}, true, 1, mine, false, false},
        {update, Answer::serverError, {put}, {}, true, 1, mine, false, false},
        {update, Answer::unreachable, {put}, {}, true, 1, mine, false, false},

        {del, Answer::success, {remove}, {}, false, 0, std::nullopt, false, false},
        {del, Answer::gone, {remove}, {}, false, 0, std::nullopt, false, false},
        {del, Answer::conflictWithCurrent, {remove, remove}, {}, false, 0, std::nullopt, false, false},
        {del, Answer::conflictWithoutCurrent, {remove, remove}, {}, false, 0, std::nullopt, false, false},
        {del, Answer::refused, {remove}, {}, false, 0, reverted, true, true},
        {del, Answer::throttled, {remove}, {}, true, 1, std::nullopt, false, false},
        {del, Answer::serverError, {remove}, {}, true, 1, std::nullopt, false, false},
        {del, Answer::unreachable, {remove}, {}, true, 1, std::nullopt, false, false},
    };
}

class SyncEnginePushAnswersTest : public testing::SyncEngineFixture {};

TEST_F(SyncEnginePushAnswersTest, EachKindOfChangeMeetsEachKindOfAnswer)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(PendingKinds::rawValue(c.kind).toStdString()) + " answered " + name(c.answer));
        // Each case on a fresh device.
        store = std::make_shared<Store>(std::nullopt);
        // A new transport drops the requests already recorded and the answers left unused, such as
        // the success after a create's 409. The engine is made last since it is given both the
        // store and the server.
        server = std::make_shared<FakeTransport>();
        engine = SyncEngine::create(store, server, testing::kMe, clock);
        QStringList lines;
        std::vector<Refusal> refusals;
        engine->addLogger([&](const QString& line) { lines << line; });
        engine->addRefusalHandler([&](const Refusal& refusal) { refusals.push_back(refusal); });
        put(makeList(QStringLiteral("l1")));

        QString id = QStringLiteral("t1");
        if (c.kind == PendingKind::create) {
            id = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("mine"), {}).id;
            script(*server, QStringLiteral("POST"), QStringLiteral("/tasks"), c.answer,
                   JSONValue::object({{"object", taskObject(id, 3, QStringLiteral("mine"))}}));
        } else {
            // Put straight into the store as a record at revision 5, so that the only queued
            // change is the edit that follows.
            put(makeTask(id, QStringLiteral("l1")));
            if (c.kind == PendingKind::update) {
                engine->tasks().updateTask(id, [](TaskRecord& task) { task.title = QStringLiteral("mine"); });
                script(*server, QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), c.answer,
                       JSONValue::object({{"object", taskObject(id, 13, QStringLiteral("mine"))}}));
            } else {
                engine->tasks().deleteTask(id);
                script(*server, QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"), c.answer, JSONValue::object({}));
            }
        }

        bool thrown = false;
        try {
            blockOn(engine->pushPending());
        } catch (const std::exception&) {
            thrown = true;
        }

        EXPECT_EQ(thrown, c.thrown);
        QStringList sent;
        for (const FakeTransport::Request& request : server->requests)
            sent << request.method + QLatin1Char(' ') + request.path;
        EXPECT_EQ(sent, c.sent);
        QStringList expectedLines{QStringLiteral("push %1 task %2").arg(PendingKinds::rawValue(c.kind), id)};
        // Replaces on a copy, and leaves a line without the marker as it is. For a create, "reply:
        // task %1 r3" gets the generated id; refusedLine already names t1.
        for (const QString& line : c.lines)
            expectedLines << QString(line).replace(QStringLiteral("%1"), id);
        EXPECT_EQ(lines, expectedLines);
        EXPECT_EQ(rows("pending"), c.queued);
        const std::optional<TaskRecord> row = store->read([&](sql::Handle& h) { return Store::find<TaskRecord>(id, h); });
        // Must be fatal: the block below reads c.row whenever the store has a row. A failure here
        // also ends the loop, so later cases do not run.
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (row) {
            EXPECT_EQ(row->title, c.row->first);
            EXPECT_EQ(row->revision, c.row->second);
        }
        EXPECT_EQ(*store->revision(EntityType::list, QStringLiteral("l1")), c.listStale ? -1 : 5);
        ASSERT_EQ(refusals.size(), c.refusal ? 1u : 0u);
        if (c.refusal) {
            EXPECT_EQ(refusals[0].type(), EntityType::task);
            // Only creates report a 404 or a 409, so those two branches serve the create rows; the
            // 422 one serves all three kinds.
            EXPECT_EQ(refusals[0].status(), c.answer == Answer::refused ? 422 : (c.answer == Answer::gone ? 404 : 409));
        }
        // A delete's id is in this set while its requests run and is taken out on every way out,
        // so a thrown 429 must leave it empty too.
        EXPECT_TRUE(engine->deleting().empty());
    }
}

} // namespace
} // namespace tf

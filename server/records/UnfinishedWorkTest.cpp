#include "platform/sql/Database.h"
#include "testing/server/BackupClient.h"
#include "testing/server/SeedArchive.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

constexpr int seededTasks = 1000;

// Ann and Bo, and Ann's archive of one list of 1,000 to-dos (each with a
// subtask and a comment): large enough that restoring or deleting it takes
// many parts.
struct LongWork {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    QString boList = newId();
    QByteArray archive = seedArchive(ann.userId, seededTasks);

    LongWork() { object(bo.createList(boList, QStringLiteral("Bo's"))); }

    std::int64_t rows(const char* sql, const sql::Arguments& args = {})
    {
        return h.server().database().read(
            [&](sql::Handle& handle) { return *handle.scalar(QString::fromLatin1(sql), args)->integer(); });
    }
    std::int64_t annsTasks() { return rows("SELECT count(*) FROM tasks WHERE created_by_id = ?", {ann.userId}); }
    void sendRestore(RawHttp& http) { http.send(backupRequestHead("POST", ann.token, archive.size()) + archive); }
    // The restored list's id, its revision.
    std::pair<QString, std::int64_t> restoredList()
    {
        return h.server().database().read([&](sql::Handle& handle) {
            const auto row = handle.queryOne(QStringLiteral("SELECT id, revision FROM lists WHERE title = 'Everything'"));
            return std::pair{row->text(QStringLiteral("id")), row->integer(QStringLiteral("revision"))};
        });
    }
    void sendDelete(RawHttp& http, const QString& listId, std::int64_t revision)
    {
        const QByteArray body = JSONValue::object({{"revision", JSONValue(revision)}}).serialize();
        http.send("DELETE /api/v1/lists/" + listId.toLatin1() + " HTTP/1.1\r\nAuthorization: Bearer " + ann.token
            + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    // An import of one list of `seededTasks` to-dos, each with a note.
    void sendImport(RawHttp& http)
    {
        JSONValue::Array tasks;
        for (int i = 0; i < seededTasks; ++i)
            tasks.push_back(JSONValue::object({{"title", QStringLiteral("Imported %1").arg(i)}, {"completed", false},
                {"starred", i % 2 == 0}, {"note", QStringLiteral("Note %1").arg(i)}}));
        const QByteArray body = JSONValue::object({{"lists",
            JSONValue::array({JSONValue::object({{"title", "Imported"}, {"tasks", JSONValue(std::move(tasks))}})})}})
                                    .serialize();
        http.send("POST /api/v1/import/generic HTTP/1.1\r\nAuthorization: Bearer " + ann.token
            + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    // Spins until `partly` holds, then checks that the long request is
    // still unanswered: its parts are under way.
    bool midway(RawHttp& longRequest, const std::function<bool()>& partly)
    {
        return spinUntil(partly, 60000) && longRequest.pending().isEmpty();
    }
    // Whether Bo's write of `taskId` committed between two parts of the work
    // on `listId`: the history has entries of that work before and after
    // its own. Unlike the long request still being unanswered once Bo's
    // reply is read, this does not race the work's last parts.
    bool landedBetweenParts(const QString& taskId, const QString& listId)
    {
        return rows(entriesBefore, {listId, taskId}) > 0 && rows(entriesAfter, {listId, taskId}) > 0;
    }
    static constexpr const char* entriesBefore = "SELECT count(*) FROM history WHERE list_id = ? AND seq <"
                                                 " (SELECT seq FROM history WHERE entity_id = ? AND action = 'created')";
    static constexpr const char* entriesAfter = "SELECT count(*) FROM history WHERE list_id = ? AND seq >"
                                                " (SELECT seq FROM history WHERE entity_id = ? AND action = 'created')";
};

// While Ann's restore and then her deletion of the restored list run in
// parts, Bo's writes are answered between them; Ann's own request sent
// meanwhile waits for the end. The deletion's reply names every removed
// row, as a deletion in one piece does.
TEST(LongWork, OthersWriteBetweenThePartsAndTheCallersOwnRequestsWaitForTheEnd)
{
    LongWork w;
    RawHttp restore(w.h.server().port());
    w.sendRestore(restore);
    ASSERT_TRUE(w.midway(restore, [&] { return w.annsTasks() > 0; }));
    const QString duringRestore = newId();
    EXPECT_EQ(w.bo.createTask(duringRestore, w.boList, QStringLiteral("Between")).status, 200);
    RawHttp own(w.h.server().port());
    own.send("GET /api/v1/list_memberships HTTP/1.1\r\nAuthorization: Bearer " + w.ann.token + "\r\n\r\n");
    const auto restored = restore.next();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->status, 200);
    const auto memberships = own.next();
    ASSERT_TRUE(memberships);
    EXPECT_EQ(items(memberships->json, "objects").size(), 2u) << "the inbox and the restored list, all of it";

    const auto [listId, revision] = w.restoredList();
    EXPECT_TRUE(w.landedBetweenParts(duringRestore, listId));
    RawHttp removal(w.h.server().port());
    w.sendDelete(removal, listId, revision);
    ASSERT_TRUE(w.midway(removal, [&] { return w.annsTasks() < seededTasks; }));
    const QString duringRemoval = newId();
    EXPECT_EQ(w.bo.createTask(duringRemoval, w.boList, QStringLiteral("Between")).status, 200);
    const auto removed = removal.next();
    ASSERT_TRUE(removed);
    ASSERT_EQ(removed->status, 200);
    std::map<QString, int> gone;
    for (const JSONValue& row : items(removed->json, "changes")) {
        EXPECT_EQ(at(row, "gone"), JSONValue(true));
        ++gone[textAt(row, "type")];
    }
    const std::map<QString, int> expected{{QStringLiteral("comment"), seededTasks}, {QStringLiteral("list_membership"), 1},
        {QStringLiteral("subtask"), seededTasks}, {QStringLiteral("task"), seededTasks}};
    EXPECT_EQ(gone, expected);
    EXPECT_EQ(textAt(at(removed->json, "object"), "id"), listId);
    EXPECT_EQ(w.annsTasks(), 0);
    EXPECT_TRUE(w.landedBetweenParts(duringRemoval, listId));
}

// The server stopped in the middle of the parts and started again: a
// restore is undone (its rows and their ids gone, and it can be sent
// again), a deletion is carried to its end.
TEST(LongWork, StoppedMidwayLeavesTheAccountAsBeforeOrAsAfter)
{
    LongWork w;
    const std::int64_t idsBefore = w.rows("SELECT count(*) FROM ids");
    {
        RawHttp restore(w.h.server().port());
        w.sendRestore(restore);
        ASSERT_TRUE(w.midway(restore, [&] { return w.annsTasks() > 0; }));
        w.h.stop();
    }
    w.h.startAgain();
    EXPECT_EQ(w.annsTasks(), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM lists WHERE title = 'Everything'"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM ids"), idsBefore);
    EXPECT_EQ(w.rows("SELECT count(*) FROM unfinished_work"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM unfinished_rows"), 0);
    EXPECT_EQ(restoreBackup(w.h, w.ann.token, w.archive).status, 200);
    EXPECT_EQ(w.annsTasks(), seededTasks);

    const auto [listId, revision] = w.restoredList();
    {
        RawHttp removal(w.h.server().port());
        w.sendDelete(removal, listId, revision);
        ASSERT_TRUE(w.midway(removal, [&] { return w.annsTasks() < seededTasks; }));
        w.h.stop();
    }
    w.h.startAgain();
    EXPECT_EQ(w.annsTasks(), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM lists WHERE title = 'Everything'"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM subtasks"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM list_memberships WHERE list_id NOT IN (SELECT id FROM lists)"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM tombstones WHERE type = 'task'"), seededTasks);
    EXPECT_EQ(w.rows("SELECT count(*) FROM unfinished_work"), 0);
    EXPECT_EQ(w.ann.get(QStringLiteral("/lists/") + listId + QStringLiteral("/children")).status, 404);
}

// An import stopped in the middle of its parts is undone at the next start,
// as a restore is: none of its lists, to-dos, notes or ids stay, and it
// can be sent again.
TEST(LongWork, ImportStoppedMidwayLeavesTheAccountAsBefore)
{
    LongWork w;
    const std::int64_t idsBefore = w.rows("SELECT count(*) FROM ids");
    const std::int64_t notesBefore = w.rows("SELECT count(*) FROM notes");
    {
        RawHttp importing(w.h.server().port());
        w.sendImport(importing);
        ASSERT_TRUE(w.midway(importing, [&] { return w.annsTasks() > 0; }));
        w.h.stop();
    }
    w.h.startAgain();
    EXPECT_EQ(w.annsTasks(), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM lists WHERE title = 'Imported'"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM notes"), notesBefore);
    EXPECT_EQ(w.rows("SELECT count(*) FROM ids"), idsBefore);
    EXPECT_EQ(w.rows("SELECT count(*) FROM unfinished_work"), 0);
    EXPECT_EQ(w.rows("SELECT count(*) FROM unfinished_rows"), 0);

    RawHttp again(w.h.server().port());
    w.sendImport(again);
    std::optional<RawResponse> imported;
    for (int tries = 0; tries < 6 && !imported && !again.closed; ++tries)
        imported = again.next();
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->status, 200) << imported->body.toStdString();
    EXPECT_EQ(w.annsTasks(), seededTasks);
    EXPECT_EQ(w.rows("SELECT count(*) FROM lists WHERE title = 'Imported'"), 1);
}

} // namespace
} // namespace tf::server

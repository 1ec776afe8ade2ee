/*
 * Runs the history routes against a test server, with Ann and Ed as clients sharing one list.
 * Story::run() lays down a fixed series of changes, and the tests pick entries from it by
 * position, newest first. A new step in run() therefore shifts the indices used throughout. The
 * later tests add deletions, moves and files of their own, then restore and compare both the rows
 * and the pushes received.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>

namespace tf::server {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Ann owns a shared list, Ed edits it. Each step runs a second after the
// last, so that every change has its own moment.
struct Story {
    Story() : h({}, &clock) {}

    void tick() { clock.advance(1s); }
    JSONValue task()
    {
        // Fetched anew on each call, so an edit built on it carries the current revision. A
        // deleted to-do gives an empty value.
        const auto found = items(ann.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects");
        return found.empty() ? JSONValue() : found.front();
    }
    JSONValue::Array history(SyncTestClient& c, const char* key, const QString& id)
    {
        QUrlQuery q;
        q.addQueryItem(QString::fromLatin1(key), id);
        const HttpResult r = c.get(QStringLiteral("/history"), q);
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        return items(r.body, "history");
    }
    QString name(SyncTestClient& c) { return textAt(at(c.get(QStringLiteral("/user")).body, "object"), "name"); }
    HttpResult restore(SyncTestClient& c, const JSONValue& entry)
    {
        // Hands back the raw response without expecting success, since several tests want a
        // refusal.
        return c.post(QStringLiteral("/history/") + textAt(entry, "id") + QStringLiteral("/restore"), JSONValue::Object{});
    }

    // Ann adds "Milk"; Ed renames it and completes it; Ann comments and
    // adds a subtask.
    void run()
    {
        // Everything up to the first tick() shares one moment: the list and Ed's membership exist
        // before the to-do's history starts.
        object(ann.createList(listId, QStringLiteral("Shopping")));
        JSONValue m = object(ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", "ed@example.org"}, {"role", "editor"}})));
        // Ed has to accept first, as his edits below rely on the editor role of an accepted
        // membership.
        object(ed.put(QStringLiteral("/list_memberships/") + textAt(m, "id"), with(m, {{"status", "accepted"}})));
        tick();
        object(ann.createTask(taskId, listId, QStringLiteral("Milk")));
        tick();
        object(ed.put(QStringLiteral("/tasks/") + taskId, with(task(), {{"title", "Oat milk"}})));
        tick();
        object(ed.put(QStringLiteral("/tasks/") + taskId, with(task(), {{"completed", true}})));
        tick();
        object(ann.post(QStringLiteral("/comments"),
            JSONValue::object({{"id", commentId}, {"task_id", taskId}, {"text", "Which brand?"}, {"revision", 0}})));
        tick();
        object(ann.post(QStringLiteral("/subtasks"), JSONValue::object({{"id", subtaskId}, {"task_id", taskId},
                                                         {"title", "Ask Ed"}, {"completed", false}, {"position", "a0"}, {"revision", 0}})));
        // The to-do's entries now stand, newest first, as 0 subtask, 1 comment, 2 completion, 3
        // rename, 4 creation. This last tick sets whatever a test does next a second after the
        // subtask.
        tick();
    }

    // Members are built in this order: h is given the clock's address and both clients are built
    // on h, so neither may move ahead of what it uses.
    FakeClock clock;
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient ed{h, QStringLiteral("ed@example.org")};
    QString listId = newId();
    QString taskId = newId();
    QString commentId = newId();
    QString subtaskId = newId();
};

// Gives one comparable string for an entry, such as "task updated title": for an update the last
// word is the changed field, otherwise it repeats the action.
QString summary(const JSONValue& e)
{
    return textAt(e, "entity") + QLatin1Char(' ') + textAt(e, "action") + QLatin1Char(' ') + textAt(e, "change");
}

QStringList summaries(const JSONValue::Array& entries)
{
    QStringList out;
    for (const JSONValue& e : entries)
        out << summary(e);
    return out;
}

TEST(History, ATodoAndAListHoldTheirEntriesNewestFirst)
{
    Story s;
    s.run();
    const JSONValue::Array ofTask = s.history(s.ann, "task_id", s.taskId);
    EXPECT_EQ(summaries(ofTask), (QStringList{QStringLiteral("subtask created created"), QStringLiteral("comment created created"),
                                     QStringLiteral("task updated completed"), QStringLiteral("task updated title"),
                                     QStringLiteral("task created created")}));
    const JSONValue::Array ofList = s.history(s.ed, "list_id", s.listId);
    // The to-do's five entries and the list's own creation make six; inviting Ed and his
    // acceptance add none.
    ASSERT_EQ(ofList.size(), 6u);
    EXPECT_EQ(summary(ofList.back()), QStringLiteral("list created created"));

    const JSONValue& renamed = ofTask[3];
    EXPECT_EQ(textAt(renamed, "actor"), s.name(s.ed));
    EXPECT_EQ(textAt(renamed, "actor_id"), s.ed.userId);
    EXPECT_EQ(at(renamed, "via"), JSONValue());
    EXPECT_EQ(textAt(renamed, "text"), QStringLiteral("renamed “Milk” to “Oat milk”"));
    // The fixed width, with three decimals and a closing Z, makes text order equal time order,
    // which the comparison at the end of this test needs.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(textAt(renamed, "at"))
                    .hasMatch())
        << textAt(renamed, "at").toStdString();
    EXPECT_EQ(at(renamed, "changes"), JSONValue::array({JSONValue::object({{QStringLiteral("field"), QStringLiteral("title")},
                                          {QStringLiteral("from"), QStringLiteral("Milk")}, {QStringLiteral("to"), QStringLiteral("Oat milk")}})}));
    EXPECT_EQ(textAt(renamed, "task_id"), s.taskId);
    EXPECT_EQ(textAt(renamed, "list_id"), s.listId);
    EXPECT_EQ(textAt(renamed, "list_title"), QStringLiteral("Shopping"));
    // The entry keeps the state of its own moment: the to-do is completed by now, but was still
    // open when Ed renamed it.
    EXPECT_EQ(at(renamed, "task_done"), JSONValue(false));

    EXPECT_EQ(textAt(ofTask[2], "text"), QStringLiteral("completed “Oat milk”"));
    const JSONValue& comment = ofTask[1];
    EXPECT_EQ(textAt(comment, "actor_id"), s.ann.userId);
    EXPECT_EQ(textAt(comment, "title"), QStringLiteral("Which brand?"));
    EXPECT_EQ(textAt(comment, "task_title"), QStringLiteral("Oat milk"));
    // The comment came a second after the completion, so here the to-do counts as done.
    EXPECT_EQ(at(comment, "task_done"), JSONValue(true));
    // The count includes the comment this entry is about.
    EXPECT_EQ(at(comment, "task_comments"), JSONValue(1));
    EXPECT_EQ(textAt(comment, "entity_id"), s.commentId);
    // Times rise with the clock, a second per step.
    EXPECT_LT(textAt(ofTask[4], "at"), textAt(ofTask[3], "at"));
}

TEST(History, OnlyReadersGetItAndTheRequestNamesOneThing)
{
    Story s;
    s.run();
    // Sam has no membership in the list, so he stands for any outsider.
    SyncTestClient sam(s.h, QStringLiteral("sam@example.org"));
    QUrlQuery task;
    task.addQueryItem(QStringLiteral("task_id"), s.taskId);
    QUrlQuery list;
    list.addQueryItem(QStringLiteral("list_id"), s.listId);
    EXPECT_EQ(sam.get(QStringLiteral("/history"), task).status, 404);
    EXPECT_EQ(sam.get(QStringLiteral("/history"), list).status, 404);
    // An id nobody has gets the same answer as one Sam may not read.
    EXPECT_EQ(sam.get(QStringLiteral("/history"), QUrlQuery(QStringLiteral("task_id=") + newId())).status, 404);
    // Both ids and no id are refused alike; only exactly one is a valid question.
    QUrlQuery both = task;
    both.addQueryItem(QStringLiteral("list_id"), s.listId);
    EXPECT_EQ(s.ann.get(QStringLiteral("/history"), both).status, 422);
    EXPECT_EQ(s.ann.get(QStringLiteral("/history")).status, 422);

    // The socket form answers alike.
    const JSONValue rest = s.ann.get(QStringLiteral("/history"), task).body;
    const JSONValue reply = s.ann.socket().call(QStringLiteral("user:") + s.ann.userId, QStringLiteral("request"),
        JSONValue::object({{QStringLiteral("method"), QStringLiteral("GET")}, {QStringLiteral("path"), QStringLiteral("/history")},
            {QStringLiteral("params"), JSONValue::object({{QStringLiteral("task_id"), s.taskId}})}}));
    EXPECT_EQ(at(reply, "response"), rest);

    // A deleted to-do keeps its history, for its list's readers.
    const JSONValue t = s.task();
    ASSERT_EQ(s.ann.del(QStringLiteral("/tasks/") + s.taskId, revisionOf(t)).status, 200);
    // Ed reads this after the row is gone, so access has to come from the list named in the
    // tombstone.
    const JSONValue::Array after = s.history(s.ed, "task_id", s.taskId);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(summary(after.front()), QStringLiteral("task deleted deleted"));
    EXPECT_EQ(sam.get(QStringLiteral("/history"), task).status, 404);
}

TEST(History, RestoringAnEntryBringsBackTheEarlierStateOnce)
{
    Story s;
    s.run();
    // The sockets open only after run(), so the push counts below leave out the story's own
    // changes.
    s.ann.socket();
    s.ed.socket();
    const JSONValue::Array entries = s.history(s.ann, "task_id", s.taskId);

    // Updated: the title takes its "from" again, by one change everyone hears of.
    ASSERT_EQ(s.restore(s.ann, entries[3]).status, 200);
    EXPECT_EQ(textAt(s.task(), "title"), QStringLiteral("Milk"));
    // The completion came after the rename and isn't part of that entry, so undoing the rename
    // must leave it alone.
    EXPECT_EQ(at(s.task(), "completed"), JSONValue(true));
    for (SyncTestClient* c : {&s.ann, &s.ed})
        EXPECT_EQ(c->socket().pushesSoFar(QStringLiteral("user:") + c->userId, QStringLiteral("change")), 1);
    const JSONValue::Array now = s.history(s.ann, "task_id", s.taskId);
    // A restore is a change like others: it adds one entry, under the name of whoever restored and
    // not of whoever made the first change.
    ASSERT_EQ(now.size(), entries.size() + 1);
    EXPECT_EQ(textAt(now.front(), "text"), QStringLiteral("renamed “Oat milk” to “Milk”"));
    EXPECT_EQ(textAt(now.front(), "actor_id"), s.ann.userId);

    // Twice: nothing changes, nobody hears.
    ASSERT_EQ(s.restore(s.ann, entries[3]).status, 200);
    // The count is still 1 from the first restore, as the title already holds "Milk" and nothing
    // is written.
    for (SyncTestClient* c : {&s.ann, &s.ed})
        EXPECT_EQ(c->socket().pushesSoFar(QStringLiteral("user:") + c->userId, QStringLiteral("change")), 1);
    EXPECT_EQ(s.history(s.ann, "task_id", s.taskId).size(), now.size());

    // Created: the comment goes; again, nothing more.
    ASSERT_EQ(s.restore(s.ed, entries[1]).status, 200);
    EXPECT_TRUE(items(s.ann.getIds(QStringLiteral("/comments"), {s.commentId}).body, "objects").empty());
    // The comment is already missing, which counts as the wanted state and not as gone, hence 200.
    EXPECT_EQ(s.restore(s.ed, entries[1]).status, 200);

    // Deleted: the to-do comes back with its subtask.
    const JSONValue t = s.task();
    ASSERT_EQ(s.ann.del(QStringLiteral("/tasks/") + s.taskId, revisionOf(t)).status, 200);
    const JSONValue deleted = s.history(s.ann, "task_id", s.taskId).front();
    ASSERT_EQ(textAt(deleted, "action"), QStringLiteral("deleted"));
    ASSERT_EQ(s.restore(s.ed, deleted).status, 200);
    // Deleting and restoring together raise the revision by two, so a to-do deleted at revision 5
    // returns at 7 and clients see it as newer.
    EXPECT_EQ(revisionOf(s.task()), revisionOf(t) + 2);
    // The subtask was deleted along with the to-do and returns in the same group, without a
    // restore of its own.
    EXPECT_EQ(items(s.ann.getIds(QStringLiteral("/subtasks"), {s.subtaskId}).body, "objects").size(), 1u);
    EXPECT_EQ(s.restore(s.ed, deleted).status, 200);
    // The id is live again, so the second restore stops before the tombstone and the revision
    // stays at two above.
    EXPECT_EQ(revisionOf(s.task()), revisionOf(t) + 2);
}

TEST(History, RestoreRefusals)
{
    Story s;
    s.run();
    const JSONValue::Array entries = s.history(s.ann, "task_id", s.taskId);
    SyncTestClient sam(s.h, QStringLiteral("sam@example.org"));
    // Sam fails the reader check, so he learns nothing about whether the entry exists.
    EXPECT_EQ(s.restore(sam, entries[3]).status, 404);
    EXPECT_EQ(s.ann.post(QStringLiteral("/history/") + newId() + QStringLiteral("/restore"), JSONValue::Object{}).status, 404);
    const HttpResult subtask = s.restore(s.ann, entries[0]);
    EXPECT_EQ(subtask.status, 422) << "subtask entries are not restored one by one";

    // An updated row that is gone.
    const JSONValue t = s.task();
    ASSERT_EQ(s.ann.del(QStringLiteral("/tasks/") + s.taskId, revisionOf(t)).status, 200);
    // The entry is the rename, and an update needs a living row to write to. The deletion would
    // have to be undone first.
    const HttpResult gone = s.restore(s.ann, entries[3]);
    EXPECT_EQ(gone.status, 404);
    // The code tells this 404 apart from the plain one for an unknown entry or an unreadable list.
    EXPECT_EQ(textAt(gone.body, "error"), QStringLiteral("gone"));
}

TEST(History, AListGoesBackToAMomentInOneChange)
{
    Story s;
    s.run();
    // Later still: Ed deletes the comment and adds another to-do.
    const JSONValue comment = items(s.ann.getIds(QStringLiteral("/comments"), {s.commentId}).body, "objects").front();
    ASSERT_EQ(s.ann.del(QStringLiteral("/comments/") + s.commentId, revisionOf(comment)).status, 200);
    s.tick();
    const QString bread = newId();
    object(s.ed.createTask(bread, s.listId, QStringLiteral("Bread")));
    // Opened after the last edit, so that only the restore can reach the counts below.
    s.ann.socket();
    s.ed.socket();

    const JSONValue::Array entries = s.history(s.ann, "task_id", s.taskId);
    const JSONValue created = entries.back();
    ASSERT_EQ(summary(created), QStringLiteral("task created created"));
    // The target is the moment of the to-do's creation itself. That entry stays, while the rename,
    // the completion, the comment's adding and deletion, the subtask and "Bread" are all undone.
    const HttpResult r = s.ed.post(QStringLiteral("/lists/") + s.listId + QStringLiteral("/restore"),
        JSONValue::object({{QStringLiteral("at"), at(created, "at")}}));
    ASSERT_EQ(r.status, 200) << r.raw.toStdString();

    const JSONValue t = s.task();
    EXPECT_EQ(textAt(t, "title"), QStringLiteral("Milk"));
    EXPECT_EQ(at(t, "completed"), JSONValue(false));
    // Reopening the to-do must also clear who completed it.
    EXPECT_EQ(at(t, "completed_by_id"), JSONValue());
    EXPECT_TRUE(items(s.ann.getIds(QStringLiteral("/tasks"), {bread}).body, "objects").empty());
    // Both the adding and the deletion of the comment lie after the moment, so it must end up
    // absent and not brought back.
    EXPECT_TRUE(items(s.ann.getIds(QStringLiteral("/comments"), {s.commentId}).body, "objects").empty());
    EXPECT_TRUE(items(s.ann.getIds(QStringLiteral("/subtasks"), {s.subtaskId}).body, "objects").empty());
    // Six entries are undone, yet each client hears of a single change, since they share one
    // commit.
    for (SyncTestClient* c : {&s.ann, &s.ed})
        EXPECT_EQ(c->socket().pushesSoFar(QStringLiteral("user:") + c->userId, QStringLiteral("change")), 1);

    // Text that doesn't parse as an ISO time is refused before anything is undone.
    EXPECT_EQ(s.ed.post(QStringLiteral("/lists/") + s.listId + QStringLiteral("/restore"),
                  JSONValue::object({{QStringLiteral("at"), QStringLiteral("yesterday")}})).status, 422);
}

TEST(History, AListRestoreBringsBackATodoMovedAway)
{
    Story s;
    s.run();
    const QString mine = newId();
    object(s.ann.createList(mine, QStringLiteral("Mine")));
    // The new list belongs to Ann alone, so the move takes the to-do out of Ed's sight.
    object(s.ann.put(QStringLiteral("/tasks/") + s.taskId, with(s.task(), {{"list_id", mine}})));
    const JSONValue::Array entries = s.history(s.ann, "list_id", s.listId);
    // The old list's history holds the move; the children only follow it.
    ASSERT_EQ(summary(entries.front()), QStringLiteral("task updated list_id"));
    // The move is now entry 0 of the to-do, which pushes the rename from index 3 to 4.
    const JSONValue renamed = s.history(s.ann, "task_id", s.taskId)[4];
    ASSERT_EQ(summary(renamed), QStringLiteral("task updated title"));

    // Going back to the rename undoes the move, the subtask, the comment and the completion; the
    // rename shares the chosen moment and stays.
    ASSERT_EQ(s.ann.post(QStringLiteral("/lists/") + s.listId + QStringLiteral("/restore"),
                  JSONValue::object({{QStringLiteral("at"), at(renamed, "at")}})).status, 200);
    const JSONValue t = s.task();
    EXPECT_EQ(textAt(t, "list_id"), s.listId);
    EXPECT_EQ(textAt(t, "title"), QStringLiteral("Oat milk"));
    EXPECT_EQ(at(t, "completed"), JSONValue(false));
    // Asked as Ed, who reads the old list again: the comment was added after the moment, so it
    // doesn't return with the to-do.
    EXPECT_TRUE(items(s.ed.getIds(QStringLiteral("/comments"), {s.commentId}).body, "objects").empty());
}

TEST(History, AListRestoreBringsBackADeletedFileWithItsBytes)
{
    Story s;
    s.run();
    const QString fileId = newId();
    const QByteArray bytes("receipt bytes");
    // A file takes three steps: announce it as pending with its size, send the bytes to the
    // returned upload address, then set the state to ready.
    const HttpResult announced = s.ann.post(QStringLiteral("/files"),
        JSONValue::object({{"id", fileId}, {"task_id", s.taskId}, {"name", "receipt.txt"}, {"content_type", "text/plain"},
            {"byte_size", static_cast<long long>(bytes.size())}, {"state", "pending"}, {"revision", 0}}));
    ASSERT_EQ(announced.status, 200) << announced.raw.toStdString();
    ASSERT_EQ(s.h.request(QStringLiteral("PUT"), QUrl(textAt(announced.body, "upload_url")).path(), bytes).status, 200);
    const JSONValue ready = object(s.ann.put(QStringLiteral("/files/") + fileId, with(at(announced.body, "object"), {{"state", "ready"}})));
    // Gives the deletion a moment of its own. Announcing and setting ready share the one before,
    // so a restore to that moment undoes the deletion alone.
    s.tick();
    ASSERT_EQ(s.ann.del(QStringLiteral("/files/") + fileId, revisionOf(ready)).status, 200);

    const JSONValue::Array entries = s.history(s.ann, "list_id", s.listId);
    ASSERT_EQ(summary(entries[0]), QStringLiteral("file deleted deleted"));
    ASSERT_EQ(summary(entries[1]), QStringLiteral("file updated state"));
    ASSERT_EQ(s.ann.post(QStringLiteral("/lists/") + s.listId + QStringLiteral("/restore"),
                  JSONValue::object({{QStringLiteral("at"), at(entries[1], "at")}})).status, 200);

    const HttpResult link = s.ed.get(QStringLiteral("/files/") + fileId + QStringLiteral("/download"));
    ASSERT_EQ(link.status, 200) << link.raw.toStdString();
    // Comparing the content shows that the stored bytes outlast the deletion, and not just the
    // file's row.
    EXPECT_EQ(s.h.request(QStringLiteral("GET"), QUrl(textAt(link.body, "url")).path()).raw, bytes);
    EXPECT_EQ(textAt(s.task(), "title"), QStringLiteral("Oat milk")) << "earlier changes stay";
}

} // namespace
} // namespace tf::server

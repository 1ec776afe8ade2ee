/*
 * Checks, through the server's HTTP interface, which rows go when a list is deleted. One user
 * builds a list to delete and one to keep, with a row of each dependent kind, and notes for every
 * row whether it should stay. A to-do is moved out before the delete, and afterwards each row is
 * asked for by id and compared with its note.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// A deleted list takes every row below it, and the rows elsewhere that
// point at its to-dos (item links from other lists, reminders, read
// markers); rows of other lists stay, a to-do moved out before with its
// children among them.
TEST(RecordCascade, DeletedListTakesItsContentAndWhatPointsAtIt)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString doomed = newId(), kept = newId();
    object(ann.createList(doomed, QStringLiteral("Doomed")));
    object(ann.createList(kept, QStringLiteral("Kept")));
    const QString t1 = newId(), t2 = newId(), k1 = newId(), moved = newId();
    object(ann.createTask(t1, doomed, QStringLiteral("One")));
    object(ann.createTask(t2, doomed, QStringLiteral("Two")));
    object(ann.createTask(k1, kept, QStringLiteral("Stays")));
    const JSONValue movedTask = object(ann.createTask(moved, doomed, QStringLiteral("Moved out")));

    struct Row {
        const char* what;
        const char* collection;
        QString id;
        // What is expected after the delete: true means the row must still be found.
        bool stays;
    };
    std::vector<Row> rows;
    auto add = [&](const char* what, const char* collection, JSONValue::Object body, bool stays) {
        const QString id = newId();
        body[QStringLiteral("id")] = id;
        // Creates go out with revision 0, and object() takes the record out of each reply.
        body[QStringLiteral("revision")] = 0;
        object(ann.post(QLatin1Char('/') + QString::fromLatin1(collection), JSONValue(std::move(body))));
        rows.push_back(Row{what, collection, id, stays});
    };
    // Shared by three rows, so that the subtasks differ only in their to-do, and thus in whether
    // they should stay.
    auto subtask = [](const QString& task) {
        return JSONValue::Object{{"task_id", task}, {"title", "Step"}, {"completed", false}, {"position", "a0"}};
    };
    add("subtask", "subtasks", subtask(t1), false);
    add("comment", "comments", {{"task_id", t1}, {"text", "Soon"}}, false);
    add("note", "notes", {{"task_id", t1}, {"body", "AAE="}, {"plain_text", "cold"}, {"checklist", JSONValue::Array{}},
        {"checklist_total", 0}, {"checklist_done", 0}}, false);
    add("link", "links", {{"task_id", t1}, {"url", "https://example.org/one"}, {"position", "a0"}}, false);
    add("file", "files", {{"task_id", t1}, {"name", "a.txt"}, {"content_type", "text/plain"}, {"byte_size", 10},
        {"state", "pending"}}, false);
    add("page", "pages", {{"task_id", t2}, {"list_id", doomed}, {"body", "AAEC"}, {"plain_text", ""}}, false);
    // Both ends lie in the deleted list, so this link matches by its own list and by its far end.
    add("item link inside", "item_links", {{"task_id", t1}, {"other_task_id", t2}}, false);
    // Goes because it starts in the deleted list, although the to-do it points at stays.
    add("item link out", "item_links", {{"task_id", t2}, {"other_task_id", k1}}, false);
    // Starts in the kept list, so only a lookup by other_task_id can find it.
    add("item link in from another list", "item_links", {{"task_id", k1}, {"other_task_id", t1}}, false);
    // Names a to-do but no list, so it is reached through the ids of the list's to-dos.
    add("reminder of its to-do", "reminders", {{"task_id", t1}, {"remind_at", "2024-06-01T09:00:00.000Z"}}, false);
    add("read marker of its to-do", "read_markers", {{"task_id", t2}, {"read_through_id", newId()}}, false);
    add("its list preference", "list_preferences", {{"list_id", doomed}, {"sort", "manual"}, {"manual_order", JSONValue::Array{}}},
        false);
    // Created while its to-do is still in the doomed list, so it stays only if the later move
    // takes it along.
    add("subtask of the moved to-do", "subtasks", subtask(moved), true);
    add("subtask of another list", "subtasks", subtask(k1), true);
    add("reminder of another list's to-do", "reminders", {{"task_id", k1}, {"remind_at", "2024-06-02T09:00:00.000Z"}}, true);
    add("another list's preference", "list_preferences", {{"list_id", kept}, {"sort", "manual"}, {"manual_order", JSONValue::Array{}}},
        true);
    // Comes after the subtask was added and before the delete. Had the subtask kept its old
    // list_id, the delete would take it and the check for it would fail.
    object(ann.put(QStringLiteral("/tasks/") + moved, with(movedTask, {{"list_id", kept}, {"revision", 1}})));
    // The to-dos were made without add(), so they are entered by hand. With them the loop below
    // covers the list's own to-dos as well as their children.
    rows.push_back(Row{"to-do of the list", "tasks", t1, false});
    rows.push_back(Row{"another to-do of the list", "tasks", t2, false});
    rows.push_back(Row{"to-do of another list", "tasks", k1, true});
    rows.push_back(Row{"to-do moved out before", "tasks", moved, true});

    // Read again so that the delete sends the revision stored now; the one from the create may be
    // out of date after the writes in between.
    const JSONValue list = items(ann.getIds(QStringLiteral("/lists"), {doomed}).body, "objects").front();
    const HttpResult deleted = ann.del(QStringLiteral("/lists/") + doomed, revisionOf(list));
    ASSERT_EQ(deleted.status, 200) << deleted.raw.toStdString();
    // The deleted list comes back in the reply marked as gone, while a listing by id no longer
    // returns it.
    EXPECT_EQ(at(at(deleted.body, "object"), "gone"), JSONValue(true));
    EXPECT_TRUE(items(ann.getIds(QStringLiteral("/lists"), {doomed}).body, "objects").empty());
    for (const Row& row : rows) {
        // Adds the row's description to a failure message, as the loop would otherwise not show
        // which row failed.
        SCOPED_TRACE(row.what);
        const HttpResult listed = ann.getIds(QLatin1Char('/') + QString::fromLatin1(row.collection), {row.id});
        ASSERT_EQ(listed.status, 200) << listed.raw.toStdString();
        // A missing row is not an error for a listing: the status is 200 either way, and only the
        // count, 1 or 0, tells.
        EXPECT_EQ(items(listed.body, "objects").size(), row.stays ? 1u : 0u);
    }
}

} // namespace
} // namespace tf::server

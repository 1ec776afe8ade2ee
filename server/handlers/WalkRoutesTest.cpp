/*
 * Drives the listing routes as a client that starts with nothing, and checks what a user can and
 * cannot reach that way. walk takes ids from one answer into the next request and returns a set of
 * "type/id" keys. The test seeds rows for Ann and Bo, walks as Bo, then compares the set with what
 * he should and should not meet. Requests made directly after the walk cover ids out of reach,
 * missing ids and an empty listing.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <set>

namespace tf::server {
namespace {

using namespace testing;
using Seen = std::set<QString>; // "type/id"

QString key(const JSONValue& o)
{
    return textAt(o, "type") + QLatin1Char('/') + textAt(o, "id");
}

// Walks like an empty client: root, user, memberships, folders, lists,
// children by id, members, users and user-level rows.
Seen walk(SyncTestClient& c)
{
    Seen seen;
    // Expects a revision of 1 or more on each row, notes its key and hands the array back by
    // value, so that a range-for over the result has an array that lives as long as the loop.
    auto take = [&](const JSONValue::Array& objects) {
        for (const JSONValue& o : objects) {
            EXPECT_GE(revisionOf(o), 1) << key(o).toStdString();
            seen.insert(key(o));
        }
        return objects;
    };
    // /user answers a single "object", wrapped here in an array of one so that it passes the same
    // check as the listings.
    take({at(c.get(QStringLiteral("/user")).body, "object")});
    QStringList listIds;
    QStringList userIds;
    for (const JSONValue& m : take(items(c.get(QStringLiteral("/list_memberships")).body, "objects")))
        listIds << textAt(m, "list_id");
    QStringList folderIds;
    for (const JSONValue& m : take(items(c.get(QStringLiteral("/folder_memberships")).body, "objects")))
        folderIds << textAt(m, "shared_folder_id");
    // Folders come before the lists: a folder's lists add to listIds, which the requests by id and
    // for children below work through.
    for (const JSONValue& f : take(items(c.getIds(QStringLiteral("/shared_folders"), folderIds).body, "objects"))) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("shared_folder_id"), textAt(f, "id"));
        for (const JSONValue& l : take(items(c.get(QStringLiteral("/lists"), q).body, "objects")))
            listIds << textAt(l, "id");
        // addQueryItem appends, so the query starts afresh; otherwise shared_folder_id would be
        // sent twice.
        q = QUrlQuery();
        q.addQueryItem(QStringLiteral("shared_folder_id"), textAt(f, "id"));
        for (const JSONValue& m : take(items(c.get(QStringLiteral("/folder_memberships"), q).body, "objects")))
            userIds << textAt(m, "user_id");
    }
    take(items(c.getIds(QStringLiteral("/lists"), listIds).body, "objects"));
    for (const QString& listId : listIds) {
        const HttpResult children = c.get(QStringLiteral("/lists/") + listId + QStringLiteral("/children"));
        EXPECT_EQ(children.status, 200);
        for (const JSONValue& m : take(items(children.body, "members")))
            userIds << textAt(m, "user_id");
        // Maps a collection's name to entries that carry an id. The name doubles as the path the
        // rows are fetched from, so a new child collection is walked without a change here.
        const JSONValue::Object revisions = *at(children.body, "revisions").objectValue();
        for (const auto& [collection, list] : revisions) {
            QStringList ids;
            for (const JSONValue& e : *list.arrayValue())
                ids << textAt(e, "id");
            // A list may have no rows of a kind. Those are skipped, as the child kinds cannot be
            // listed without ids.
            if (!ids.isEmpty())
                take(items(c.getIds(QLatin1Char('/') + collection, ids).body, "objects"));
        }
    }
    // Users are fetched only now, when both folder members and list members have added their ids.
    // Someone met in several places is asked for more than once, but the set keeps one key.
    take(items(c.getIds(QStringLiteral("/users"), userIds).body, "objects"));
    for (const char* own : {"/private_folders", "/list_preferences", "/settings", "/reminders", "/read_markers", "/blocks"})
        take(items(c.get(QString::fromLatin1(own)).body, "objects"));
    return seen;
}

// A new row is sent with revision 0; walk expects at least 1 on what the server returns.
JSONValue setting(const QString& id, const char* name, const char* value)
{
    return JSONValue::object({{"id", id}, {"revision", 0}, {"key", name}, {"value", value}});
}

TEST(WalkRoutes, AWalkFromNothingReturnsWhatTheUserReachesAndNothingElse)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    // Expects a 200 and returns the "object" of the answer, so that a seeding step that fails is
    // reported where it happens.
    auto ok = [](const HttpResult& r) {
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        return at(r.body, "object");
    };
    auto t = [](const char* type, const QString& id) { return QString::fromLatin1(type) + QLatin1Char('/') + id; };

    // Ann shares a list with Bo (accepted) and a folder (pending).
    const QString shared = newId(), sharedTask = newId(), subtask = newId(), comment = newId();
    ok(ann.createList(shared, QStringLiteral("Shared")));
    ok(ann.createTask(sharedTask, shared, QStringLiteral("Paint")));
    ok(ann.post(QStringLiteral("/subtasks"), JSONValue::object({{"id", subtask}, {"revision", 0}, {"task_id", sharedTask},
        {"list_id", shared}, {"title", "Brush"}, {"completed", false}, {"position", "a0"}})));
    ok(ann.post(QStringLiteral("/comments"),
        JSONValue::object({{"id", comment}, {"revision", 0}, {"task_id", sharedTask}, {"list_id", shared}, {"text", "Blue?"}})));
    const JSONValue invite = ok(ann.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", shared}, {"email", "bo@example.org"}, {"role", "editor"}})));
    // Bo sends back the whole membership as the server returned it, with only its status changed.
    ok(bo.put(QStringLiteral("/list_memberships/") + textAt(invite, "id"), with(invite, {{"status", "accepted"}})));

    const QString folder = newId(), folderList = newId(), folderTask = newId();
    ok(ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", folder}, {"revision", 0}, {"title", "House"},
        {"membership_id", newId()}, {"sidebar_position", "a7"}})));
    ok(ann.post(QStringLiteral("/lists"), JSONValue::object({{"id", folderList}, {"revision", 0}, {"title", "Kitchen"},
        {"position", "a0"}, {"is_inbox", false}, {"shared_folder_id", folder}})));
    ok(ann.createTask(folderTask, folderList, QStringLiteral("Tiles")));
    // This invitation is never accepted. Bo's walk should therefore meet the folder, its list and
    // his membership, but not the task inside the list.
    const JSONValue folderInvite = ok(ann.post(QStringLiteral("/folder_memberships"),
        JSONValue::object({{"id", newId()}, {"shared_folder_id", folder}, {"email", "bo@example.org"}, {"role", "viewer"}})));

    // Both settings use the key "theme", so only their ids tell whether Bo was given Ann's row.
    const QString annSetting = newId(), boSetting = newId(), boList = newId(), boTask = newId();
    ok(ann.post(QStringLiteral("/settings"), setting(annSetting, "theme", "dark")));
    ok(bo.post(QStringLiteral("/settings"), setting(boSetting, "theme", "light")));
    ok(bo.createList(boList, QStringLiteral("Mine")));
    ok(bo.createTask(boTask, boList, QStringLiteral("Secret")));

    const Seen seen = walk(bo);
    const QString boInbox = bo.inboxId();
    // Ann's user row is expected because she is a member of the shared list, whose members walk
    // collects.
    for (const QString& expected : {t("user", bo.userId), t("user", ann.userId), t("list", boInbox), t("list", boList),
             t("task", boTask), t("list", shared), t("task", sharedTask), t("subtask", subtask), t("comment", comment),
             t("list_membership", textAt(invite, "id")), t("shared_folder", folder), t("list", folderList),
             t("folder_membership", textAt(folderInvite, "id")), t("setting", boSetting)})
        EXPECT_TRUE(seen.count(expected)) << "missing " << expected.toStdString();
    for (const QString& hidden : {t("list", ann.inboxId()), t("task", folderTask), t("setting", annSetting)})
        EXPECT_FALSE(seen.count(hidden)) << "leaked " << hidden.toStdString();
    // Ann's two list memberships of her own lists stay out; the shared list's do not.
    int memberships = 0;
    // The slash in the prefix ends the type name. A membership met both in the user's own listing
    // and among a list's members counts once, since Seen is a set.
    for (const QString& k : seen)
        memberships += k.startsWith(QStringLiteral("list_membership/"));
    EXPECT_EQ(memberships, 4); // Bo's inbox and list, Bo and Ann on the shared list

    // Asked for by id, what is out of reach is left out; a list's children 404.
    EXPECT_TRUE(items(bo.getIds(QStringLiteral("/tasks"), {folderTask, newId()}).body, "objects").empty());
    EXPECT_TRUE(items(bo.getIds(QStringLiteral("/settings"), {annSetting}).body, "objects").empty());
    EXPECT_EQ(ann.get(QStringLiteral("/lists/") + boList + QStringLiteral("/children")).status, 404);
    EXPECT_EQ(ann.get(QStringLiteral("/tasks")).status, 422); // the child kinds need ids
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("list_id"), shared);
    // One entry, for "Paint": the subtask and the comment on the same list are not counted as
    // tasks.
    EXPECT_EQ(items(bo.get(QStringLiteral("/tasks/revisions"), q).body, "revisions").size(), 1u);
    // Compares the whole body, so a missing "objects" or an extra field would fail too.
    EXPECT_EQ(ann.get(QStringLiteral("/blocks")).body, JSONValue::object({{"objects", JSONValue::Array{}}}));
}

} // namespace
} // namespace tf::server

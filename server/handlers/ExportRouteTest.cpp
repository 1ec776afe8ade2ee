/*
 * Checks that GET /export returns what each account can see and nothing more. One test builds all
 * its data through HTTP clients on a shared Harness: Ann's own rows, a list Bo shares and Ann
 * accepts, one she is only invited to, and one Bo keeps to himself. It then compares the ids under
 * `records`, type by type, with the ids it generated up front. Cal, who shares nothing, shows the
 * export of an account with no ties.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <set>

namespace tf::server {
namespace {

using namespace testing;

// A set makes the comparisons independent of the order of the reply; a record sent twice would not
// show as a difference.
std::set<QString> idsIn(const JSONValue& records, const char* type)
{
    std::set<QString> ids;
    for (const JSONValue& r : items(records, type))
        ids.insert(textAt(r, "id"));
    return ids;
}

// Ann's export holds her own rows and what Bo shares with her, never Bo's
// private rows nor the content of a list she is only invited to.
TEST(Export, HoldsEverythingTheCallerSeesAndNothingElse)
{
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    SyncTestClient cal{h, QStringLiteral("cal@example.org")};
    const QString annList = newId(), annTask = newId(), shared = newId(), sharedTask = newId(), pending = newId(),
                  pendingTask = newId(), boList = newId(), boTask = newId(), setting = newId();
    // EXPECT doesn't stop the test, so a failed step prints its raw reply and the steps after it
    // still run.
    auto ok = [](const HttpResult& r) {
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        return r.body;
    };
    ok(ann.createList(annList, QStringLiteral("Mine")));
    ok(ann.createTask(annTask, annList, QStringLiteral("Milk")));
    ok(ann.post(QStringLiteral("/settings"),
        JSONValue::object({{"id", setting}, {"revision", 0}, {"key", "theme"}, {"value", "dark"}})));
    for (const QString& list : {shared, pending, boList})
        ok(bo.createList(list, QStringLiteral("Bo's")));
    ok(bo.createTask(sharedTask, shared, QStringLiteral("Paint")));
    ok(bo.createTask(pendingTask, pending, QStringLiteral("Hidden")));
    ok(bo.createTask(boTask, boList, QStringLiteral("Private")));
    // The invitation is kept because accepting it sends the whole membership back with only its
    // status changed.
    const JSONValue invite = at(ok(bo.post(QStringLiteral("/list_memberships"),
                                    JSONValue::object({{"id", newId()}, {"list_id", shared}, {"email", "ann@example.org"}, {"role", "editor"}}))),
        "object");
    ok(ann.put(QStringLiteral("/list_memberships/") + textAt(invite, "id"), with(invite, {{"status", "accepted"}})));
    // This invitation stays unanswered, so `pending` must be in Ann's export while `pendingTask`
    // must not.
    ok(bo.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", pending}, {"email", "ann@example.org"}, {"role", "viewer"}})));

    const JSONValue reply = ok(ann.get(QStringLiteral("/export")));
    EXPECT_EQ(textAt(reply, "format"), QStringLiteral("tallyforge-export"));
    EXPECT_EQ(at(reply, "version"), JSONValue(1));
    EXPECT_EQ(textAt(at(reply, "user"), "id"), ann.userId);
    const JSONValue records = at(reply, "records");
    const std::set<QString> lists = idsIn(records, "list");
    // Lists are looked up one by one, not compared as a whole set, so that a list the test didn't
    // make, such as an inbox, can't break it.
    for (const QString& seen : {annList, shared, pending})
        EXPECT_TRUE(lists.count(seen)) << seen.toStdString();
    EXPECT_FALSE(lists.count(boList));
    EXPECT_EQ(idsIn(records, "task"), (std::set<QString>{annTask, sharedTask}));
    EXPECT_EQ(idsIn(records, "setting"), std::set<QString>{setting});
    // Bo is in Ann's export because they share a list; Cal, who has no tie to her, must be absent.
    EXPECT_EQ(idsIn(records, "user"), (std::set<QString>{ann.userId, bo.userId}));
    // Every type is there, even when empty; the root is not a record.
    for (const char* type : {"block", "comment", "private_folder", "shared_folder", "folder_membership"})
        EXPECT_TRUE(at(records, type).arrayValue()) << type;
    EXPECT_TRUE(at(records, "root").isNull());
    // Cal shares nothing with Ann or Bo.
    EXPECT_EQ(idsIn(at(ok(cal.get(QStringLiteral("/export"))), "records"), "user"), std::set<QString>{cal.userId});
}

} // namespace
} // namespace tf::server

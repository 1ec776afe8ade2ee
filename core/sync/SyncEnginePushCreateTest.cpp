/*
 * Pushes queued creates against a fake transport and checks the body each POST carries, and what
 * the store and the refusal handler hold after the answer. A test usually queues its records
 * through the engine's editing calls, changes rows where needed, and then calls pushedBody, which
 * runs one pass and returns the body sent for one record. That body is built when the create is
 * first sent, so row changes made before the pass show in it and those made after a failed send do
 * not. Refusals gather in one vector for the whole of a test.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using testing::kMe;
using testing::makeMembership;

class SyncEnginePushCreateTest : public testing::SyncEngineFixture {
protected:
    std::vector<Refusal> refusals;

    void SetUp() override
    {
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
    }

    // The body of the POST of `id` to `path` the pass sent, answered `status`
    // (0: a success that names nothing).
    JSONValue::Object pushedBody(const QString& path, const QString& id, std::int64_t status = 0)
    {
        // Without this, a create already sent by an earlier pass would match the search below, and
        // a resend would be compared with itself.
        server->requests.clear();
        // Captured by value, since the transport keeps this function after the call returns.
        // Requests to other paths succeed, so a refusal hits just the one table. A status that
        // makes the change wait, such as 503, would leave through blockOn instead of returning a
        // body.
        server->fallback = [path, status](const FakeTransport::Request& request) -> JSONValue {
            if (request.path == path && status != 0)
                throw ApiError(status, JSONValue::object({{"message", "No room"}}));
            return JSONValue::object({});
        };
        blockOn(engine->pushPending());
        // The id is compared too, as one pass may post several records to the same path.
        for (const FakeTransport::Request& request : server->requests)
            if (request.method == QStringLiteral("POST") && request.path == path
                && request.body[QStringLiteral("id")] && *request.body[QStringLiteral("id")] == JSONValue(id))
                return *request.body.objectValue();
        ADD_FAILURE() << "no POST to " << path.toStdString();
        return {};
    }

    // The owner's membership row must exist: the result is read without a check.
    QString ownMembershipID(const QString& listID)
    {
        return store->read([&](sql::Handle& h) { return Store::ownListMembership(listID, kMe, h)->id; });
    }
};

TEST_F(SyncEnginePushCreateTest, AListCreateCarriesTheOwnersMembership)
{
    const PrivateFolderRecord folder = engine->memberships().createPrivateFolder(QStringLiteral("Home"));
    struct Case {
        const char* name;
        std::function<QString()> create;
        bool membership;
        std::optional<QString> privateFolder;
    };
    const std::vector<Case> cases = {
        {"in a private folder", [&] { return engine->tasks().createList(QStringLiteral("A"), folder.id).id; }, true, folder.id},
        {"at the top level", [&] { return engine->tasks().createList(QStringLiteral("B")).id; }, true, std::nullopt},
        {"in a shared folder, even with a membership row",
         [&] {
             // The membership row is there, yet the body leaves it out: for a list in a shared
             // folder the body is finished before the membership is looked up.
             const QString id = engine->tasks().createList(QStringLiteral("C"), std::nullopt, QStringLiteral("sf1")).id;
             put(makeMembership(QStringLiteral("m-c"), kMe, id));
             return id;
         },
         false, std::nullopt},
        {"without the owner's membership row",
         [&] {
             // The row goes after the create is queued but before the pass, which reads it only
             // when it builds the body.
             const QString id = engine->tasks().createList(QStringLiteral("D")).id;
             testing::deleteRowsWhere(*store, QStringLiteral("list_memberships"), QStringLiteral("list_id"), id);
             return id;
         },
         false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops the private folder's own create, so each pass starts with just the changes of
        // its case.
        testing::clearTables(*store, {"pending"});
        const QString id = c.create();
        const std::optional<MembershipRecord> own =
            store->read([&](sql::Handle& h) { return Store::ownListMembership(id, kMe, h); });

        const JSONValue::Object body = pushedBody(QStringLiteral("/lists"), id);

        EXPECT_EQ(body.at(QStringLiteral("id")), JSONValue(id));
        EXPECT_EQ(body.count(QStringLiteral("membership_id")), c.membership ? 1u : 0u);
        EXPECT_EQ(body.count(QStringLiteral("sidebar_position")), c.membership ? 1u : 0u);
        if (c.membership) {
            EXPECT_EQ(body.at(QStringLiteral("membership_id")), JSONValue(own->id));
            EXPECT_EQ(body.at(QStringLiteral("sidebar_position")), JSONValue(own->sidebarPosition));
        }
        // Absent, never null, without a folder.
        EXPECT_EQ(body.count(QStringLiteral("private_folder_id")), c.privateFolder ? 1u : 0u);
        if (c.privateFolder) {
            EXPECT_EQ(body.at(QStringLiteral("private_folder_id")), JSONValue(*c.privateFolder));
        }
    }
}

TEST_F(SyncEnginePushCreateTest, ASharedFolderCreateCarriesTheOwnersFolderMembership)
{
    const SharedFolderRecord folder = engine->memberships().createSharedFolder(QStringLiteral("Team"));
    const FolderMembershipRecord own =
        *store->read([&](sql::Handle& h) { return Store::ownFolderMembership(folder.id, kMe, h); });
    JSONValue::Object body = pushedBody(QStringLiteral("/shared_folders"), folder.id);
    EXPECT_EQ(body.at(QStringLiteral("title")), JSONValue("Team"));
    EXPECT_EQ(body.at(QStringLiteral("membership_id")), JSONValue(own.id));
    EXPECT_EQ(body.at(QStringLiteral("sidebar_position")), JSONValue(own.sidebarPosition));

    // A second folder whose membership row is deleted before the push: the create still goes out,
    // without the two owner fields.
    const SharedFolderRecord alone = engine->memberships().createSharedFolder(QStringLiteral("Alone"));
    testing::deleteRowsWhere(*store, QStringLiteral("folder_memberships"), QStringLiteral("shared_folder_id"), alone.id);
    body = pushedBody(QStringLiteral("/shared_folders"), alone.id);
    EXPECT_EQ(body.count(QStringLiteral("membership_id")), 0u);
    EXPECT_EQ(body.count(QStringLiteral("sidebar_position")), 0u);
}

TEST_F(SyncEnginePushCreateTest, AResentCreateSendsTheFirstBodyWhateverChangedSince)
{
    const PrivateFolderRecord home = engine->memberships().createPrivateFolder(QStringLiteral("Home"));
    const ListRecord list = engine->tasks().createList(QStringLiteral("Groceries"), home.id);
    // The folder's create succeeds and the list's fails in transport, after its body was recorded
    // as sent, so the engine cannot tell whether the server has it.
    server->fallback = [](const FakeTransport::Request& request) -> JSONValue {
        if (request.path == QStringLiteral("/lists"))
            throw std::runtime_error("connection reset");
        return JSONValue::object({});
    };
    EXPECT_THROW(blockOn(engine->pushPending()), std::runtime_error);
    // Copied, because pushedBody clears the recorded requests. The failure ends the pass, which
    // makes the last request the list's.
    const JSONValue first = server->requests.back().body;

    // Each edit changes something that a body built anew would read: the sidebar position, the
    // private folder and the title.
    engine->memberships().setSidebarPosition(ownMembershipID(list.id), QStringLiteral("zz"));
    engine->memberships().placeList(list.id, std::nullopt);
    engine->tasks().renameList(list.id, QStringLiteral("Food"));
    const JSONValue::Object again = pushedBody(QStringLiteral("/lists"), list.id);

    EXPECT_EQ(JSONValue(again), first);
    EXPECT_EQ(again.at(QStringLiteral("private_folder_id")), JSONValue(home.id));
    EXPECT_EQ(again.at(QStringLiteral("title")), JSONValue("Groceries"));
}

TEST_F(SyncEnginePushCreateTest, ARefusedListCreateTakesItsContentsAndMembershipsButNotItsPreferences)
{
    const ListRecord list = engine->tasks().createList(QStringLiteral("Groceries"));
    engine->tasks().createTask(list.id, QStringLiteral("Milk"), {});
    engine->order().setSort(list.id, QStringLiteral("title"));
    const std::int64_t preferences = rows("list_preferences");
    // Keeps the later comparison from passing on zero rows.
    ASSERT_GT(preferences, 0);

    pushedBody(QStringLiteral("/lists"), list.id, 403);

    for (const char* table : {"lists", "tasks", "list_memberships"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rows(QString::fromLatin1(table)), 0);
    }
    // Entries of the preference are not counted, since they may outlive the list; those of the
    // list and its task must be gone.
    for (const char* table : {"pending", "sent_creates"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(testing::rowsWhereNot(*store, QString::fromLatin1(table), QStringLiteral("entity_type"),
                                        QStringLiteral("list_preference")),
                  0);
    }
    EXPECT_EQ(rows("list_preferences"), preferences);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].type(), EntityType::list);
    EXPECT_EQ(refusals[0].status(), 403);
    EXPECT_EQ(refusals[0].reason(), QStringLiteral("No room"));
}

TEST_F(SyncEnginePushCreateTest, ARefusedSharedFolderCreateTakesOnlyItsOwnRow)
{
    const SharedFolderRecord folder = engine->memberships().createSharedFolder(QStringLiteral("Team"));
    // Put in as a stored row inside the folder, to show that removing the folder leaves its lists,
    // and the owner's membership row, in place.
    put(testing::makeList(QStringLiteral("l-in"), 5, folder.id));

    pushedBody(QStringLiteral("/shared_folders"), folder.id, 422);

    EXPECT_EQ(rows("shared_folders"), 0);
    EXPECT_EQ(rows("pending"), 0);
    EXPECT_EQ(rows("folder_memberships"), 1);
    EXPECT_EQ(rows("lists", "id", QStringLiteral("l-in")), 1);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].type(), EntityType::sharedFolder);
}

TEST_F(SyncEnginePushCreateTest, ABusyAnswerToACreateRemovesNothing)
{
    const ListRecord list = engine->tasks().createList(QStringLiteral("Groceries"));
    // The same create meets all three answers in turn: the first pass records it as sent, and the
    // later two resend that record.
    for (const std::int64_t status : {429, 500, 503}) {
        SCOPED_TRACE(status);
        server->fallback = [status](const FakeTransport::Request&) -> JSONValue { throw ApiError(status, JSONValue()); };
        EXPECT_THROW(blockOn(engine->pushPending()), ApiError);
        EXPECT_EQ(rows("lists"), 1);
        EXPECT_EQ(rows("list_memberships"), 1);
        EXPECT_TRUE(store->pending(EntityType::list, list.id));
    }
    EXPECT_TRUE(refusals.empty());
}

} // namespace
} // namespace tf

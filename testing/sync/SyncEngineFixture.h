#pragma once

// An engine over an in-memory store migrated for real, a scripted transport
// and a hand-driven clock (test code only), with short makers for rows.

#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"
#include "testing/net/FakeTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tf::testing {

inline const QString kMe = QStringLiteral("u-me");

class SyncEngineFixture : public ::testing::Test {
protected:
    FakeClock clock;
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<FakeTransport> server = std::make_shared<FakeTransport>();
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, server, kMe, clock);

    template <class R>
    void put(const R& record)
    {
        store->write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    std::int64_t count(const QString& sql)
    {
        return store->read([&](sql::Handle& h) { return *h.scalar(sql)->integer(); });
    }

    void seedPending(EntityType type, const QString& id, PendingKind kind)
    {
        store->write([&](sql::Handle& h) { Store::upsertPending(type, id, kind, h); });
    }

    void seedBase(EntityType type, const QString& id, const JSONValue::Object& json)
    {
        store->write([&](sql::Handle& h) { Store::saveBase(type, id, json, h); });
    }
};

inline ListRecord makeList(const QString& id, std::int64_t revision = 5,
                           std::optional<QString> sharedFolderID = std::nullopt)
{
    return ListRecord(id, revision, QStringLiteral("List ") + id, QStringLiteral("a0"), false,
                      std::move(sharedFolderID), std::nullopt);
}

inline TaskRecord makeTask(const QString& id, const QString& listID, std::int64_t revision = 5)
{
    TaskRecord task;
    task.id = id;
    task.revision = revision;
    task.listID = listID;
    task.title = QStringLiteral("To-do ") + id;
    task.position = QStringLiteral("a0");
    return task;
}

inline MembershipRecord makeMembership(const QString& id, const QString& userID, const QString& listID,
                                       std::int64_t revision = 5)
{
    return MembershipRecord(id, revision, userID, listID, QStringLiteral("editor"), false, QStringLiteral("accepted"),
                            std::nullopt, QStringLiteral("a0"), std::nullopt);
}

inline FolderMembershipRecord makeFolderMembership(const QString& id, const QString& userID,
                                                   const QString& folderID, std::int64_t revision = 5)
{
    FolderMembershipRecord m;
    m.id = id;
    m.revision = revision;
    m.userID = userID;
    m.sharedFolderID = folderID;
    m.role = QStringLiteral("editor");
    m.status = QStringLiteral("accepted");
    m.sidebarPosition = QStringLiteral("a0");
    return m;
}

inline SharedFolderRecord makeSharedFolder(const QString& id, std::int64_t revision = 5)
{
    SharedFolderRecord f;
    f.id = id;
    f.revision = revision;
    f.title = QStringLiteral("Folder ") + id;
    return f;
}

inline CommentRecord makeComment(const QString& id, const QString& taskID, const QString& listID)
{
    CommentRecord c;
    c.id = id;
    c.revision = 5;
    c.taskID = taskID;
    c.listID = listID;
    c.authorID = kMe;
    c.text = QStringLiteral("comment ") + id;
    return c;
}

} // namespace tf::testing

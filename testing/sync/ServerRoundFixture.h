#pragma once

// Devices syncing with the stand-in server in this process over real
// loopback HTTP (test code only): each device is a store of its own, an
// engine and a transport that records the paths it was asked for.

#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace tf::testing {

namespace st = server::testing;

// Passes every request on and keeps its path.
class RecordingTransport final : public ApiTransport {
public:
    explicit RecordingTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}

    QStringList paths;

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        paths.append(path);
        std::shared_ptr<ApiTransport> inner = inner_;
        QCoro::Task<JSONValue> sent = inner->request(std::move(method), std::move(path), std::move(body));
        co_return co_await std::move(sent);
    }

private:
    std::shared_ptr<ApiTransport> inner_;
};

struct SyncedDevice {
    std::shared_ptr<Store> store;
    std::shared_ptr<RecordingTransport> transport;
    std::shared_ptr<SyncEngine> engine;

    void sync(bool walk = false) { blockOn(engine->sync(walk)); }
    void walk() { blockOn(engine->walk()); }

    // The ids of a table, sorted.
    QStringList ids(const QString& table) const
    {
        QStringList found = store->read([&](sql::Handle& h) {
            QStringList all;
            for (const sql::Row& r : h.query(QStringLiteral("SELECT id FROM ") + table))
                all.append(r.text(QStringLiteral("id")));
            return all;
        });
        found.sort();
        return found;
    }
    template <class R>
    std::optional<R> find(const QString& id) const
    {
        return store->read([&](sql::Handle& h) { return Store::find<R>(id, h); });
    }
};

class ServerRoundFixture : public ::testing::Test {
protected:
    // The server's time, which tests move on so that changes have moments of their own.
    FakeClock serverClock;
    // That time stands still between the moves, so a limit of requests a
    // minute would count a whole test's, its polling of the server among
    // them, as one minute's, and refuse the rest: no limit here.
    st::Harness harness{[](server::ServerOptions& options) {
                            options.dev = true;
                            options.rateLimit = 0;
                        },
        &serverClock};

    // A new device of the client's user with an empty store.
    SyncedDevice device(const st::SyncTestClient& client)
    {
        auto http = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(client.token));
        SyncedDevice d;
        d.store = std::make_shared<Store>(std::nullopt);
        d.transport = std::make_shared<RecordingTransport>(http);
        d.engine = SyncEngine::create(d.store, d.transport, client.userId, Clock::system());
        return d;
    }

    // The changes a device has still to push.
    static std::int64_t queued(const SyncedDevice& d)
    {
        return d.store->read(
            [](sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); });
    }

    static JSONValue ok(const st::HttpResult& result)
    {
        EXPECT_EQ(result.status, 200) << result.raw.toStdString();
        return st::at(result.body, "object");
    }

    // Invites the other user to the owner's list and has it accepted;
    // answers the membership id.
    static QString shareList(st::SyncTestClient& owner, const QString& listID, st::SyncTestClient& invitee,
                             const QString& email)
    {
        const JSONValue invite = ok(owner.post(QStringLiteral("/list_memberships"),
                                               JSONValue::object({{"id", st::newId()}, {"list_id", listID},
                                                                  {"email", email}, {"role", "editor"}})));
        const QString id = st::textAt(invite, "id");
        ok(invitee.put(QStringLiteral("/list_memberships/") + id, st::with(invite, {{"status", "accepted"}})));
        return id;
    }

    // A shared folder of the owner holding one list, with the other user's
    // accepted membership; answers the membership id.
    static QString shareFolder(st::SyncTestClient& owner, const QString& folderID, const QString& listID,
                               st::SyncTestClient& invitee, const QString& email)
    {
        ok(owner.post(QStringLiteral("/shared_folders"),
                      JSONValue::object({{"id", folderID}, {"revision", 0}, {"title", "House"},
                                         {"membership_id", st::newId()}, {"sidebar_position", "a7"}})));
        ok(owner.post(QStringLiteral("/lists"),
                      JSONValue::object({{"id", listID}, {"revision", 0}, {"title", "Kitchen"}, {"position", "a0"},
                                         {"is_inbox", false}, {"shared_folder_id", folderID}})));
        const JSONValue invite = ok(owner.post(QStringLiteral("/folder_memberships"),
                                               JSONValue::object({{"id", st::newId()}, {"shared_folder_id", folderID},
                                                                  {"email", email}, {"role", "editor"}})));
        const QString id = st::textAt(invite, "id");
        ok(invitee.put(QStringLiteral("/folder_memberships/") + id, st::with(invite, {{"status", "accepted"}})));
        return id;
    }
};

// Two people with accounts on the server.
class AnnAndBobFixture : public ServerRoundFixture {
protected:
    const QString annMail = QStringLiteral("ann@example.org");
    const QString bobMail = QStringLiteral("bob@example.org");
    st::SyncTestClient ann{harness, annMail};
    st::SyncTestClient bob{harness, bobMail};
};

// Ann's list with one to-do, shared with Bob, and a device of each that has
// walked it once.
class SharedListFixture : public AnnAndBobFixture {
protected:
    const QString list = st::newId(), task = st::newId();
    SyncedDevice annLaptop = device(ann);
    SyncedDevice bobPhone = device(bob);

    void SetUp() override
    {
        ok(ann.createList(list, QStringLiteral("Shared")));
        ok(ann.createTask(task, list, QStringLiteral("Paint")));
        shareList(ann, list, bob, bobMail);
        annLaptop.sync();
        bobPhone.sync();
    }
};

} // namespace tf::testing

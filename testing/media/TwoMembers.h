#pragma once

// Two people who share one list on the stand-in server in this process (test
// code only), each with a device of their own: a store and an engine
// talking real HTTP to the server.

#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <memory>

namespace tf::testing {

struct MemberDevice {
    MemberDevice(server::testing::Harness& harness, server::testing::SyncTestClient& client)
        : engine(SyncEngine::create(
            store, std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(client.token)),
            client.userId, Clock::system()))
    {
    }
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine;
};

// Ann owns the list "Shared"; Ed has accepted her invitation as a viewer.
struct TwoMembers {
    TwoMembers()
    {
        namespace st = server::testing;
        ann.createList(listId, QStringLiteral("Shared"));
        const JSONValue invite = st::at(ann.post(QStringLiteral("/list_memberships"),
                                                 JSONValue::object({{"id", st::newId()},
                                                                    {"list_id", listId},
                                                                    {"email", "ed@example.org"},
                                                                    {"role", "viewer"}}))
                                            .body,
                                        "object");
        ed.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"),
               st::with(invite, {{"status", "accepted"}}));
    }

    server::testing::Harness harness;
    server::testing::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    server::testing::SyncTestClient ed{harness, QStringLiteral("ed@example.org")};
    QString listId = server::testing::newId();
    MemberDevice annDevice{harness, ann};
    MemberDevice edDevice{harness, ed};
};

} // namespace tf::testing

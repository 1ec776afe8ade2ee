#pragma once

// A device's store seeded from the stand-in server's records, as a walk
// would write them (test code only).

#include "core/model/records/EntityType.h"
#include "core/net/ApiTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace tf::testing {

// The server's copies of the records, as the transport's account sees them.
inline std::vector<JSONValue> serverCopies(ApiTransport& transport, EntityType type, const QStringList& ids)
{
    const JSONValue reply = blockOn(transport.request(
        QStringLiteral("GET"), QLatin1Char('/') + type.table(),
        JSONValue::object({{"ids", JSONValue(JSONValue::Array(ids.begin(), ids.end()))}})));
    return server::testing::items(reply, "objects");
}

inline void seedFromServer(ApiTransport& transport, SyncEngine& engine, EntityType type, const QStringList& ids)
{
    const std::vector<JSONValue> copies = serverCopies(transport, type, ids);
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(ids.size())) << type.table().toStdString();
    engine.store().write([&](sql::Handle& h) {
        for (const JSONValue& copy : copies)
            engine.apply(copy, h, false);
    });
}

} // namespace tf::testing

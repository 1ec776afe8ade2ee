// The walk's fetches against the stand-in server in this process, over
// real loopback HTTP.

#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

// The setting and the list are created through the client's own requests, then read back by an
// engine that starts with a new store. What the assertions see can therefore only have come over
// HTTP.
TEST(SyncEngineWalkServer, UserLevelListingsAndRecordsByIdComeFromTheServer)
{
    st::Harness harness;
    st::SyncTestClient ann(harness, QStringLiteral("ann@example.org"));
    const QString setting = st::newId(), list = st::newId();
    ASSERT_EQ(ann.post(QStringLiteral("/settings"),
                       JSONValue::object({{"id", setting}, {"revision", 0}, {"key", "theme"}, {"value", "dark"}}))
                  .status,
              200);
    // Asserted rather than expected, since the fetch by id further down has nothing to find if the
    // list was not created.
    ASSERT_EQ(ann.createList(list, QStringLiteral("Errands")).status, 200);

    auto transport = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token));
    auto store = std::make_shared<Store>(std::nullopt);
    auto engine = SyncEngine::create(store, transport, ann.userId, Clock::system());

    const SyncEngine::UserLevel level = blockOn(engine->serverUserLevel());
    ASSERT_EQ(level.settings.size(), 1u);
    EXPECT_EQ(level.settings[0].id, setting);
    EXPECT_EQ(level.settings[0].value, QStringLiteral("dark"));
    // The test posts no block, yet the listing has to come back as a value: an empty list and no
    // list mean different things when the walk writes blocks.
    EXPECT_TRUE(level.blocks.has_value());

    const std::vector<ListRecord> lists =
        blockOn(engine->fetchRecords<ListRecord>(QStringLiteral("/lists"), {list, ann.inboxId()}));
    // Both sides are sorted before they are compared, so the order of the records in the reply
    // does not matter.
    QStringList ids;
    for (const ListRecord& l : lists)
        ids.append(l.id);
    ids.sort();
    QStringList expected = {list, ann.inboxId()};
    expected.sort();
    EXPECT_EQ(ids, expected);
}

} // namespace
} // namespace tf

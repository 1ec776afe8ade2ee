/*
 * Asks for the tip jar setting through the engine with scripted server answers. The tests cover
 * the shapes a reply can take, failures by status and by transport, and a request made while
 * another one holds the network turn.
 */
#include "core/handoff/TipJarEnabled.h"

#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;

class TipJarEnabledTest : public SyncEngineFixture {};

TEST_F(TipJarEnabledTest, OnlyABooleanTrueEnables)
{
    // The near misses matter most: the text "true" and the number 1 must not pass for a boolean.
    const std::pair<JSONValue, bool> replies[] = {
        {JSONValue::object({{"enabled", true}}), true},
        {JSONValue::object({{"enabled", false}}), false},
        {JSONValue::object({{"enabled", "true"}}), false},
        {JSONValue::object({{"enabled", 1}}), false},
        {JSONValue::object({}), false},
        {JSONValue::array({true}), false},
        {JSONValue(), false},
    };
    for (const auto& [reply, enabled] : replies) {
        // Emptied for each case, so that the count below is of this case's requests and index 0 is
        // this case's.
        server->requests.clear();
        server->answer(QStringLiteral("GET"), QStringLiteral("/tip_jar"), reply);
        EXPECT_EQ(blockOn(handoff::tipJarEnabled(*engine)), enabled) << reply.description().toStdString();
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].body, JSONValue::object({}));
    }
}

TEST_F(TipJarEnabledTest, AnyFailureIsFalse)
{
    server->answerStatus(QStringLiteral("GET"), QStringLiteral("/tip_jar"), 404,
                         JSONValue::object({{"error", "not_found"}}));
    EXPECT_FALSE(blockOn(handoff::tipJarEnabled(*engine)));
    server->answerStatus(QStringLiteral("GET"), QStringLiteral("/tip_jar"), 500);
    EXPECT_FALSE(blockOn(handoff::tipJarEnabled(*engine)));
    // Unscripted: the transport's own failure.
    EXPECT_FALSE(blockOn(handoff::tipJarEnabled(*engine)));
}

TEST_F(TipJarEnabledTest, AskedWithoutWaitingForTheNetworkTurn)
{
    // Held without an answer, this request keeps the network turn taken while the tip jar is asked
    // about.
    server->hold(QStringLiteral("GET"), QStringLiteral("/root"));
    auto round = TaskProbe<JSONValue>::start(engine->withNetworkLock([this]() {
        return server->request(QStringLiteral("GET"), QStringLiteral("/root"), JSONValue::object({}));
    }));
    server->answer(QStringLiteral("GET"), QStringLiteral("/tip_jar"), JSONValue::object({{"enabled", true}}));
    auto asked = TaskProbe<bool>::start(handoff::tipJarEnabled(*engine));
    // Had the call queued for the network turn, it would still be pending here, because the round
    // has not ended.
    ASSERT_TRUE(asked->done());
    EXPECT_TRUE(asked->value());
    EXPECT_TRUE(engine->networkBusy());
    // Lets the round finish, so that no coroutine is left waiting when the fixture goes away.
    server->held(0).resolve(JSONValue::object({}));
    EXPECT_TRUE(round->done());
}

} // namespace
} // namespace tf

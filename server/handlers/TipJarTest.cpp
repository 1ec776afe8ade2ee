/*
 * Starts a fresh harness with the option off and then on, and compares the raw reply, so a missing
 * or extra key would fail too.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

TEST(TipJar, AnswersTheServersSetting)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Harness h([on](ServerOptions& o) { o.tipJar = on; });
        SyncTestClient ann{h, QStringLiteral("ann@example.org")};
        const HttpResult r = ann.get(QStringLiteral("/tip_jar"));
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.raw, on ? QByteArray(R"({"enabled":true})") : QByteArray(R"({"enabled":false})"));
    }
}

} // namespace
} // namespace tf::server

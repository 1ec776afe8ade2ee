#include "testing/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::Harness;
using testing::TestSocket;

TEST(ChannelSocket, MessageOverTheCapClosesWith1009)
{
    Harness h;
    TestSocket socket(TestSocket::url(h.base(), "any"));
    ASSERT_TRUE(socket.isOpen());
    socket.sendText(QString(17 * 1024 * 1024, QLatin1Char('x')));
    EXPECT_TRUE(testing::spinUntil([&] { return socket.closed; }, 30000));
    EXPECT_EQ(socket.closeCode, 1009);
}

} // namespace
} // namespace tf::server

#include "platform/netwatch/NetlinkPathMonitor.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Against this machine's kernel: whatever the network looks like here, the
// first report comes at once and nothing follows a stop.
TEST(NetlinkPathMonitorTest, reportsThePathAtOnceAndNothingAfterStop)
{
    NetlinkPathMonitor monitor;
    int reports = 0;
    monitor.start([&](const NetworkPath&) { ++reports; });
    EXPECT_EQ(reports, 1);
    monitor.stop();
    monitor.start([&](const NetworkPath&) { ++reports; });
    EXPECT_EQ(reports, 1) << "a stopped monitor is not started again";
}

} // namespace
} // namespace tf

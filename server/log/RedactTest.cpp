#include "server/log/Redact.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

TEST(Redact, HidesTokensAndCapabilities)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/socket/websocket?token=abc&vsn=2.0.0", "/socket/websocket?token=\u2026&vsn=2.0.0"},
        {"/socket/websocket?vsn=2.0.0&TOKEN=abc", "/socket/websocket?vsn=2.0.0&TOKEN=\u2026"},
        {"/uploads/secretcap", "/uploads/\u2026"},
        {"/downloads/secretcap/extra", "/downloads/\u2026/\u2026"},
        {"/join/tok", "/join/\u2026"},
        {"/calendar/tok.ics", "/calendar/\u2026"},
        {"/auth/apple?challenge=c&device=Mac", "/auth/apple?challenge=\u2026&device=Mac"},
        {"/api/v1/lists/abc/children", "/api/v1/lists/abc/children"},
        {"/api/v1/tasks?ids=a,b", "/api/v1/tasks?ids=a,b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redact::target(QString::fromUtf8(c.in)).toStdString(), c.out);
}

} // namespace
} // namespace tf::server

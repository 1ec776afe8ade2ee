/*
 * Checks that session tokens are cut from text and addresses, and that unencrypted addresses are
 * accepted for loopback hosts alone.
 */
#include "core/net/Redaction.h"
#include "core/net/ServerSecurity.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(RedactionTest, tokenValuesNeverSurvive)
{
    struct Case {
        QString text;
        QString redacted;
    };
    // A value ends at "&" in the first case and at a space in the third. In the encoded case "%26"
    // is not a stop character, so the rest of the text goes with the token. TOKEN keeps its
    // capitals because the matched name is put back.
    const std::vector<Case> cases = {
        {"wss://h/socket/websocket?token=abc.def&vsn=2.0.0", "wss://h/socket/websocket?token=\u2026&vsn=2.0.0"},
        {"failed: ws://h/s?vsn=2.0.0&TOKEN=xyz", "failed: ws://h/s?vsn=2.0.0&TOKEN=\u2026"},
        {"Connection to 'ws://h/?token=a b' refused", "Connection to 'ws://h/?token=\u2026 b' refused"},
        {"a%3Ftoken%3Dsecret%26vsn", "a%3Ftoken%3D\u2026"},
        {"no secrets here", "no secrets here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Redaction::redactTokens(c.text), c.redacted) << c.text.toStdString();
    }
    EXPECT_FALSE(Redaction::describe(QUrl("ws://127.0.0.1:1/socket/websocket?token=s3cret&vsn=2.0.0")).contains("s3cret"));
}

TEST(ServerSecurityTest, clearTextOnlyToLoopback)
{
    struct Case {
        QString url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://tally.example", true},
        {"wss://tally.example/socket", true},
        {"http://127.0.0.1:4780", true},
        {"ws://127.8.9.1:4780", true},
        {"http://localhost:4780", true},
        {"http://[::1]:4780", true},
        {"http://tally.example", false},
        {"ws://192.168.1.5:4780", false},
        {"http://127.0.0.1.tally.example", false},
        {"ftp://127.0.0.1", false},
    };
    for (const Case& c : cases) {
        if (c.allowed) {
            EXPECT_NO_THROW(ServerSecurity::requireSecureOrLoopback(QUrl(c.url))) << c.url.toStdString();
        } else {
            EXPECT_THROW(ServerSecurity::requireSecureOrLoopback(QUrl(c.url)), InsecureServerError) << c.url.toStdString();
        }
    }
    try {
        ServerSecurity::requireSecureOrLoopback(QUrl("ws://tally.example/socket/websocket?token=s3cret"));
    } catch (const InsecureServerError& e) {
        // The refusal quotes no token either, since its message may be shown or logged.
        EXPECT_FALSE(e.message().contains("s3cret"));
    }
}

} // namespace
} // namespace tf

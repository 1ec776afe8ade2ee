/*
 * Checks ServerOptions::parse() from outside, with argument lists as a shell would hand them over,
 * program name left out. One test goes through combinations and bad values for acceptance or
 * refusal alone; the other reads back single fields and the derived public address. Nothing is
 * opened or bound, so the certificate paths need not exist.
 */
#include "server/options/ServerOptions.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

TEST(ServerOptions, RefusesUnsafeCombinations)
{
    struct Case {
        QStringList arguments;
        bool accepted;
    };
    const QString cert = QStringLiteral("--tls-cert");
    const QString key = QStringLiteral("--tls-key");
    // The two refused "--dev" rows with an address off loopback carry a full TLS pair, so only the
    // rule on --dev can refuse them. The lone "--data" is refused for its missing value.
    const Case cases[] = {
        {{}, true},
        {{"--dev"}, true},
        {{"--dev", "--listen", "127.0.0.1:4780"}, true},
        {{"--dev", "--listen", "[::1]:4780"}, true},
        {{"--dev", "--listen", "0.0.0.0:4780", cert, "c.pem", key, "k.pem"}, false},
        {{"--dev", "--listen", "192.168.1.5:4780", cert, "c.pem", key, "k.pem"}, false},
        {{"--listen", "0.0.0.0:4780"}, false}, // tokens would travel in clear
        {{"--listen", "0.0.0.0:4780", cert, "c.pem", key, "k.pem"}, true},
        {{"--listen", "127.0.0.1:4780", cert, "c.pem"}, false},
        {{"--listen", "nowhere"}, false},
        {{"--listen", "127.0.0.1:99999"}, false},
        {{"--rate-limit", "-1"}, false},
        {{"--public-url", "ftp://example.org"}, false},
        {{"--unknown"}, false},
        {{"--data"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        bool accepted = true;
        // Only OptionsError counts as a refusal; another exception type would escape and fail the
        // test.
        try {
            ServerOptions::parse(c.arguments);
        } catch (const OptionsError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST(ServerOptions, ReadsFlagsAndDefaults)
{
    const ServerOptions defaults = ServerOptions::parse({});
    // No public URL is given, so this one is put together from the default host and port, with
    // http for want of a certificate.
    EXPECT_EQ(defaults.effectivePublicUrl(), QStringLiteral("http://127.0.0.1:4780"));
    EXPECT_EQ(defaults.rateLimit, 6000);
    EXPECT_TRUE(defaults.guests);
    EXPECT_FALSE(defaults.dev);

    const ServerOptions o = ServerOptions::parse({"--listen", "127.0.0.1:5000", "--public-url", "https://tf.example.org/",
        "--data", "/tmp/x", "--no-guests", "--push", "--rate-limit", "0", "--guest-domain", "guests.test"});
    EXPECT_EQ(o.port, 5000);
    // The slash at the end of the argument is gone.
    EXPECT_EQ(o.effectivePublicUrl(), QStringLiteral("https://tf.example.org"));
    EXPECT_EQ(o.dataDir, QStringLiteral("/tmp/x"));
    EXPECT_FALSE(o.guests);
    EXPECT_TRUE(o.push);
    // Zero has to survive as given, because it turns the limit off.
    EXPECT_EQ(o.rateLimit, 0);
    EXPECT_EQ(o.guestDomain, QStringLiteral("guests.test"));
}

} // namespace
} // namespace tf::server

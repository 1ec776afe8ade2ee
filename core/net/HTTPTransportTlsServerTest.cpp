// The transport's own connections over TLS to the stand-in server: the
// certificate is checked for real, and a trusted server keeps one
// connection for a run of calls.

#include "core/net/HTTPTransport.h"
#include "core/net/NetworkError.h"
#include "platform/async/Blocking.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"
#include "testing/server/TestCertificate.h"

#include <gtest/gtest.h>

#include <QSslConfiguration>

#include <memory>

namespace tf {
namespace {

using server::testing::Harness;
using server::testing::TestCertificate;

class HTTPTransportTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(cert.certificate.isNull()) << cert.error.toStdString();
        harness = std::make_unique<Harness>([this](server::ServerOptions& o) {
            o.tlsCert = cert.certPath();
            o.tlsKey = cert.keyPath();
        });
        // The harness's own calls (the sign-in) trust it from the start.
        harness->trust(cert.certificate);
    }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(before); }

    // The transport checks certificates against the process's default
    // configuration, as the network manager did.
    void trustTheServer()
    {
        QSslConfiguration trusting = before;
        trusting.setCaCertificates({cert.certificate});
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    TestCertificate cert;
    std::unique_ptr<Harness> harness;
};

TEST_F(HTTPTransportTls, anUntrustedCertificateGetsNoRequestThrough)
{
    HTTPTransport transport(QUrl(harness->base()), "t");
    try {
        blockOn(transport.request("GET", "/user", JSONValue()));
        ADD_FAILURE() << "a server whose certificate nobody trusts was answered";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.code(), QNetworkReply::SslHandshakeFailedError);
    }
}

TEST_F(HTTPTransportTls, aTrustedServerAnswersCallAfterCall)
{
    trustTheServer();
    const JSONValue signedIn = harness->signInByMail(QStringLiteral("tess@example.org"));
    const QString token = server::testing::at(signedIn, "token").stringValue().value_or(QString());
    ASSERT_FALSE(token.isEmpty());
    HTTPTransport transport(QUrl(harness->base()), token);
    for (int i = 0; i < 3; ++i) {
        const JSONValue user = blockOn(transport.request("GET", "/user", JSONValue()));
        EXPECT_EQ(server::testing::at(server::testing::at(user, "object"), "id"), server::testing::at(signedIn, "user_id")) << i;
    }
}

} // namespace
} // namespace tf

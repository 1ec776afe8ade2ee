/*
 * Runs the server with a certificate and key and checks that HTTPS and secure websockets work, and
 * that clients which skip TLS or do not trust the certificate get no HTTP response. The fixture
 * makes the certificate first, starts the server with its files, then has the harness's own client
 * trust it. Tests that connect by other means must pass h->tls() themselves.
 */
#include "server/TfServer.h"

#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"
#include "testing/server/TestCertificate.h"


#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::Harness;
using testing::HttpResult;
using testing::TestSocket;
using testing::spinUntil;
using testing::TestCertificate;

using testing::at;

class TfServerTls : public ::testing::Test {
protected:
    // Assertions that stop a test need a function returning void, so this cannot be done in a
    // constructor. A failure here also keeps the test body from running with a null harness.
    void SetUp() override
    {
        ASSERT_FALSE(cert.certificate.isNull()) << cert.error.toStdString();
        h = std::make_unique<Harness>([this](ServerOptions& o) {
            o.tlsCert = cert.certPath();
            o.tlsKey = cert.keyPath();
        });
        h->trust(cert.certificate);
    }

    // Declared before the harness so that it is destroyed after the server that was given its file
    // paths.
    TestCertificate cert;
    std::unique_ptr<Harness> h;
};

TEST_F(TfServerTls, ServesHttpsAndHandsOutHttpsAddresses)
{
    EXPECT_TRUE(h->base().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(h->server().baseUrl(), h->base());
    const HttpResult r = h->request(QStringLiteral("GET"), QStringLiteral("/api/sign_in/options"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(at(r.body, "try_without_account"), JSONValue(true));
}

TEST_F(TfServerTls, SignsInAndJoinsOverWss)
{
    const JSONValue signedIn = h->signInByMail(QStringLiteral("tess@example.org"));
    const QByteArray token = at(signedIn, "token").stringValue().value_or(QString()).toUtf8();
    const QString userId = at(signedIn, "user_id").stringValue().value_or(QString());
    ASSERT_FALSE(token.isEmpty());

    const QString url = TestSocket::url(h->base(), token);
    // The socket scheme follows the base address: https becomes wss.
    EXPECT_TRUE(url.startsWith(QStringLiteral("wss://")));
    TestSocket socket(url, h->tls());
    ASSERT_TRUE(socket.isOpen());
    const JSONValue joined = socket.join(QStringLiteral("user:") + userId);
    EXPECT_EQ(at(joined, "status"), JSONValue("ok"));
    const JSONValue reply = socket.call(QStringLiteral("user:") + userId, QStringLiteral("request"),
        JSONValue::object({{QStringLiteral("method"), QStringLiteral("GET")}, {QStringLiteral("path"), QStringLiteral("/user")},
            {QStringLiteral("params"), JSONValue::Object{}}}));
    EXPECT_EQ(at(reply, "status"), JSONValue("ok"));
}

// Neither a client that skips TLS nor one that does not trust the
// certificate gets an answer.
TEST_F(TfServerTls, RefusesPlainHttpAndUntrustingClients)
{
    // The first case fails on the scheme even though it has the trusting configuration; the second
    // speaks TLS but lacks the trust.
    struct Case {
        const char* name;
        QString scheme;
        bool trusted;
    };
    const Case cases[] = {
        {"plain HTTP to the TLS port", QStringLiteral("http"), true},
        {"HTTPS without trusting the certificate", QStringLiteral("https"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case means no connection or TLS session is reused from an earlier
        // one.
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(QStringLiteral("%1://127.0.0.1:%2/api/sign_in/options").arg(c.scheme).arg(h->server().port())));
        if (c.trusted)
            req.setSslConfiguration(h->tls());
        QNetworkReply* reply = nam.get(req);
        ASSERT_TRUE(spinUntil([reply] { return reply->isFinished(); }));
        EXPECT_NE(reply->error(), QNetworkReply::NoError);
        // An error alone would not prove much, since a 404 reply also sets one. Having no status
        // code shows that no HTTP response arrived.
        EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        reply->deleteLater();
    }
    // The server must still answer a proper client after both failed attempts.
    EXPECT_EQ(h->request(QStringLiteral("GET"), QStringLiteral("/api/sign_in/options")).status, 200);
}

} // namespace
} // namespace tf::server

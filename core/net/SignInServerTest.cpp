/*
 * Runs the sign-in calls against a real server object inside the test process, so requests, mail
 * and sessions go through the server's own code. A test calls startServer() first, since url()
 * reads the server it creates. Codes are then read back from the mail files in the temporary data
 * folder, as a user would read them from an inbox.
 */
#include "core/net/DevAuth.h"
#include "core/net/EmailAuth.h"

#include "core/net/ApiError.h"
#include "core/net/HTTPTransport.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tf {
namespace {

// The stand-in server in this process, on 127.0.0.1 with its own data folder.
class SignInServerTest : public ::testing::Test {
protected:
    void startServer(bool dev)
    {
        server::ServerOptions options;
        options.host = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, so url() has to ask the started server for its
        // address.
        options.port = 0;
        options.dataDir = data.path();
        options.dev = dev;
        stand = std::make_unique<server::TfServer>(options, Clock::system(), log);
        stand->start();
    }

    QUrl url() const { return QUrl(stand->baseUrl()); }

    // The code of the newest mail to `email` in the server's outbox.
    QString codeFromOutbox(const QString& email) const
    {
        QDir outbox(data.filePath(QStringLiteral("outbox")));
        // QDir::Time sorts newest first, so the first file that mentions the address is its newest
        // mail.
        const auto files = outbox.entryInfoList(QDir::Files, QDir::Time);
        // The match stops before the closing full stop: "code is 123456." captures "123456".
        static const QRegularExpression code(QStringLiteral("code is (\\S+)\\."));
        for (const QFileInfo& info : files) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QString text = QString::fromUtf8(file.readAll());
            if (text.contains(email)) {
                return code.match(text).captured(1);
            }
        }
        // No mail for the address gives empty text, and so does a mail without a code, hence the
        // isEmpty() check in the test below.
        return {};
    }

    // Declared before the server, so the folder is removed after the server is destroyed.
    QTemporaryDir data;
    server::ServerLog log {[](const QString&) {}};
    std::unique_ptr<server::TfServer> stand;
};

TEST_F(SignInServerTest, signInByEmailedCodeGivesAWorkingSession)
{
    startServer(false);
    const QString email = QStringLiteral("ann@example.org");
    const auto started = blockOn(EmailAuth::start(url(), email));
    EXPECT_TRUE(started.sent);
    EXPECT_FALSE(started.devCode) << "only a development server hands the code back";

    const QString code = codeFromOutbox(email);
    ASSERT_FALSE(code.isEmpty());
    try {
        // One extra character makes the code wrong whatever the server issued.
        blockOn(EmailAuth::verify(url(), email, code + "9", std::nullopt, QStringLiteral("Test")));
        ADD_FAILURE() << "a wrong code signed in";
    } catch (const ApiError& error) {
        EXPECT_TRUE(error.isRefusal());
    }

    // The right code must still work after the failed attempt above.
    const DevAuth::Session session = blockOn(EmailAuth::verify(url(), email, code, QStringLiteral("Ann"), QStringLiteral("Test")));
    EXPECT_FALSE(session.token.isEmpty());
    EXPECT_FALSE(session.userID.isEmpty());

    HTTPTransport transport(url(), session.token);
    EXPECT_NO_THROW(blockOn(transport.request("GET", "/user", JSONValue())));
    blockOn(EmailAuth::signOut(url(), session.token));
    // The same transport and token succeeded before sign-out, so the error comes from the ended
    // session.
    EXPECT_THROW(blockOn(transport.request("GET", "/user", JSONValue())), ApiError) << "the session ended";
}

TEST_F(SignInServerTest, developmentServerOffersDevSessionsAndHandsTheCodeBack)
{
    startServer(true);
    const auto started = blockOn(EmailAuth::start(url(), "dev@example.org"));
    ASSERT_TRUE(started.devCode);
    EXPECT_EQ(*started.devCode, codeFromOutbox("dev@example.org"));
    const auto session = blockOn(DevAuth::signIn(url(), "dev@example.org", QStringLiteral("Dev")));
    EXPECT_FALSE(session.token.isEmpty());
}

TEST_F(SignInServerTest, anOrdinaryServerHasNoDevSession)
{
    startServer(false);
    EXPECT_THROW(blockOn(DevAuth::signIn(url(), "dev@example.org", std::nullopt)), ApiError);
}

} // namespace
} // namespace tf

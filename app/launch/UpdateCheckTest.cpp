/*
 * Exercises the update check from signature to prompt with real Ed25519 keys and no outside
 * network. Keys makes a fresh pair and builds signed feeds, which go either straight to the static
 * functions or through a server on this machine to a whole check. What the user would see is read
 * back from a ScriptedPrompter, whose answer is queued before a check that is expected to ask. The
 * checks are coroutines, so the tests run the event loop until a prompt appears or the task ends.
 */
#include "app/launch/UpdateCheck.h"

#include "kit/actions/ScriptedPrompter.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/AppModelFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sodium.h>

namespace tf::testing {
namespace {

// The member initialisers size both arrays before the constructor body runs, because libsodium
// writes the keys straight into their storage.
struct Keys {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    Keys()
    {
        // A later Keys in the same process gets 1 here, for a library already set up; only a
        // negative result is a failure.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QByteArray sign(const QByteArray& text) const
    {
        QByteArray signature(crypto_sign_BYTES, 0);
        // The null argument declines the signature's length, which for Ed25519 is the fixed size
        // already allocated.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
            reinterpret_cast<const unsigned char*>(text.constData()), std::size_t(text.size()),
            reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }
    // With `signedAs` empty the signature covers the feed's own version and notes. Otherwise it is
    // a genuine signature over that other text, which is how a feed altered after signing is made.
    QByteArray feed(const QString& version, const QString& notes, const QByteArray& signedAs = {}) const
    {
        const QByteArray text = signedAs.isEmpty() ? app::UpdateCheck::signedText(version, notes) : signedAs;
        return QJsonDocument(QJsonObject{{"version", version}, {"notes", notes},
                                 {"signature", QString::fromLatin1(sign(text).toBase64())}})
            .toJson();
    }
};

TEST(UpdateCheck, OnlyAFeedSignedByTheKeyGivesAnOffer)
{
    const Keys keys;
    const Keys other;
    const app::UpdateCheck::Offer offer = app::UpdateCheck::read(keys.feed("2.1.0", "Faster."), keys.publicKey);
    EXPECT_EQ(offer, (app::UpdateCheck::Offer{QStringLiteral("2.1.0"), QStringLiteral("Faster.")}));

    // Each entry should fail for its own reason. The last two are signed correctly by the right
    // key, so only the check of the version itself can refuse them.
    const struct {
        const char* what;
        QByteArray feed;
    } refused[] = {
        {"another key", other.feed("2.1.0", "Faster.")},
        {"notes changed after signing", keys.feed("2.1.0", "Faster.", app::UpdateCheck::signedText("2.1.0", "Slower."))},
        {"version changed after signing", keys.feed("9.0.0", "Faster.", app::UpdateCheck::signedText("2.1.0", "Faster."))},
        {"no signature", R"({"version":"2.1.0","notes":""})"},
        {"not JSON", "<rss/>"},
        {"no version", keys.feed("", "Faster.")},
        {"a version that is no number", keys.feed("2.x", "Faster.")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(app::UpdateCheck::read(c.feed, keys.publicKey), app::UpdateFeedError);
    }
}

TEST(UpdateCheck, VersionsCompareByTheirNumbers)
{
    // Parts compare as numbers: 10 beats 9, though as text "1.10" sorts before "1.9". A missing
    // part counts as zero, so "2.0" against "2.0.0" is a tie and not newer, while "2.0.1" beats
    // "2.0".
    const struct {
        const char* offered;
        const char* running;
        bool newer;
    } cases[] = {
        {"1.10", "1.9", true}, {"1.9", "1.10", false}, {"2.0", "2.0.0", false}, {"2.0.1", "2.0", true},
        {"0.9", "1.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " vs " + c.running);
        EXPECT_EQ(app::UpdateCheck::isNewer(QString::fromLatin1(c.offered), QString::fromLatin1(c.running)), c.newer);
    }
}

TEST(UpdateCheck, NoUpdaterInAutomationOrWithoutSettings)
{
    const Keys keys;
    const QVariantMap info{{"TFUpdateFeedURL", "http://127.0.0.1:9/feed.json"},
        {"TFUpdatePublicKey", QString::fromLatin1(keys.publicKey.toBase64())}};
    // A default QProcessEnvironment is empty, so variables set where the tests run have no effect.
    QProcessEnvironment plain;
    EXPECT_TRUE(app::UpdateCheck::settingsFor(info, plain));
    EXPECT_FALSE(app::UpdateCheck::settingsFor({}, plain));
    QProcessEnvironment automation;
    automation.insert(QStringLiteral("TF_SNAPSHOT"), QStringLiteral("/tmp/x.png"));
    EXPECT_FALSE(app::UpdateCheck::settingsFor(info, automation));
}

TEST(UpdateCheck, ACheckTellsWhatTheFeedSaysAndNeverMore)
{
    const Keys keys;
    ScriptedHttpServer feed;
    kit::ScriptedPrompter prompter;
    const UpdateSettings settings{feed.url(QStringLiteral("/feed.json")), keys.publicKey};
    app::UpdateCheck check(settings, prompter, QStringLiteral("2.0.0"));

    feed.replyAlways({200, keys.feed("2.1.0", "Faster.")});
    prompter.answer(QStringLiteral("OK"));
    // The task is dropped on purpose: a QCoro task starts at once and goes on without its owner.
    // The wait below runs the event loop for it.
    check.checkInBackground();
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Tallyforge 2.1.0 is available"));
    EXPECT_TRUE(prompter.asked().back().informative.contains(QStringLiteral("Faster.")));
    // Asserted rather than expected, since the next line indexes the first request.
    ASSERT_EQ(feed.requests.size(), 1u) << "one read of the feed, nothing downloaded";
    EXPECT_EQ(feed.requests[0].path(), QStringLiteral("/feed.json"));

    feed.replyAlways({200, keys.feed("2.0.0", "")});
    // Silence can't be waited for, so the check is run to its end and leftover events are drained.
    // The count must then still be the one prompt from before.
    blockOn(check.checkInBackground());
    drainEvents();
    EXPECT_EQ(prompter.asked().size(), 1u) << "the background check is silent when up to date";

    // The last feed offers 3.0.0, newer than the running 2.0.0, but is signed by a throwaway key.
    // Were the signature ignored, an offer would appear instead of the failure message.
    const struct {
        ScriptedHttpServer::Reply reply;
        const char* message;
    } asked[] = {
        {{200, keys.feed("2.0.0", "")}, "You're up to date"},
        {{500, "busy"}, "Tallyforge couldn't check for updates"},
        {{200, Keys().feed("3.0.0", "Evil.")}, "Tallyforge couldn't check for updates"},
    };
    for (const auto& c : asked) {
        SCOPED_TRACE(c.message);
        feed.replyAlways(c.reply);
        prompter.answer(QStringLiteral("OK"));
        // Prompts pile up in the one prompter, so the wait is for the count to grow; the last
        // entry is then this round's.
        const std::size_t before = prompter.asked().size();
        check.checkOnRequest();
        ASSERT_TRUE(runUntil([&] { return prompter.asked().size() > before; }));
        EXPECT_EQ(prompter.asked().back().message, QString::fromUtf8(c.message));
    }
}

// A feed server that sends its head and part of a long body, then holds
// the connection open: a check that waited for the whole body would wait
// for the transfer timeout.
class LongFeedServer {
public:
    explicit LongFeedServer(QByteArray head, qint64 bodyBytes) : head_(std::move(head)), bodyBytes_(bodyBytes)
    {
        // No port is named, so the system picks a free one, which url() reads back.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket is the context object, so the handler goes away with it.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(head_);
                    // With a body size of 0 only the head goes out, and the refusal has to come
                    // from the announced length alone.
                    socket->write(QByteArray(bodyBytes_, 'x'));
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    QByteArray head_;
    qint64 bodyBytes_;
};

TEST(UpdateCheck, AFeedPastItsLimitIsRefusedUnread)
{
    const Keys keys;
    // The first case announces 100 MiB and sends none of it. The second announces nothing and
    // sends 71680 bytes, so the limit can only be noticed by counting what arrives.
    const struct {
        const char* what;
        QByteArray head;
        qint64 bodyBytes;
    } cases[] = {
        {"a length past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n", 0},
        {"no length and more bytes than the limit", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 70 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LongFeedServer feed(c.head, c.bodyBytes);
        kit::ScriptedPrompter prompter;
        // Declared after the prompter it holds by reference, so it is destroyed first.
        app::UpdateCheck check(UpdateSettings{feed.url(), keys.publicKey}, prompter, QStringLiteral("2.0.0"));
        prompter.answer(QStringLiteral("OK"));
        check.checkOnRequest();
        ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
        EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Tallyforge couldn't check for updates"));
    }
}

} // namespace
} // namespace tf::testing

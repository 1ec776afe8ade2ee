// Signing in and the account's own calls against the stand-in server in
// this process (development mode), over real loopback HTTP.

#include "core/accounts/AccountRequests.h"
#include "core/model/rules/SignInName.h"
#include "core/net/ApiError.h"
#include "core/net/EmailAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace tf {
namespace {

namespace st = server::testing;

// Each test gets its own server, because gtest builds a new fixture object per test and the
// harness is a member. Accounts, codes and sessions made in one test are therefore unknown to the
// others.
class AccountRequestsServerTest : public ::testing::Test {
protected:
    QUrl base() const { return QUrl(harness.base()); }

    // An engine on a fresh store for a session.
    std::shared_ptr<SyncEngine> engineFor(const DevAuth::Session& session)
    {
        // The transport carries the session's token, so every engine made here speaks for one
        // device, and two sessions of the same user need two engines.
        auto transport = std::make_shared<HTTPTransport>(base(), session.token);
        return SyncEngine::create(std::make_shared<Store>(std::nullopt), transport, session.userID, Clock::system());
    }

    // Goes through both steps of the email sign-in. It relies on the development server handing
    // the code back in the reply; no mail is read. If the code is missing, the expectation fails
    // and an empty one is sent on.
    SignedIn signInByCode(const QString& email, const QString& device)
    {
        const EmailAuth::Started started = blockOn(EmailAuth::start(base(), email));
        EXPECT_TRUE(started.devCode);
        return blockOn(EmailAuth::verifyCode(base(), email, started.devCode.value_or(QString()), device));
    }

    // Shows whether a session still holds: 200 for a token the server accepts, 401 for one that
    // was revoked or whose account was deleted.
    int statusWith(const QString& token)
    {
        return harness.request(QStringLiteral("GET"), QStringLiteral("/api/v1/root"), {}, token.toUtf8()).status;
    }

    // Speaks plain HTTP over a socket so that a redirect comes back as the 302 it is, with its
    // headers readable. No reply at all gives a default response, which then fails the caller's
    // status check.
    st::RawResponse exchange(const QByteArray& method, const QByteArray& target, const QByteArray& form = {})
    {
        st::RawHttp raw(harness.server().port());
        QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!form.isEmpty())
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(form.size()) + "\r\n";
        // The extra line break is the blank line that ends the headers; the form, if there is one,
        // follows as the body.
        raw.send(request + "\r\n" + form);
        return raw.next().value_or(st::RawResponse {});
    }

    // The browser's part: open the start page, post its form, follow the
    // redirect back to the program and take its code.
    QString browserCode(const EmailAuth::AppleWebStart& started, const QString& email)
    {
        // Without scheme and authority, what remains is the path and query, which is the form a
        // request line takes.
        const QByteArray target = started.start.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toUtf8();
        const st::RawResponse page = exchange("GET", target);
        EXPECT_EQ(page.status, 200);
        const QUrlQuery asked(started.start);
        QUrlQuery form;
        for (const char* key : {"challenge", "device"}) {
            // Decoded first and then encoded again, since QUrlQuery doesn't escape a percent sign
            // or plus in the items it is given. A "+" goes in as %2B; left plain, a form reader
            // would take it for a space.
            const QString value = asked.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
            form.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
        form.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
        form.addQueryItem(QStringLiteral("action"), QStringLiteral("continue"));
        const st::RawResponse back = exchange("POST", "/auth/apple", form.toString(QUrl::FullyEncoded).toUtf8());
        EXPECT_EQ(back.status, 302);
        for (const QByteArray& line : back.head.split('\n')) {
            // Header names may come in any case, hence the lowered comparison. "location:" has 9
            // characters, so `mid(9)` starts at the value, and trimming also removes the carriage
            // return that splitting at line feeds leaves behind.
            if (line.toLower().startsWith("location:"))
                return QUrlQuery(QUrl(QString::fromUtf8(line.mid(9).trimmed())))
                    .queryItemValue(QStringLiteral("code"));
        }
        ADD_FAILURE() << "no redirect";
        return {};
    }

    // Development mode makes the server return the codes and links it would otherwise only mail,
    // which these tests need to go on.
    st::Harness harness {[](server::ServerOptions& options) { options.dev = true; }};
};

TEST_F(AccountRequestsServerTest, theBrowserSignInNeedsTheRightVerifierOnce)
{
    // Holds characters with a meaning of their own in URLs, forms and HTML, plus one outside
    // ASCII, so an escaping step missed or done twice on the way changes the name.
    const QString device = QStringLiteral("Ann's \"Mac\" & co = 100% + #1 \u00e9");
    const EmailAuth::AppleWebStart started = EmailAuth::startAppleWeb(base(), device);
    const QString code = browserCode(started, QStringLiteral("ann@example.org"));
    ASSERT_FALSE(code.isEmpty());

    const SignedIn signedIn = blockOn(EmailAuth::finishAppleWebSignIn(base(), code, started.verifier));
    EXPECT_EQ(signedIn.email, QStringLiteral("ann@example.org"));
    EXPECT_TRUE(signedIn.newAccount);
    EXPECT_EQ(statusWith(signedIn.session.token), 200);
    // The temporary shared pointer lasts until the end of the full expression, so the engine
    // outlives the blocking call.
    const std::vector<Device> devices = blockOn(accounts::devices(*engineFor(signedIn.session)));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, device) << "the device name arrives intact";

    EXPECT_THROW(blockOn(EmailAuth::finishAppleWeb(base(), code, started.verifier)), ApiError) << "a code is spent";
    const EmailAuth::AppleWebStart again = EmailAuth::startAppleWeb(base(), device);
    const QString second = browserCode(again, QStringLiteral("ann@example.org"));
    try {
        // The code belongs to the second attempt and its challenge, the verifier to the first.
        // Both are genuine, so only the mismatch can cause the 401.
        blockOn(EmailAuth::finishAppleWeb(base(), second, started.verifier));
        ADD_FAILURE() << "another attempt's verifier signed in";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 401);
    }
}

TEST_F(AccountRequestsServerTest, aNewAccountIsNamedOnceAndTheNamePushedByTheNextRound)
{
    const SignedIn signedIn = signInByCode(QStringLiteral("jane.doe@example.org"), QStringLiteral("Desk"));
    EXPECT_TRUE(signedIn.newAccount);
    EXPECT_EQ(signedIn.suggestedName(), QStringLiteral("Jane Doe")) << "the server stored the suggestion";
    // A name equal to the suggestion needs no saving, as the server already has it.
    EXPECT_EQ(SignInName::toSave(QStringLiteral("Jane Doe"), signedIn.suggestedName()), std::nullopt);

    const std::shared_ptr<SyncEngine> engine = engineFor(signedIn.session);
    blockOn(accounts::renameNewAccount(*engine, QStringLiteral("Jane D.")));
    // The new engine's store has no user row, so renaming had to walk once. The name is then
    // visible locally while its change still waits.
    EXPECT_EQ(engine->walkCount(), 1);
    EXPECT_EQ(engine->store().allPending().size(), 1u);
    EXPECT_EQ(engine->store().me()->name, QStringLiteral("Jane D."));

    blockOn(engine->sync(false));
    EXPECT_FALSE(engine->store().hasPending());
    // A second sign-in reads the name from the server, which proves that the push arrived there.
    const SignedIn later = signInByCode(QStringLiteral("jane.doe@example.org"), QStringLiteral("Phone"));
    EXPECT_FALSE(later.newAccount);
    EXPECT_EQ(later.name, QStringLiteral("Jane D."));
}

TEST_F(AccountRequestsServerTest, aGuestWithAConfirmedAddressIsNoGuest)
{
    EXPECT_TRUE(blockOn(EmailAuth::offersTrying(base())));
    EXPECT_TRUE(blockOn(EmailAuth::signInOptions(base())).appleWeb);
    const EmailAuth::AppleSignIn guest = blockOn(EmailAuth::tryWithoutAccount(base(), QStringLiteral("Desk")));
    const std::shared_ptr<SyncEngine> engine = engineFor(guest.session);
    // `me` reads the local store, so the guest's row has to be fetched first.
    blockOn(engine->sync(true));
    ASSERT_TRUE(engine->store().me());
    EXPECT_TRUE(engine->store().me()->isGuest());

    const EmailCode code = blockOn(accounts::requestEmailCode(*engine, QStringLiteral("gia@example.org")));
    ASSERT_TRUE(code.devCode);
    blockOn(accounts::addEmail(*engine, QStringLiteral("gia@example.org"), *code.devCode));
    // No sync is called in between: the walk that follows `addEmail` has already brought the
    // changed row.
    EXPECT_EQ(engine->store().me()->email, QStringLiteral("gia@example.org"));
    EXPECT_FALSE(engine->store().me()->isGuest());
}

TEST_F(AccountRequestsServerTest, devicesAddressesAndDeletion)
{
    const SignedIn first = signInByCode(QStringLiteral("ann@example.org"), QStringLiteral("Desk"));
    const std::shared_ptr<SyncEngine> engine = engineFor(first.session);
    const QString code = blockOn(accounts::signInCode(*engine));
    ASSERT_FALSE(code.isEmpty());
    // The code from the signed-in device takes the place of a mailed one, and the same user ID
    // shows that no second account was made.
    const SignedIn second =
        blockOn(EmailAuth::verifyCode(base(), QStringLiteral("ann@example.org"), code, QStringLiteral("Phone")));
    EXPECT_EQ(second.session.userID, first.session.userID);

    std::vector<Device> devices = blockOn(accounts::devices(*engine));
    ASSERT_EQ(devices.size(), 2u);
    // Looked up by name, so the test doesn't depend on the order of the list.
    const auto phone = std::find_if(devices.begin(), devices.end(), [](const Device& d) { return d.name == "Phone"; });
    ASSERT_NE(phone, devices.end());
    EXPECT_TRUE(phone->createdAt);
    blockOn(accounts::revokeDevice(*engine, phone->id));
    EXPECT_EQ(statusWith(second.session.token), 401);
    EXPECT_EQ(statusWith(first.session.token), 200);
    EXPECT_FALSE(blockOn(accounts::securityEvents(*engine)).empty());

    const std::optional<QString> link = blockOn(accounts::addAccountEmail(*engine, QStringLiteral("ann@home.example")));
    ASSERT_TRUE(link);
    // Opening the link is what adds the address; until then it was only announced.
    EXPECT_EQ(harness.request(QStringLiteral("GET"), *link).status, 200);
    AccountEmails emails = blockOn(accounts::accountEmails(*engine));
    ASSERT_EQ(emails.emails.size(), 2u);
    EXPECT_EQ(emails.emails[1], (AccountEmails::Email {"ann@home.example", false}));
    EXPECT_TRUE(emails.canRemove());
    blockOn(accounts::removeAccountEmail(*engine, QStringLiteral("ann@home.example")));
    // This engine was never synced, and the calls before this one don't walk, so the single walk
    // can only come from the removal.
    EXPECT_EQ(engine->walkCount(), 1) << "removing walks";
    EXPECT_EQ(blockOn(accounts::accountEmails(*engine)).emails.size(), 1u);

    const JSONValue exported = blockOn(accounts::exportAccount(*engine));
    EXPECT_TRUE(exported.isObject());

    const DeletionCode deletion = blockOn(accounts::requestAccountDeletion(*engine));
    EXPECT_EQ(deletion.email, QStringLiteral("ann@example.org"));
    ASSERT_TRUE(deletion.devCode);
    // One digit too many makes the code wrong. The next call succeeds with the right one, so a
    // failed try neither deletes the account nor spends the code.
    EXPECT_THROW(blockOn(accounts::deleteAccount(*engine, *deletion.devCode + QStringLiteral("9"))), ApiError);
    blockOn(accounts::deleteAccount(*engine, *deletion.devCode));
    EXPECT_EQ(statusWith(first.session.token), 401) << "deleting ends the session";
}

} // namespace
} // namespace tf

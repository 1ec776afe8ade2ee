// The sign-in window against the stand-in server in this process, over real
// loopback HTTP: with and without development mode, guests on and off.
#include "app/shell/AppHome.h"
#include "core/model/values/JSONValue.h"
#include "testing/app/SignInFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

namespace st = server::testing;

// The steps the tests share. The account file and the secret store are checked together, because a
// sign-in leaves its traces in both.
class SignInServerTest : public SignInFixture {
protected:
    // A window on `harness` with every call real.
    Controller& openOn(st::Harness& harness)
    {
        Controller::Setup s = setup(harness.base());
        s.calls = realCalls();
        Controller& w = open(std::move(s));
        // With guests off this can hold at once, since offersTryIt is also false before the server
        // has answered. The settle() after it is there for that case.
        EXPECT_TRUE(waitFor([&] { return w.offersTryIt == harness.server().options().guests; }));
        settle();
        return w;
    }

    // The assertions in here end only this helper when they fail, not the test that called it.
    void requestCode(Controller& w, const QString& address)
    {
        w.email->setText(address);
        w.button->click();
        // Waiting for either outcome lets a refusal end the wait early, and the next line then
        // prints the window's own message.
        ASSERT_TRUE(waitFor([&] { return inStep(codeStep) || shown(w.status); }));
        ASSERT_TRUE(inStep(codeStep)) << w.status->text().toStdString();
    }

    // Checks the split in what is kept: the file holds the address and user ID, the secret store
    // holds the token under tokenItem().
    void checkSaved(const app::Account& account, const QString& email)
    {
        EXPECT_EQ(account.email, email);
        EXPECT_FALSE(account.token.isEmpty());
        const std::optional<QByteArray> file = bytes(app::AppHome::accountFile());
        ASSERT_TRUE(file);
        // Contents that do not parse become a default JSONValue, so the lookups below still have
        // something to work on and report the mismatch.
        const JSONValue json = JSONValue::tryParse(*file).value_or(JSONValue());
        EXPECT_EQ(json[QStringLiteral("email")].value_or(JSONValue()).stringValue(), email);
        EXPECT_EQ(json[QStringLiteral("userID")].value_or(JSONValue()).stringValue(), account.userID);
        EXPECT_FALSE(json[QStringLiteral("token")]) << "the token is not in the file";
        // The search through the raw bytes also finds a token stored under some other key.
        EXPECT_FALSE(file->contains(account.token.toUtf8()));
        EXPECT_EQ(secrets.find(account.tokenItem()), account.token);
    }
};

TEST_F(SignInServerTest, ADevelopmentServerFillsInTheCodeAndANewAccountIsAskedItsName)
{
    st::Harness harness([](server::ServerOptions& o) { o.dev = true; });
    Controller& w = openOn(harness);
    EXPECT_TRUE(w.offersApple) << "the web sign-in form comes with development mode";
    EXPECT_TRUE(shown(w.appleButton));
    EXPECT_EQ(w.serverSummary->text(), QStringLiteral("Signing in to 127.0.0.1:%1").arg(harness.server().port()));

    requestCode(w, QStringLiteral("ann.lee@example.org"));
    EXPECT_EQ(w.codeField->text().size(), 6);
    EXPECT_EQ(w.codeNote->text(), "Development server: the code is filled in.");
    EXPECT_EQ(w.headings.at(1)->text(), "Check your email");

    w.codeButton->click();
    ASSERT_TRUE(waitFor([&] { return inStep(nameStep) || shown(w.status); }));
    ASSERT_TRUE(inStep(nameStep)) << w.status->text().toStdString();
    // This refers into the variant held by w.step and is good only while that step is held, so its
    // checks come before the name button is clicked.
    const auto& naming = std::get<Controller::NameStep>(w.step);
    EXPECT_EQ(w.nameField->text(), naming.guess);
    checkSaved(naming.account, QStringLiteral("ann.lee@example.org"));
    // The account is already on disk at this point, yet the owner hears of it only once the name
    // step is finished.
    EXPECT_TRUE(signIns.empty());

    w.nameButton->click();
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_TRUE(signIns[0].newAccount);
    EXPECT_EQ(signIns[0].name, std::nullopt) << "the guess unchanged";
    EXPECT_EQ(signIns[0].account.server, harness.base());
    // Using the token on a real request shows that the server accepts it, not merely that the
    // window received one.
    EXPECT_EQ(harness.request(QStringLiteral("GET"), QStringLiteral("/api/v1/root"), {}, signIns[0].account.token.toUtf8())
                  .status,
        200);

    // The same address again is an existing account: no name step.
    signIns.clear();
    Controller& again = openOn(harness);
    requestCode(again, QStringLiteral("ann.lee@example.org"));
    again.codeButton->click();
    ASSERT_TRUE(waitFor([&] { return !signIns.empty() || shown(again.status); }));
    ASSERT_EQ(signIns.size(), 1u) << again.status->text().toStdString();
    EXPECT_FALSE(signIns[0].newAccount);
    // An existing account is handed over straight from the code step, so the window has not moved
    // on.
    EXPECT_TRUE(inStep(codeStep));
    checkSaved(signIns[0].account, QStringLiteral("ann.lee@example.org"));
}

TEST_F(SignInServerTest, AProductionLikeServerMailsTheCodeAndOffersNoWebSignIn)
{
    st::Harness harness;
    Controller& w = openOn(harness);
    EXPECT_FALSE(w.offersApple);
    EXPECT_FALSE(shown(w.orRow));
    EXPECT_TRUE(shown(w.tryButton));
    EXPECT_FALSE(shown(w.dots[0])) << "a line of its own above the server's";

    requestCode(w, QStringLiteral("bo@example.org"));
    EXPECT_EQ(w.codeField->text(), "") << "the code travels by mail only";
    EXPECT_EQ(w.codeNote->text(), "We emailed a code to bo@example.org.");
    // Takes the six characters after the phrase: a mail containing "code is 123456." gives
    // "123456".
    const QString code = harness.lastMail().section(QStringLiteral("code is "), 1).left(6);
    ASSERT_EQ(code.size(), 6);

    // The wrong code must differ from the real one: zeros normally, ones in the rare case that the
    // server drew 000000.
    w.codeField->setText(QStringLiteral("000000") == code ? QStringLiteral("111111") : QStringLiteral("000000"));
    w.codeButton->click();
    ASSERT_TRUE(waitFor([&] { return shown(w.status); }));
    EXPECT_EQ(w.status->text(), "That code isn't right.");
    // The button has to come back after a refusal, because the right code is entered in the same
    // window next.
    EXPECT_TRUE(w.codeButton->isEnabled());

    w.codeField->setText(code);
    w.codeButton->click();
    ASSERT_TRUE(waitFor([&] { return inStep(nameStep); }));
    EXPECT_FALSE(shown(w.status)) << "a new request clears the problem";
    // Skipping gives no name, the same result as leaving the guess unchanged in the test above.
    w.skipName->click();
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_TRUE(signIns[0].newAccount);
    EXPECT_EQ(signIns[0].name, std::nullopt);
}

TEST_F(SignInServerTest, TryingWithoutAnAccountSignsInAGuestOrShowsTheRefusal)
{
    st::Harness open_([](server::ServerOptions& o) { o.dev = true; });
    Controller& w = openOn(open_);
    EXPECT_EQ(w.tryButton->text(), "Try it without an account");
    w.tryButton->click();
    // tryIt() disables the button before the call goes out, so a second click cannot start a
    // second guest.
    EXPECT_FALSE(w.tryButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !signIns.empty() || shown(w.status); }));
    ASSERT_EQ(signIns.size(), 1u) << w.status->text().toStdString();
    EXPECT_FALSE(signIns[0].newAccount) << "no name step for a guest";
    EXPECT_TRUE(signIns[0].account.email.endsWith(QStringLiteral("@guest.invalid")));
    // The server makes up the guest's address, so the account's own e-mail is the expected value
    // here.
    checkSaved(signIns[0].account, signIns[0].account.email);
    EXPECT_TRUE(w.tryButton->isEnabled());

    // A server that takes no guests says so; the window offers it no more
    // once it has asked, but a window that still shows the link hears why.
    signIns.clear();
    st::Harness closed([](server::ServerOptions& o) { o.guests = false; });
    Controller& refused = openOn(closed);
    EXPECT_FALSE(shown(refused.tryButton));
    // The offer is forced back on after the server's answer has withdrawn it, so that the click
    // reaches the guest call and its refusal can be seen.
    refused.offersTryIt = true;
    refused.render();
    refused.tryButton->click();
    ASSERT_TRUE(waitFor([&] { return shown(refused.status); }));
    EXPECT_EQ(refused.status->text(), "This server doesn't offer trying without an account");
    EXPECT_TRUE(refused.tryButton->isEnabled());
    // A refusal leaves the window where it was, ready for an ordinary sign-in by e-mail.
    EXPECT_TRUE(inStep(emailStep));
    EXPECT_TRUE(signIns.empty());
}

} // namespace
} // namespace tf::testing

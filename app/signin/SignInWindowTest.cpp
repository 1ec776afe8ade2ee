// The sign-in window on its own: what it shows in each step and for each
// server choice, its keys, and how it drops answers that no longer belong
// to it. The server calls are fakes; nothing leaves the process.
#include "app/shell/AppError.h"
#include "app/shell/AppHome.h"
#include "app/shell/Palette.h"
#include "app/signin/SignInInk.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/SignInFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Account;

// A ready account for the tests that call askName directly and so enter the name step without a
// code round first.
const Account ann{QStringLiteral("https://tasks.example.org"), QStringLiteral("ann@example.org"), QStringLiteral("tok-ann"),
    QStringLiteral("u-ann")};

// Adds code calls under the test's control to the fixture. A call is noted in `requested` or
// `verified` the moment it starts, then waits on a OneShot, so a test can look at the window while
// the answer is still out and release it with resolve().
class SignInWindowTest : public SignInFixture {
protected:
    // The palette belongs to the whole application, so light is put back here. This also runs when
    // a failed ASSERT leaves the dark test halfway; otherwise later tests would start dark.
    ~SignInWindowTest() override { kit::ApplicationPalette::show(false); }

    // Fake code calls: each request is recorded and answered when released.
    Controller::Setup fakeCodeFlow(std::optional<QString> preset = std::nullopt)
    {
        Controller::Setup s = setup(std::move(preset));
        s.calls.requestCode = [this](QString server, QString email) -> QCoro::Task<Account::CodeSent> {
            // Noted before the wait, so a test can count a request whose answer it still holds
            // back.
            requested.push_back({server, email});
            co_return co_await codeSent;
        };
        s.calls.verify = [this](QString server, QString email, QString code, SecretStore& store,
                             Account::Keep keep) -> QCoro::Task<Account::Verified> {
            verified.push_back({server, email + QLatin1Char('/') + code});
            SignedIn reply = co_await verifyReply;
            // Only the server's reply is faked. The saving is the program's own saveSignedIn, with
            // the caller's store and `keep`, so checks on the account file and the secrets look at
            // what it really wrote.
            co_return co_await Account::saveSignedIn(server, email, std::move(reply), store, std::move(keep));
        };
        return s;
    }

    // Builds the server's answer to a code. In these tests `newAccount` leads on to the name step,
    // and `name` is the proposal shown there.
    static SignedIn reply(bool newAccount, std::optional<QString> name = std::nullopt)
    {
        SignedIn r;
        r.session = {QStringLiteral("tok-new"), QStringLiteral("u-new")};
        r.newAccount = newAccount;
        r.name = std::move(name);
        return r;
    }

    // Server and address of each code request, in the order sent.
    std::vector<std::pair<QString, QString>> requested;
    std::vector<std::pair<QString, QString>> verified;
    OneShot<Account::CodeSent> codeSent;
    OneShot<SignedIn> verifyReply;
};

TEST_F(SignInWindowTest, OpensOnTheEmailStepWithOnlyWhatTheServerOffers)
{
    Controller& w = open();
    EXPECT_EQ(w.window()->windowTitle(), "Sign in to Tallyforge");
    EXPECT_EQ(w.window()->size(), QSize(760, 480));
    // A few pixels are allowed, because halving odd sizes rounds and the window frame need not be
    // even on all sides.
    EXPECT_LE((w.window()->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                  .manhattanLength(),
        4)
        << "centred on the screen";
    EXPECT_TRUE(shown(w.emailForm));
    EXPECT_FALSE(shown(w.codeForm));
    EXPECT_FALSE(shown(w.nameForm));
    EXPECT_EQ(w.headings.at(0)->text(), "Sign in");
    EXPECT_EQ(w.email->placeholderText(), "Email");
    EXPECT_EQ(w.email->accessibleName(), "Email");
    EXPECT_EQ(w.serverPicker->accessibleName(), "Server");
    EXPECT_EQ(w.server->accessibleName(), "Server address");
    EXPECT_EQ(w.button->text(), "Email me a code");
    EXPECT_EQ(w.newHere->text(), "New here? Signing in makes your account.");
    // The fixture's default options offer neither guests nor Apple, so the parts that depend on
    // them have to stay hidden.
    EXPECT_FALSE(shown(w.status));
    EXPECT_FALSE(shown(w.orRow));
    EXPECT_FALSE(shown(w.appleButton));
    EXPECT_FALSE(shown(w.appleButtonDark));
    EXPECT_FALSE(shown(w.tryButton));
    EXPECT_FALSE(shown(w.serverRows));
    EXPECT_EQ(w.email->width(), 300);
    EXPECT_EQ(w.button->size(), QSize(300, 36));
    // Without Apple the form closes up: the note sits right under the button.
    EXPECT_EQ(w.newHere->mapTo(w.emailForm, QPoint()).y(), w.button->geometry().bottom() + 1 + 12);
}

// Walks one new account through all three steps by keyboard alone, releasing each held answer in
// turn. The later checks build on the earlier ones, so the step changes are ASSERTs.
TEST_F(SignInWindowTest, ReturnPressesTheButtonOfEachStep)
{
    Controller& w = open(fakeCodeFlow(QStringLiteral("https://tasks.example.org")));
    // The leading space is there on purpose: it shows whether the address is altered on its way to
    // the request, the note and the verify call.
    w.email->setText(QStringLiteral(" ann@example.org"));
    QTest::keyClick(w.email, Qt::Key_Return);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], std::make_pair(QStringLiteral("https://tasks.example.org"), QStringLiteral(" ann@example.org")))
        << "the typed address, untrimmed";
    EXPECT_FALSE(w.button->isEnabled()) << "no second request while one runs";
    // The first request is still waiting on codeSent, so a second Return must leave the count at
    // one.
    QTest::keyClick(w.email, Qt::Key_Return);
    EXPECT_EQ(requested.size(), 1u);

    codeSent.resolve({std::nullopt, std::nullopt});
    ASSERT_TRUE(inStep(codeStep));
    EXPECT_TRUE(w.button->isEnabled());
    // Two spaces after "to": one from the sentence, one from the address as typed.
    EXPECT_EQ(w.codeNote->text(), "We emailed a code to  ann@example.org.");
    EXPECT_TRUE(shown(w.codeForm));
    EXPECT_FALSE(shown(w.emailForm));
    EXPECT_FALSE(shown(w.moreServers)) << "the footer belongs to the e-mail step";
    w.codeField->setText(QStringLiteral("123456"));
    QTest::keyClick(w.codeField, Qt::Key_Return);
    ASSERT_EQ(verified.size(), 1u);
    EXPECT_EQ(verified[0].second, " ann@example.org/123456");

    // A reply for a new account with a proposed name leads to the name step, with the proposal
    // already filled in.
    verifyReply.resolve(reply(true, QStringLiteral("Ann Lee")));
    ASSERT_TRUE(inStep(nameStep));
    EXPECT_EQ(w.nameField->text(), "Ann Lee");
    EXPECT_EQ(w.headings.at(2)->text(), "What should we call you?");
    // Saving and handing over the session are separate moments. The account file exists before the
    // name is settled, while signIns fills only once the name step is left.
    EXPECT_TRUE(signIns.empty()) << "the account is saved, the session waits for the name";
    EXPECT_TRUE(bytes(app::AppHome::accountFile()));
    QTest::keyClick(w.nameField, Qt::Key_Return);
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_TRUE(signIns[0].newAccount);
    EXPECT_EQ(signIns[0].name, std::nullopt) << "the proposed name unchanged is no name to give";
    EXPECT_EQ(signIns[0].account.token, "tok-new");
}

// The typed text is trimmed, then counts only if something is left and it differs from the
// proposal "Ann Lee". So "  Annie \t" gives "Annie", while blanks and "Ann Lee" give none.
// Skipping gives none whatever is in the field.
TEST_F(SignInWindowTest, TheNameStepHandsOnATypedNameOrNoneWhenSkipped)
{
    struct Case {
        const char* typed;
        bool skip;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"  Annie \t", false, QStringLiteral("Annie")},
        {"   ", false, std::nullopt},
        {"Ann Lee", false, std::nullopt},
        {"Annie", true, std::nullopt},
    };
    for (const Case& c : cases) {
        // The fixture collects sign-ins in one vector, so it is emptied for each window; the check
        // for exactly one would otherwise fail from the second case on.
        signIns.clear();
        Controller& w = open();
        w.askName(ann, QStringLiteral("Ann Lee"));
        ASSERT_TRUE(inStep(nameStep));
        w.nameField->setText(QString::fromUtf8(c.typed));
        (c.skip ? static_cast<QAbstractButton*>(w.skipName) : w.nameButton)->click();
        ASSERT_EQ(signIns.size(), 1u) << c.typed;
        EXPECT_TRUE(signIns[0].newAccount);
        EXPECT_EQ(signIns[0].name, c.name) << c.typed;
    }
}

// The second argument of askName tells the two kinds of account apart. No value means an existing
// account, which signs in at once; a value, even an empty string, means a new one, which gets the
// name step.
TEST_F(SignInWindowTest, AnExistingAccountNeverSeesTheNameStepAndANewOneAlwaysDoes)
{
    Controller& w = open();
    w.askName(ann, std::nullopt);
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_FALSE(signIns[0].newAccount);
    EXPECT_TRUE(inStep(emailStep));

    // The optional holds a null QString here and so still has a value: a new account without a
    // proposal, not an existing one.
    w.askName(ann, QString());
    EXPECT_TRUE(inStep(nameStep));
    EXPECT_EQ(w.nameField->text(), "") << "no name could be guessed";
}

TEST_F(SignInWindowTest, UseAnotherEmailGoesBackKeepingTheAddressAndClearingTheProblem)
{
    Controller& w = open();
    w.email->setText(QStringLiteral("ann@example.org"));
    // The step and the problem are set by hand, so no code round is needed. Setting the fields
    // draws nothing; render() brings the widgets in line with them.
    w.step = Controller::CodeStep{QStringLiteral("ann@example.org"), QStringLiteral("note")};
    w.problem = QStringLiteral("That code isn't right.");
    w.render();
    EXPECT_TRUE(shown(w.status));
    EXPECT_EQ(w.otherEmail->text(), "Use another email");
    w.otherEmail->click();
    EXPECT_TRUE(inStep(emailStep));
    EXPECT_FALSE(shown(w.status));
    EXPECT_EQ(w.email->text(), "ann@example.org");
}

TEST_F(SignInWindowTest, ServerChoiceFollowsThePresetAddress)
{
    struct Case {
        const char* name;
        std::optional<QString> preset;
        // Whether the fake server offers guest use. It shows only if the server was asked at all,
        // as the plain http row proves: true here, yet no button.
        bool tryIt;
        ServerChoice choice;
        const char* field;
        const char* summary; // empty: hidden
        const char* link;
        // The first dot shows when the link and "Try it" share the line, the second when the
        // summary and the link do.
        bool firstDot;
        bool secondDot;
        const char* asked; // empty: no options asked
    };
    // A bare host stays as typed in the field but is asked over https. Plain http is accepted for
    // the loopback address and refused for the other host. The production address, even with a
    // final slash, selects production and leaves the field empty.
    const Case cases[] = {
        {"unset", std::nullopt, false, ServerChoice::production, "", "", "Use another server…", false, false,
            "https://tallyforge.app"},
        {"unset, guests", std::nullopt, true, ServerChoice::production, "", "", "Use another server…", true, false,
            "https://tallyforge.app"},
        {"remote https", QStringLiteral(" https://tasks.example.org:8443/ "), false, ServerChoice::other,
            "https://tasks.example.org:8443", "Signing in to tasks.example.org:8443", "Change server…", false, true,
            "https://tasks.example.org:8443"},
        // Three parts need two lines: "Try it" stands on its own, no dot.
        {"remote, guests", QStringLiteral("tasks.example.org"), true, ServerChoice::other, "tasks.example.org",
            "Signing in to tasks.example.org", "Change server…", false, true, "https://tasks.example.org"},
        {"loopback http", QStringLiteral("http://127.0.0.1:4780"), false, ServerChoice::other, "http://127.0.0.1:4780",
            "Signing in to 127.0.0.1:4780", "Change server…", false, true, "http://127.0.0.1:4780"},
        {"plain http elsewhere", QStringLiteral("http://tasks.example.org"), true, ServerChoice::other,
            "http://tasks.example.org", "", "Change server…", false, false, ""},
        {"the production address", QStringLiteral("https://tallyforge.app/"), false, ServerChoice::production, "", "",
            "Use another server…", false, false, "https://tallyforge.app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Questions from the previous window would otherwise count towards this one.
        optionAsks.clear();
        options = {c.tryIt, false};
        Controller& w = open(c.preset);
        // Lets the fake options answer arrive, since the "Try it" button and the dots depend on
        // it.
        settle();
        EXPECT_EQ(w.chosen(), c.choice);
        EXPECT_EQ(w.serverPicker->currentText(), c.choice.title());
        EXPECT_EQ(w.server->text(), QString::fromUtf8(c.field));
        // The first character is tested: an empty C string starts with the terminating zero, which
        // stands for hidden.
        EXPECT_EQ(shown(w.serverSummary), *c.summary != 0);
        if (*c.summary) {
            EXPECT_EQ(w.serverSummary->text(), QString::fromUtf8(c.summary));
        }
        EXPECT_TRUE(shown(w.moreServers));
        EXPECT_EQ(w.moreServers->text(), QString::fromUtf8(c.link));
        EXPECT_EQ(shown(w.tryButton), c.tryIt && *c.asked != 0);
        EXPECT_EQ(shown(w.dots[0]), c.firstDot);
        EXPECT_EQ(shown(w.dots[1]), c.secondDot);
        if (*c.asked) {
            ASSERT_EQ(optionAsks.size(), 1u);
            EXPECT_EQ(optionAsks[0], QUrl(QString::fromUtf8(c.asked)));
        } else {
            EXPECT_TRUE(optionAsks.empty()) << "no request to an address that would carry the sign-in in clear";
        }
    }
}

TEST_F(SignInWindowTest, OpeningTheServerRowsHidesTheFooterAndMovesTheFocus)
{
    Controller& w = open();
    QApplication::setActiveWindow(w.window());
    // A widget has keyboard focus only in an active window, so the focus checks below mean nothing
    // until the window system has activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
    EXPECT_TRUE(w.email->hasFocus());
    EXPECT_EQ(w.moreServers->toolTip(), "Sign in to a server you or your friends run yourselves.");
    w.moreServers->click();
    EXPECT_TRUE(w.serversShown);
    EXPECT_TRUE(shown(w.serverRows));
    EXPECT_TRUE(shown(w.serverPicker));
    EXPECT_FALSE(shown(w.server)) << "the address field is for another server only";
    EXPECT_FALSE(shown(w.moreServers));
    EXPECT_FALSE(shown(w.serverSummary));
    EXPECT_TRUE(w.serverPicker->hasFocus());
    EXPECT_EQ(w.serverPicker->width(), 300);

    // The index is looked up through `choices`, so the test does not depend on where the picker
    // lists the entry.
    w.serverPicker->setCurrentIndex(int(w.choices.indexOf(ServerChoice::other)));
    EXPECT_TRUE(shown(w.server));
    EXPECT_TRUE(w.server->hasFocus());
    QTest::keyClick(w.server, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.email) << "past the hidden steps and footer, round to the top";
    w.email->setFocus();
    QTest::keyClick(w.email, Qt::Key_Tab);
    EXPECT_TRUE(w.button->hasFocus()) << "from the address to its button";
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the edge; 8 is
    // the gap between picker and field.
    EXPECT_EQ(w.server->y(), w.serverPicker->geometry().bottom() + 1 + 8);
}

// Four option requests are held and then answered in order. Only the last belongs to the address
// still chosen, so only its answer may change what the window offers.
TEST_F(SignInWindowTest, AnOptionsAnswerForAnAddressNoLongerChosenIsDropped)
{
    holdOptions = true;
    Controller& w = open(QStringLiteral("https://one.example.org"));
    w.showServers();
    ASSERT_EQ(heldOptions.size(), 2u) << "the set-up's and the rows' own";
    // Changing the text asks nothing by itself. The two picker changes ask once each, first for
    // production and then for the new address, which makes four requests.
    w.server->setText(QStringLiteral("https://two.example.org"));
    w.serverPicker->setCurrentIndex(0);
    w.serverPicker->setCurrentIndex(int(w.choices.indexOf(ServerChoice::other)));
    ASSERT_EQ(heldOptions.size(), 4u);
    EXPECT_EQ(optionAsks.back(), QUrl(QStringLiteral("https://two.example.org")));

    // The outdated answers offer everything, so if one of them were taken, a flag would turn true
    // and show it.
    heldOptions[0].resolve({true, true});
    heldOptions[1].resolve({true, true});
    heldOptions[2].resolve({true, true});
    EXPECT_FALSE(w.offersTryIt) << "answers for the first address and for production";
    EXPECT_FALSE(w.offersApple);
    // Unlike the outdated answers this one has no Apple, so offersApple staying false shows whose
    // answer was used.
    heldOptions[3].resolve({true, false});
    EXPECT_TRUE(w.offersTryIt);
    EXPECT_FALSE(w.offersApple);
    EXPECT_TRUE(shown(w.tryButton));
}

TEST_F(SignInWindowTest, AnUnusableAddressSendsNothingAndSaysSo)
{
    Controller::Setup s = setup(QStringLiteral("http://tasks.example.org"));
    // The real calls replace the fakes, so the program's own address check decides. Only the
    // options call stays fake.
    s.calls = realCalls();
    s.calls.options = setup().calls.options;
    Controller& w = open(std::move(s));
    w.email->setText(QStringLiteral("ann@example.org"));
    const QString sentence = QStringLiteral("That server address doesn't look right.");
    w.button->click();
    ASSERT_TRUE(waitFor([&] { return shown(w.status); }));
    EXPECT_EQ(w.status->text(), sentence);
    EXPECT_TRUE(w.button->isEnabled());
    EXPECT_TRUE(inStep(emailStep));

    // The old problem is taken off the screen first; otherwise the next wait would end at once on
    // the message already there.
    w.problem.clear();
    w.render();
    w.tryIt();
    ASSERT_TRUE(waitFor([&] { return shown(w.status); }));
    EXPECT_EQ(w.status->text(), sentence);
    EXPECT_TRUE(w.tryButton->isEnabled());

    w.problem.clear();
    w.render();
    w.startWebAppleSignIn();
    EXPECT_TRUE(web->pages.empty()) << "the web road does nothing";
    EXPECT_FALSE(shown(w.status));

    // The choice is still another server, so emptying the field leaves no address to use and does
    // not fall back to production.
    w.server->setText(QString());
    w.email->setText(QStringLiteral("ann@example.org"));
    w.button->click();
    ASSERT_TRUE(waitFor([&] { return shown(w.status); }));
    EXPECT_EQ(w.status->text(), sentence) << "an empty address";
    EXPECT_TRUE(signIns.empty());
}

TEST_F(SignInWindowTest, ALateAnswerToAClosedWindowChangesNothing)
{
    Controller& w = open(fakeCodeFlow(QStringLiteral("https://tasks.example.org")));
    w.email->setText(QStringLiteral("ann@example.org"));
    w.button->click();
    w.window()->close();
    // This answer carries a code, so a window that still listened would show it by a changed step
    // or a filled code field.
    codeSent.resolve({QStringLiteral("123456"), std::nullopt});
    EXPECT_TRUE(inStep(emailStep));
    EXPECT_EQ(w.codeField->text(), "");

    // The same controller is put into the code step by hand and shown again, to repeat the closing
    // around the verify call.
    w.step = Controller::CodeStep{QStringLiteral("ann@example.org"), QString()};
    w.window()->show();
    w.render();
    w.codeButton->click();
    w.window()->close();
    verifyReply.resolve(reply(false));
    // Gives anything still queued the chance to run; only then does finding no sign-in and no file
    // mean something.
    settle();
    EXPECT_TRUE(signIns.empty());
    EXPECT_FALSE(bytes(app::AppHome::accountFile())) << "nothing saved for a window that is gone";
    EXPECT_EQ(secrets.size(), 0u);
    EXPECT_FALSE(shown(w.status));
}

TEST_F(SignInWindowTest, TurningDarkRecoloursTheWindowAndSwapsTheAppleButtons)
{
    options = {false, true};
    Controller& w = open();
    settle();
    ASSERT_TRUE(w.offersApple);
    EXPECT_TRUE(shown(w.orRow));
    EXPECT_TRUE(shown(w.appleButton));
    EXPECT_FALSE(shown(w.appleButtonDark));
    // Taken before the switch, so the check further down can tell that the ground really changed.
    const QColor lightGround = w.root->ground();

    kit::ApplicationPalette::show(true);
    settle();
    EXPECT_TRUE(w.isDark());
    EXPECT_FALSE(shown(w.appleButton));
    EXPECT_TRUE(shown(w.appleButtonDark));
    // The expected colours are made by the same palette and ink code with dark set to true, so the
    // test holds no colour values of its own.
    const app::SignInInk ink = app::SignInInk::make(app::Palette::make(Appearance::defaultAppearance(), true));
    EXPECT_EQ(w.root->ground(), ink.form);
    EXPECT_NE(w.root->ground(), lightGround);
    EXPECT_EQ(w.newHere->palette().color(QPalette::WindowText), ink.secondary);
}

} // namespace
} // namespace tf::testing

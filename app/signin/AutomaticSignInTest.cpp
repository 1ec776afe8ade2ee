// Signing in at launch without a person, and the automation mode's pictures
// of the sign-in window; waits run on a fake clock.
#include "app/automation/SignInSnapshot.h"
#include "app/automation/SnapshotMode.h"
#include "app/shell/AppHome.h"
#include "app/signin/AutomaticSignIn.h"
#include "app/signin/SignInLaunch.h"
#include "app/signin/SignInSteps.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/app/SignInFixture.h"

#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

namespace st = server::testing;
using app::Account;

// Runs the automatic sign-in against test servers, with a launch that only records what it is
// told. Direct sign-ins finish inside the awaited task, while the window-driven ones need
// driveUntil() to move the fake clock for them.
class AutomaticSignInTest : public SignInFixture {
protected:
    // The launch's part: a real sign-in window over the environment's
    // server; a finished sign-in closes it and starts the session.
    class Launch : public app::SignInLaunch {
    public:
        Launch(AutomaticSignInTest& test, QProcessEnvironment environment)
            : test_(test), environment_(std::move(environment))
        {
        }

        void showSignIn() override
        {
            // Counts the openings, which tells a direct sign-in (0) from the fallback or the code
            // path (1).
            ++shows;
            Controller::Setup s = test_.setup(environment_.value(QStringLiteral("TF_SERVER_URL")));
            s.calls = test_.realCalls();
            window_ = std::make_unique<Controller>(std::move(s));
            // The window reports a finished sign-in here and the direct path through
            // startSession(). Both add to `sessions`, but only this one can carry a name.
            window_->onSignIn = [this](const Account& account, bool newAccount, std::optional<QString> name) {
                sessions.push_back({account, newAccount, std::move(name)});
                window_->window()->close();
                // Not inside the click that got here.
                closed_ = std::move(window_);
            };
            window_->window()->show();
        }
        Controller* signInWindow() override { return window_.get(); }
        void startSession(const Account& account, bool startsNewAccount) override
        {
            // The direct path has no name step, so no name is recorded.
            sessions.push_back({account, startsNewAccount, std::nullopt});
        }
        void log(const QString& line) override { logs.push_back(line); }

        int shows = 0;
        std::vector<QString> logs;
        std::vector<SignIn> sessions;

    private:
        AutomaticSignInTest& test_;
        QProcessEnvironment environment_;
        std::unique_ptr<Controller> window_;
        // Holds the finished controller, since onSignIn is called from inside it and destroying it
        // there would pull the object from under its own call. From that moment signInWindow()
        // returns null, which the driver takes as the end.
        std::unique_ptr<Controller> closed_;
    };

    // The step records are one list shared by the tests of this process, so leftovers would spoil
    // the count of records.
    AutomaticSignInTest() { app::signInSteps().clear(); }

    // Starts from an empty environment, so variables set on the machine running the tests cannot
    // change a result.
    static QProcessEnvironment environment(std::initializer_list<std::pair<const char*, QString>> values)
    {
        QProcessEnvironment env;
        for (const auto& [key, value] : values) {
            env.insert(QString::fromLatin1(key), value);
        }
        return env;
    }

    // Listens on a free port to learn its number. The probe closes as the function returns, so a
    // connection to that address should be refused.
    static QString deadServer()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }

    // Runs the driver on: the clock moves only while the window waits for
    // no answer, so every check the driver makes sees the window settled.
    void driveUntil(Launch& launch, const std::function<bool()>& done)
    {
        ASSERT_TRUE(waitFor([&] {
            Controller* w = launch.signInWindow();
            // Asked before the clock moves, so no further check is let through once the test has
            // what it waits for.
            if (done()) {
                return true;
            }
            // A disabled button stands for a request still under way. The clock then stands still,
            // so a slow answer cannot use up the driver's 80 checks.
            if (w && w->button->isEnabled() && w->codeButton->isEnabled()) {
                // The driver's own interval, so one advance lets one check through.
                clock.advance(std::chrono::milliseconds(125));
            }
            return false;
        }));
    }

    // A member, so that it outlives the launches made in the test bodies, whose drivers keep a
    // reference to it.
    FakeClock clock;
};

// Covers the paths that need no window: a good sign-in must start a session silently, and a failed
// one must log a single line and open the window once.
TEST_F(AutomaticSignInTest, GuestAndDevelopmentSignInStartTheSessionOrFallBackToTheWindow)
{
    // Two servers that differ in the development option: the first accepts a sign-in by address
    // alone, the second refuses it.
    st::Harness dev([](server::ServerOptions& o) { o.dev = true; });
    st::Harness plain;
    struct Case {
        const char* name;
        QString email;
        QString server;
        const char* withCode; // null: unset
        bool starts;
        const char* logged; // after "sign in failed: "
    };
    // The "0" in the third row shows that setting TF_SIGN_IN_WITH_CODE is not enough to choose the
    // code path.
    const Case cases[] = {
        {"guest", QStringLiteral("guest"), dev.base(), nullptr, true, nullptr},
        {"guest, no server there", QStringLiteral("guest"), deadServer(), nullptr, false, "Needs a connection to the server."},
        {"development", QStringLiteral("dee@example.org"), dev.base(), "0", true, nullptr},
        {"development refused", QStringLiteral("dee@example.org"), plain.base(), nullptr, false,
            "That isn't there any more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = environment({{"TF_SERVER_URL", c.server}, {"TF_SIGN_IN_NAME", QStringLiteral("Dee")}});
        if (c.withCode) {
            env.insert(QStringLiteral("TF_SIGN_IN_WITH_CODE"), QString::fromLatin1(c.withCode));
        }
        Launch launch(*this, env);
        // Neither outcome waits on the clock here, so blocking on the task is enough and the fake
        // time never moves.
        blockOn(app::AutomaticSignIn::automaticSignIn(launch, c.email, env, secrets, clock));
        if (c.starts) {
            ASSERT_EQ(launch.sessions.size(), 1u);
            const Account& account = launch.sessions[0].account;
            EXPECT_FALSE(launch.sessions[0].newAccount);
            EXPECT_EQ(account.server, c.server);
            // Compares two truth values: a guest row must get an address ending in
            // "@guest.invalid", and a development row must not.
            EXPECT_EQ(c.email == QStringLiteral("guest"), account.email.endsWith(QStringLiteral("@guest.invalid")));
            EXPECT_EQ(secrets.find(account.tokenItem()), account.token) << "saved for the next launch";
            EXPECT_EQ(launch.shows, 0);
            EXPECT_TRUE(launch.logs.empty());
        } else {
            EXPECT_TRUE(launch.sessions.empty());
            ASSERT_EQ(launch.logs.size(), 1u);
            // The whole line is compared, so any detail added to the shared wording would fail
            // here.
            EXPECT_EQ(launch.logs[0], QStringLiteral("sign in failed: ") + QString::fromUtf8(c.logged));
            EXPECT_EQ(launch.shows, 1);
        }
    }
}

// Takes the code path to its end twice, once with the default answer and once skipping the name,
// and checks the session, the picture and the step record.
TEST_F(AutomaticSignInTest, DrivingTheWindowAnswersTheNameStepAsTold)
{
    st::Harness dev([](server::ServerOptions& o) { o.dev = true; });
    QTemporaryDir pictures;
    struct Case {
        const char* email;
        std::optional<QString> type;
        std::optional<QString> answer;
        std::optional<QString> name;
        const char* pressed;
    };
    // Each row has its own address because both share one server and each expects a new account.
    // In the second row a name is typed and then skipped, so "Kim Typed" must not reach the
    // session.
    const Case cases[] = {
        {"robin.lee@example.org", QStringLiteral("Robin Typed"), std::nullopt, QStringLiteral("Robin Typed"), "Continue"},
        {"kim.park@example.org", QStringLiteral("Kim Typed"), QStringLiteral("Skip for now"), std::nullopt, "Skip for now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        app::signInSteps().clear();
        const QString shot = pictures.filePath(QStringLiteral("sign-in.png"));
        // Both rows draw to the same path, so the first row's picture would otherwise satisfy the
        // second row's check.
        QFile::remove(app::AutomaticSignIn::nameStepPath(shot));
        QProcessEnvironment env = environment({{"TF_SERVER_URL", dev.base()}, {"TF_SIGN_IN_WITH_CODE", "1"},
            {"TF_SNAPSHOT", shot}});
        if (c.type) {
            env.insert(QStringLiteral("TF_SIGN_IN_NAME_TYPE"), *c.type);
        }
        if (c.answer) {
            env.insert(QStringLiteral("TF_SIGN_IN_NAME_ANSWER"), *c.answer);
        }
        Launch launch(*this, env);
        // Returns once the driver is started, not when it is done: the driver is then suspended on
        // the fake clock until driveUntil() moves it.
        blockOn(app::AutomaticSignIn::automaticSignIn(launch, QString::fromLatin1(c.email), env, secrets, clock));
        EXPECT_EQ(launch.shows, 1);
        driveUntil(launch, [&] { return !launch.sessions.empty(); });
        ASSERT_EQ(launch.sessions.size(), 1u);
        EXPECT_TRUE(launch.sessions[0].newAccount);
        EXPECT_EQ(launch.sessions[0].name, c.name);
        EXPECT_EQ(launch.sessions[0].account.email, QString::fromLatin1(c.email));
        // A missing file has size 0 for QFileInfo, so this covers both a picture that was not
        // written and an empty one.
        EXPECT_GT(QFileInfo(app::AutomaticSignIn::nameStepPath(shot)).size(), 0) << "the name step's picture";
        EXPECT_FALSE(QFileInfo::exists(shot)) << "only the name step is drawn";
        ASSERT_EQ(app::signInSteps().size(), 1);
        const QMap<QString, QString> record = app::signInSteps()[0];
        EXPECT_EQ(record.value(QStringLiteral("step")), "name");
        EXPECT_EQ(record.value(QStringLiteral("pressed")), QString::fromLatin1(c.pressed));
        // Both rows set `type`, so it can be dereferenced without a test.
        EXPECT_NE(record.value(QStringLiteral("field")), *c.type) << "what the field held before typing";
    }
}

// Stages the plain picture, then the cases in which none is drawn: an address to sign in with, no
// window, and a hidden window.
TEST_F(AutomaticSignInTest, APictureAloneIsDrawnAfterItsDelayAndEndsWithZero)
{
    QTemporaryDir pictures;
    const QString shot = pictures.filePath(QStringLiteral("plain.png"));
    Controller& w = open();
    std::vector<int> exits;
    app::SignInSnapshot::stage(controller.get(), environment({{"TF_SNAPSHOT", shot}}), clock,
        [&](int status) { exits.push_back(status); });
    // Stopping one millisecond short and then adding it pins the delay at exactly 1500 ms.
    clock.advance(std::chrono::milliseconds(1499));
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(QFileInfo::exists(shot));
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_GT(QFileInfo(shot).size(), 0);
    EXPECT_TRUE(inStep(emailStep));

    exits.clear();
    app::SignInSnapshot::stage(controller.get(), environment({{"TF_SNAPSHOT", shot}, {"TF_SIGN_IN_EMAIL", "a@b.org"}}),
        clock, [&](int status) { exits.push_back(status); });
    // Far beyond the 1500 ms, so an empty list means that nothing was staged, not that it is late.
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(exits.empty()) << "the automatic sign-in drives the window instead";

    // Without a visible window the status is 1, reported at once with no move of the clock.
    app::SignInSnapshot::saveSignInSnapshot(nullptr, shot, {}, [&](int status) { exits.push_back(status); });
    w.window()->hide();
    app::SignInSnapshot::saveSignInSnapshot(controller.get(), shot, {}, [&](int status) { exits.push_back(status); });
    EXPECT_EQ(exits, (std::vector<int>{1, 1})) << "nothing to draw";
}

TEST_F(AutomaticSignInTest, TheDumpIsWrittenBesideThePictureWhenTheEnvironmentNamesOne)
{
    QTemporaryDir files;
    const QString shot = files.filePath(QStringLiteral("sign-in.png"));
    const QString dump = files.filePath(QStringLiteral("sign-in.txt"));
    // The folders in this path do not exist, so the file cannot be opened for writing.
    const QString unwritable = files.filePath(QStringLiteral("no/such/folder/sign-in.txt"));
    open();
    // Fixed text in place of a real dump. The dash is outside ASCII, so the comparison below also
    // covers the UTF-8 encoding.
    app::SnapshotMode::hooks().dumpWindows = [] { return QStringLiteral("window \"Sign In \u2014 Tallyforge\"\n"); };
    std::vector<int> exits;
    const auto save = [&](const QString& dumpPath) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TF_SNAPSHOT_DUMP"), dumpPath);
        app::SignInSnapshot::saveSignInSnapshot(controller.get(), shot, env, [&](int status) { exits.push_back(status); });
    };
    save(dump);
    save(unwritable);
    // The hooks outlast this test. They are reset before the checks, because a failing ASSERT
    // returns early and would leave the fixed text in place for later tests.
    app::SnapshotMode::hooks() = {};

    EXPECT_EQ(exits, (std::vector<int>{0, 0})) << "a dump that cannot be written changes nothing";
    EXPECT_GT(QFileInfo(shot).size(), 0);
    QFile written(dump);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("window \"Sign In \u2014 Tallyforge\"\n"));
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

// Checks how the two variables for the server choice and the step turn into the window's state,
// with sample values filled in.
TEST_F(AutomaticSignInTest, TheEnvironmentPutsTheWindowInTheStateToDraw)
{
    struct Case {
        const char* pick;
        const char* step;
        int index;
        ServerChoice choice;
        bool rows;
    };
    // The last row gives both variables unknown values: the window stays at the address step, with
    // the production server and the server rows hidden.
    const Case cases[] = {
        {"other", "code", codeStep, ServerChoice::other, true},
        {"production", "name", nameStep, ServerChoice::production, false},
        {"elsewhere", "nothing", emailStep, ServerChoice::production, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Controller& w = open();
        app::SignInSnapshot::applyState(
            w, environment({{"TF_SNAPSHOT_PICK", QString::fromLatin1(c.pick)}, {"TF_SNAPSHOT_SIGN_IN", QString::fromLatin1(c.step)}}));
        EXPECT_TRUE(inStep(c.index));
        EXPECT_EQ(w.chosen(), c.choice);
        EXPECT_EQ(w.serversShown, c.rows);
        if (c.index == codeStep) {
            EXPECT_EQ(w.email->text(), app::SignInSnapshot::sampleEmail());
            EXPECT_EQ(w.codeNote->text(), Controller::codeNoteFor(app::SignInSnapshot::sampleEmail()));
            EXPECT_TRUE(shown(w.codeForm));
        }
        if (c.index == nameStep) {
            EXPECT_EQ(w.nameField->text(), app::SignInSnapshot::sampleName());
            // std::get throws if the window is in another step, so a wrong state fails the test
            // here too.
            EXPECT_EQ(std::get<Controller::NameStep>(w.step).account.email, app::SignInSnapshot::sampleNewEmail());
            EXPECT_TRUE(shown(w.nameForm));
        }
    }
}

// Sets the appearance three times: dark before the window exists, another value while it is open,
// and dark again without TF_SNAPSHOT.
TEST_F(AutomaticSignInTest, TheDarkAppearanceIsSetBeforeTheWindowIsMade)
{
    app::SignInSnapshot::prepareAppearance(environment({{"TF_SNAPSHOT", "x.png"}, {"TF_SNAPSHOT_APPEARANCE", "dark"}}));
    Controller& w = open();
    EXPECT_TRUE(w.isDark());
    app::SignInSnapshot::prepareAppearance(environment({{"TF_SNAPSHOT", "x.png"}, {"TF_SNAPSHOT_APPEARANCE", "aqua"}}));
    // The window is already open this time, so the change is given time to reach it before the
    // check.
    settle();
    EXPECT_FALSE(w.isDark());
    // Without TF_SNAPSHOT the request is ignored, and the appearance set by the previous call
    // stays.
    app::SignInSnapshot::prepareAppearance(environment({{"TF_SNAPSHOT_APPEARANCE", "dark"}}));
    EXPECT_FALSE(w.isDark()) << "only in the automation mode";
}

} // namespace
} // namespace tf::testing

// tf login and tf logout as their own processes against the in-process
// server, a person deciding on the connect page.

#include "testing/cli/SignInByCode.h"
#include "testing/server/AgentFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tf::cli::testing {
namespace {

using namespace server::testing;
using namespace std::chrono_literals;

// Each test gets a server on a fake clock, one person, one agent made by that person, and an empty
// folder that serves as the tf home. The members are built in this order and lean on it: h takes
// the address of clock, ann needs h, and scout needs both.
struct TfLogin : ::testing::Test {
    FakeClock clock;
    Harness h{{}, &clock};
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    MadeAgent scout = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    QTemporaryDir home;

    QStringList profileFolders() const
    {
        return QDir(home.filePath(QStringLiteral("profiles"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    static mode_t modeOf(const QString& path)
    {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // Only the permission bits: st_mode also carries the file type, which would spoil a
        // comparison with 0700.
        return st.st_mode & 0777;
    }
    QByteArray credential() const
    {
        // value(0) gives an empty name when there is no profile folder, and the read then comes
        // back empty.
        QFile file(QDir(home.filePath(QStringLiteral("profiles/") + profileFolders().value(0))).filePath(QStringLiteral("credential")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Asks the server for ann's connections, so a sign-in that was not undone shows up as one
    // more.
    int connections() { return static_cast<int>(items(ann.get(QStringLiteral("/connections")).body, "connections").size()); }
};

// Signs in once as the person and once as the agent, then checks the files left behind, both
// outputs, and that the saved token acts as the chosen user.
TEST_F(TfLogin, AllowedKeepsTheTokenPrivateAndOutOfEveryOutput)
{
    struct Case {
        const char* name;
        bool asAgent;
        const char* kind;
    };
    for (const Case& c : {Case{"as me", false, "person"}, Case{"as the agent", true, "agent"}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        // The swap gives each case an empty home, so exactly one profile folder is expected in
        // both; the swap at the end of the loop puts the first one back.
        home.swap(own);
        const QStringList flags = c.asAgent ? QStringList{QStringLiteral("--agent"), scout.id, QStringLiteral("--no-browser")}
                                            : QStringList{QStringLiteral("--no-browser")};
        const LoginRun run = loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), c.asAgent ? scout.id : QStringLiteral("me"), flags);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{4}-[A-Z]{4}$")).match(run.code).hasMatch()) << run.code.toStdString();
        EXPECT_TRUE(run.err.contains("(Or go to ")) << "no browser was opened";
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();

        ASSERT_EQ(profileFolders().size(), 1);
        const QString folder = home.filePath(QStringLiteral("profiles/") + profileFolders().front());
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(QDir(folder).filePath(QStringLiteral("credential"))), 0600u);
        const QByteArray token = credential();
        ASSERT_EQ(token.size(), 43);
        // The token belongs in the credential file alone, neither in what the person reads nor in
        // profile.json.
        EXPECT_FALSE(run.err.contains(token));
        QFile info(QDir(folder).filePath(QStringLiteral("profile.json")));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        const JSONValue profile = JSONValue::parse(info.readAll());
        EXPECT_FALSE(profile.serialize().contains(token));
        EXPECT_EQ(textAt(profile, "kind"), QString::fromLatin1(c.kind));
        // The server, not the file, settles whom the token acts as.
        const HttpResult me = h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token);
        EXPECT_EQ(textAt(at(me.body, "object"), "id"), c.asAgent ? scout.id : ann.userId);
        home.swap(own);
    }
}

// Four sign-ins share one home and each has to leave it without a profile, so one check at the end
// covers them all.
TEST_F(TfLogin, DeniedExpiredInterruptedOrTheWrongAgentKeepsNothing)
{
    const LoginRun denied = loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("deny"));
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_TRUE(denied.err.contains("denied")) << denied.err.toStdString();

    // Nobody decides here: the clock is moved on by 601 seconds, and the waiting program is then
    // told that the code has expired.
    const LoginRun expired = loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), std::nullopt, {},
        [this](TfProcess&) { clock.advance(601s); });
    EXPECT_EQ(expired.exitCode, 1);
    EXPECT_TRUE(expired.err.contains("expired")) << expired.err.toStdString();

    // Terminating the program while it waits must still end in a sentence and exit code 1, not in
    // death by signal.
    const LoginRun interrupted = loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), std::nullopt, {},
        [](TfProcess& tf) { tf.terminate(); });
    EXPECT_EQ(interrupted.exitCode, 1);
    EXPECT_TRUE(interrupted.err.contains("Interrupted. Nothing was kept.")) << interrupted.err.toStdString();

    // Allowed as the person while the program asked for its agent: undone.
    const int before = connections();
    const LoginRun wrong = loginAndDecide(
        h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me"), {QStringLiteral("--agent"), scout.id});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(scout.id.toUtf8())) << wrong.err.toStdString();
    // The count is back to what it was before the run, which shows that the token allowed for the
    // wrong user was revoked.
    EXPECT_EQ(connections(), before);

    EXPECT_TRUE(profileFolders().isEmpty());
}

// Each case ends before anyone could decide. Exit code 2 marks a command line that is wrong in
// itself, 1 a well-formed one that is refused or fails.
TEST_F(TfLogin, RefusedOrUnreachableServersEndWithASentence)
{
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"plain http to another machine", {"login", "--server", "http://192.0.2.1:4780"}, 1, "https"},
        {"no address", {"login", "--server", "not an address"}, 2, "not a server address"},
        {"nothing listening", {"login", "--server", "http://127.0.0.1:9"}, 1, "Nothing was kept"},
        {"an unknown flag", {"login", "--token", "x"}, 2, "does not take --token"},
        {"no command", {}, 2, "Usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfProcess tf(home.path(), c.arguments);
        EXPECT_EQ(tf.waitForExit(), c.exitCode) << tf.err.toStdString();
        EXPECT_TRUE(tf.err.contains(c.says)) << tf.err.toStdString();
        EXPECT_TRUE(tf.out.isEmpty());
    }
    EXPECT_TRUE(profileFolders().isEmpty());
}

// Runs the program with a script named xdg-open put first in PATH, and reads back what the script
// was given.
TEST_F(TfLogin, TheBrowserOpensWithTheAddressAsOneArgument)
{
    // A stand-in opener that records each argument on a line of its own.
    QTemporaryDir bin;
    const QString seen = bin.filePath(QStringLiteral("seen"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // An address split by a shell would come out as several lines and fail the comparison at the
    // end.
    opener.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(seen).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QMap<QString, QString> env{{QStringLiteral("DISPLAY"), QStringLiteral(":99")},
        {QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")}};

    const LoginRun run = loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me"), {}, {}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("Opening this page in your browser.")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("(Or go to "));
    QFile file(seen);
    // The opener is started detached, so tf can exit before the script has written its line; the
    // test has to wait for the file.
    ASSERT_TRUE(spinUntil([&] { return file.exists() && file.size() > 0; }));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), (h.base() + QStringLiteral("/connect/") + run.code + QLatin1Char('\n')).toUtf8());
}

// Signs in twice and out once, and asks the server which tokens it still takes.
TEST_F(TfLogin, LogoutRevokesTheTokenAndDropsTheProfile)
{
    // Signing in again replaces the profile's token and revokes the old one.
    ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me")).exitCode, 0);
    // Kept now because the second sign-in overwrites the file.
    const QByteArray first = credential();
    ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me")).exitCode, 0);
    EXPECT_EQ(profileFolders().size(), 1);
    EXPECT_NE(credential(), first);
    EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, first).status, 401);

    const QByteArray token = credential();
    // Shows that the token worked before the logout, so the 401 afterwards is the logout's doing.
    ASSERT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token).status, 200);

    TfProcess tf(home.path(), {QStringLiteral("logout"), QStringLiteral("--server"), h.base()});
    EXPECT_EQ(tf.waitForExit(), 0) << tf.err.toStdString();
    EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token).status, 401);
    EXPECT_TRUE(profileFolders().isEmpty());
}

} // namespace
} // namespace tf::cli::testing

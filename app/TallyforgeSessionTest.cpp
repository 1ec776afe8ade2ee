/*
 * Runs the real program as child processes and judges it from outside: by how it exits, what it
 * prints on standard error, the files in its home folder, the settings file it writes and the
 * requests the harness logs. A test usually starts a first program, waits until it has signed in,
 * then starts a second one in the same folders to see what is handed over. Effects in the first
 * program are waited for separately, because the second one ending does not mean the first has
 * finished acting. Tests end the program that is still running with SIGTERM and expect exit code
 * 0.
 */
#include "testing/ToolRequired.h"
#include "testing/app/ForeignDefaults.h"
#include "testing/keychain/PrivateSecretService.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

namespace st = tf::server::testing;

// The program itself against the stand-in server of this test, offscreen,
// with a home and a runtime folder of its own.
class Program : public ::testing::Test {
protected:
    st::Harness harness{[](tf::server::ServerOptions& options) { options.dev = true; }};
    // Declared before defaults, whose initializer asks it for a path: members are built in the
    // order they are declared.
    QTemporaryDir folder;

    // The desktop bus the program sees; none: no Secret Service.
    QString bus;

    // Counts over the whole log since the fixture was made, matching only the start of a line. A
    // test that wants a new request must compare with an earlier count.
    int logged(const QString& start) const
    {
        int n = 0;
        for (const QString& line : harness.logLines) {
            n += line.startsWith(start) ? 1 : 0;
        }
        return n;
    }

    // Every call names the same folders, which is what lets a second start meet the first. It
    // reads bus at the time of the call, so a test sets bus before it starts a program.
    QProcessEnvironment environment() const
    {
        // A copy of the tester's own environment, so leaving the bus unset is not enough: without
        // the remove below, the desktop's real bus would reach the program.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TF_APP_HOME"), folder.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("TF_GROUP_HOME"), folder.filePath(QStringLiteral("group")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("TF_SERVER_URL"), harness.base());
        env.insert(QStringLiteral("TF_SIGN_IN_EMAIL"), QStringLiteral("erin@example.org"));
        // Without a bus the token is kept for this session only.
        if (bus.isEmpty()) {
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        } else {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        }
        return env;
    }

    // The program's standard error goes to the test's own output. The caller owns the process, and
    // destroying a QProcess kills a program still running, so a test that stops at a failed ASSERT
    // leaves none behind.
    std::unique_ptr<QProcess> start(const QStringList& arguments = {}) const
    {
        return startIn(environment(), arguments, QProcess::ForwardedErrorChannel);
    }
    // Standard error kept to be read.
    std::unique_ptr<QProcess> startHeard(const QProcessEnvironment& env) const
    {
        return startIn(env, {}, QProcess::SeparateChannels);
    }
    // Returns without waiting for the program to come up. With SeparateChannels its standard error
    // is buffered until the test reads it.
    static std::unique_ptr<QProcess> startIn(const QProcessEnvironment& env, const QStringList& arguments,
        QProcess::ProcessChannelMode channels)
    {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(channels);
        program->start(QStringLiteral(TF_APP_PROGRAM), arguments);
        return program;
    }

    // The user defaults the running program writes.
    tf::testing::ForeignDefaults defaults{folder.filePath(QStringLiteral("config/Tallyforge.conf"))};

    // The place the running program last showed, as its user defaults keep it.
    QString lastSelection() { return defaults.value(QStringLiteral("lastSelection")).toString(); }

    // Looks only for the file, which outlives the program: after a first run this is true before a
    // later start has done anything.
    bool signedIn() const { return QFile::exists(QDir(folder.filePath(QStringLiteral("home"))).filePath(QStringLiteral("account.json"))); }

    // Tells whether the program is gone in time, not how it went. A crash also ends in NotRunning,
    // so callers check the exit status and code as well.
    static bool ended(QProcess& program)
    {
        return st::spinUntil([&] { return program.state() == QProcess::NotRunning; }, 60000);
    }
};

// An unhandled SIGTERM would end the process as a CrashExit. NormalExit with code 0 shows that the
// program took the signal and left by itself.
TEST_F(Program, SignsInAndEndsCleanlyOnSigterm)
{
    auto program = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    // The signal is held back until the store exists too, so the program is ended with its
    // database on disk.
    ASSERT_TRUE(st::spinUntil([&] { return QFile::exists(QDir(folder.filePath(QStringLiteral("home"))).filePath(QStringLiteral("store.sqlite"))); }, 60000));
    ::kill(pid_t(program->processId()), SIGTERM);
    ASSERT_TRUE(ended(*program));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
}

TEST_F(Program, ASecondStartHandsOverAndEnds)
{
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    // Started only once the first has signed in, so there is no doubt which of the two is the
    // later one.
    auto second = start();
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(ended(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

// Two starts at the same moment on a fresh home: one program stays, the
// other hands over, says so in one line and ends.
TEST_F(Program, TwoStartsAtOnceLeaveOneProgram)
{
    // Either start may be the one that gives way, so standard error is kept for both.
    auto one = startHeard(environment());
    auto two = startHeard(environment());
    ASSERT_TRUE(st::spinUntil([&] { return one->state() == QProcess::NotRunning || two->state() == QProcess::NotRunning; }, 60000));
    // If both have ended, one is taken as the ended program and the check below that the other is
    // still running fails.
    QProcess& ended = one->state() == QProcess::NotRunning ? *one : *two;
    QProcess& running = &ended == one.get() ? *two : *one;
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(ended.readAllStandardError()),
        QStringLiteral("tallyforge: already running for this home; handed over to it\n"));
    // Nothing has waited for the sign-in so far; the program that stayed must still get there
    // after the other one left.
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    EXPECT_EQ(running.state(), QProcess::Running);
    ::kill(pid_t(running.processId()), SIGTERM);
    // The local variable ended hides the fixture's method, hence this->.
    ASSERT_TRUE(this->ended(running));
    EXPECT_EQ(running.exitCode(), 0);
}

// The one-program rule is per home: a start on another home is another
// program, which signs in there and keeps running.
TEST_F(Program, AStartOnAnotherHomeRunsItsOwnProgram)
{
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    // Only the home changes. The runtime, group and config folders stay shared, so the home alone
    // must keep the two programs apart.
    QProcessEnvironment other = environment();
    const QString otherHome = folder.filePath(QStringLiteral("other-home"));
    other.insert(QStringLiteral("TF_APP_HOME"), otherHome);
    auto second = startHeard(other);
    ASSERT_TRUE(st::spinUntil([&] { return QFile::exists(QDir(otherHome).filePath(QStringLiteral("account.json"))); }, 60000));
    EXPECT_EQ(second->state(), QProcess::Running);
    EXPECT_EQ(first->state(), QProcess::Running);
    for (QProcess* program : {first.get(), second.get()}) {
        ::kill(pid_t(program->processId()), SIGTERM);
        ASSERT_TRUE(ended(*program));
        EXPECT_EQ(program->exitCode(), 0);
    }
}

TEST_F(Program, ASecondStartWithAListLinkSelectsThatListInTheFirst)
{
    // The same address the program signs in with, so what this client creates belongs to the
    // account the program shows.
    st::SyncTestClient erin(harness, QStringLiteral("erin@example.org"));
    const QString garden = st::newId();
    ASSERT_EQ(erin.createList(garden, QStringLiteral("Garden")).status, 200);
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /root")) > 0; }, 60000));
    ASSERT_TRUE(st::spinUntil([&] { return lastSelection().startsWith(QStringLiteral("list:")); }, 60000));
    // The link has to change the selection: if Garden were already shown, the check after the
    // second start would pass without any handover.
    ASSERT_NE(lastSelection(), QStringLiteral("list:") + garden);

    auto second = start({QStringLiteral("tallyforge://list/") + garden});
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // The second program may end before the first has selected the list and written its defaults,
    // so this is waited for.
    EXPECT_TRUE(st::spinUntil([&] { return lastSelection() == QStringLiteral("list:") + garden; }, 60000))
        << lastSelection().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(ended(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

// A launcher or script adds a to-do: the second start hands the intent
// over, and the first adds it to the list named, whatever its letter case.
TEST_F(Program, ASecondStartWithAnAddToDoActionAddsItToTheNamedList)
{
    st::SyncTestClient erin(harness, QStringLiteral("erin@example.org"));
    const QString garden = st::newId();
    ASSERT_EQ(erin.createList(garden, QStringLiteral("Garden")).status, 200);
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /root")) > 0; }, 60000));

    // The blanks, the line break and the lower-case list name are deliberate: the to-do is
    // expected as "Water the roses" in the list called "Garden".
    auto second = start({QStringLiteral("--action"), QStringLiteral("add-todo"), QStringLiteral("--text"),
        QStringLiteral("  Water the roses\n"), QStringLiteral("--list"), QStringLiteral("garden")});
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitCode(), 0);
    // Asks the server, not the program, in two steps: the list's children give the task ids, then
    // the tasks are fetched by those ids for their titles.
    const auto titlesInGarden = [&] {
        QStringList ids;
        const tf::JSONValue children = erin.get(QStringLiteral("/lists/") + garden + QStringLiteral("/children")).body;
        for (const tf::JSONValue& task : st::items(st::at(children, "revisions"), "tasks")) {
            ids << st::textAt(task, "id");
        }
        QStringList titles;
        // Until the to-do arrives there are no ids, and the second request is skipped.
        if (!ids.isEmpty()) {
            for (const tf::JSONValue& task : st::items(erin.getIds(QStringLiteral("/tasks"), ids).body, "objects")) {
                titles << st::textAt(task, "title");
            }
        }
        return titles;
    };
    // Compares the whole list of titles, so an untrimmed text or a further to-do beside it does
    // not match.
    EXPECT_TRUE(st::spinUntil([&] { return titlesInGarden() == QStringList{QStringLiteral("Water the roses")}; }, 60000));
    EXPECT_TRUE(st::spinUntil([&] { return lastSelection() == QStringLiteral("list:") + garden; }, 60000))
        << lastSelection().toStdString();
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(ended(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

// A text longer than the channel carries is refused where it was typed,
// before any program is asked, instead of vanishing unanswered.
TEST_F(Program, ASecondStartWithAHugeToDoSaysSoAndFails)
{
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    // Calls startIn directly because it needs both arguments and a readable standard error: start
    // forwards the errors, and startHeard takes no arguments.
    auto second = startIn(environment(),
        {QStringLiteral("--action"), QStringLiteral("add-todo"), QStringLiteral("--text"), QString(70000, QLatin1Char('a'))},
        QProcess::SeparateChannels);
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardError()),
        QStringLiteral("tallyforge: The to-do's text is too long to add from the command line.\n"));
    // The refusal must leave the program already running untouched.
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(ended(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(Program, WithASecretServiceALaterStartResumesWithoutSigningIn)
{
    tf::testing::PrivateSecretService secrets;
    if (!secrets.ready()) {
        TF_SKIP_WITHOUT_TOOL("a Secret Service (gnome-keyring)");
    }
    // Set before the first start, so that both runs see the same Secret Service and the second can
    // find what the first saved.
    bus = secrets.busAddress();
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /root")) > 0; }, 60000));
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(ended(*first));
    ASSERT_EQ(first->exitCode(), 0);
    ASSERT_EQ(logged(QStringLiteral("POST /api/dev/session")), 1);
    // The log keeps the first run's lines, so the second run must go beyond this count: with 1
    // socket line now, the wait below ends at 2. signedIn() could not tell, as account.json is
    // still there from the first run.
    const int rounds = logged(QStringLiteral("socket GET /root"));

    auto again = start();
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /root")) > rounds; }, 60000))
        << "the saved session syncs";
    // The count still covers both runs, so 1 means that only the first run signed in.
    EXPECT_EQ(logged(QStringLiteral("POST /api/dev/session")), 1) << "no second sign-in";
    ::kill(pid_t(again->processId()), SIGTERM);
    ASSERT_TRUE(ended(*again));
    EXPECT_EQ(again->exitCode(), 0);
}

// Another program opens a to-do link: the second start hands it over, and
// the running program shows the to-do's list with the to-do open, which
// the server sees in the list's presence.
TEST_F(Program, ASecondStartWithAToDoLinkSelectsItsListAndTheToDoInTheFirst)
{
    st::SyncTestClient erin(harness, QStringLiteral("erin@example.org"));
    const QString garden = st::newId();
    const QString roses = st::newId();
    ASSERT_EQ(erin.createList(garden, QStringLiteral("Garden")).status, 200);
    ASSERT_EQ(erin.createTask(roses, garden, QStringLiteral("Prune the roses")).status, 200);
    auto first = start();
    ASSERT_TRUE(st::spinUntil([&] { return signedIn(); }, 60000));
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /root")) > 0; }, 60000));
    ASSERT_TRUE(st::spinUntil([&] { return lastSelection().startsWith(QStringLiteral("list:")); }, 60000));
    ASSERT_NE(lastSelection(), QStringLiteral("list:") + garden);
    // Joins the list's channel before the link is opened, so that the presence the program then
    // causes reaches this socket.
    st::TestSocket watcher(st::TestSocket::url(harness.base(), erin.token));
    const tf::JSONValue joined = watcher.join(QStringLiteral("list:") + garden);
    ASSERT_TRUE(joined.find(QStringLiteral("status")));
    ASSERT_EQ(joined.find(QStringLiteral("status"))->stringValue(), QStringLiteral("ok"));

    // Scheme and host as another program may write them.
    auto second = start({QStringLiteral("TF://Task/") + roses});
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(st::spinUntil([&] { return lastSelection() == QStringLiteral("list:") + garden; }, 60000))
        << lastSelection().toStdString();
    // Accepts a frame only if it is an array of five with "presence" at index 3 and, in the
    // payload at index 4, a person whose open is the to-do's id. Other frames are passed over.
    const auto opened = [&](const tf::JSONValue& frame) {
        const auto* items = frame.arrayValue();
        if (!items || items->size() != 5 || (*items)[3] != tf::JSONValue(QStringLiteral("presence"))) {
            return false;
        }
        const tf::JSONValue* people = (*items)[4].find(QStringLiteral("people"));
        // A payload without people, or with people that is not an array, is walked as an empty
        // array, so it counts as no match.
        for (const tf::JSONValue& person : people && people->arrayValue() ? *people->arrayValue() : tf::JSONValue::Array{}) {
            const tf::JSONValue* open = person.find(QStringLiteral("open"));
            if (open && open->stringValue() == roses) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(watcher.waitFor(opened).has_value()) << "the to-do is open in the running program";
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(ended(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

} // namespace

// The server against the reference JavaScript channel client (npm package
// "phoenix"), run by Node.js from server/tests-js.

#include "platform/clock/Clock.h"
#include "testing/ToolRequired.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

QString scriptsFolder()
{
    return QStringLiteral(TF_SERVER_TESTS_JS);
}

// Runs a program to its end while the event loop (and so the server) runs.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProcessRun runProcess(const QString& program, const QStringList& arguments, int guardMs)
{
    QProcess process;
    process.setWorkingDirectory(scriptsFolder());
    process.start(program, arguments);
    testing::spinUntil([&] { return process.state() == QProcess::NotRunning; }, guardMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return ProcessRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
        process.readAllStandardError()};
}

using testing::at;

TEST(ReferenceClient, JoinsRequestsAndSurvivesHeartbeats)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    if (node.isEmpty() || npm.isEmpty()) {
        TF_SKIP_WITHOUT_TOOL("Node.js");
    }
    if (!QFileInfo::exists(QDir(scriptsFolder()).filePath(QStringLiteral("node_modules/phoenix")))) {
        const ProcessRun install = runProcess(npm, {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund")}, 120000);
        ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    }

    // The script's heartbeats run on real time; the server's own clock only
    // has to stand still (its silence limit is tested elsewhere).
    testing::Harness h;
    const JSONValue signedIn = h.signInByMail(QStringLiteral("node@example.org"));
    const QString userId = at(signedIn, "user_id").stringValue().value_or(QString());
    const QString endpoint = QStringLiteral("ws://127.0.0.1:%1/socket").arg(h.server().port());

    const ProcessRun run = runProcess(node,
        {QStringLiteral("channel-check.mjs"), endpoint, at(signedIn, "token").stringValue().value_or(QString()), userId},
        30000);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const JSONValue result = JSONValue::parse(run.out.trimmed().split('\n').last());
    const JSONValue seen = at(result, "seen");
    EXPECT_EQ(at(seen, "joined"), JSONValue::object({{QStringLiteral("push"), false}}));
    EXPECT_EQ(at(at(at(seen, "reply"), "object"), "id"), JSONValue(userId));
    EXPECT_GE(at(seen, "heartbeats").intValue().value_or(0), 2);
    EXPECT_EQ(at(seen, "afterHeartbeats"), at(seen, "reply"));
}

} // namespace
} // namespace tf::server

#pragma once

// The protocol's own SDK client from cli/tests-js, run by Node.js while the
// test's event loop (and so the in-process server) runs.

#include "testing/cli/TfProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tf::cli::testing {

struct NodeRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline QString nodeScripts()
{
    return QStringLiteral(TF_CLI_TESTS_JS);
}

inline NodeRun runInScripts(const QString& program, const QStringList& arguments, int guardMs,
    const QMap<QString, QString>& extraEnv = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(nodeScripts());
    process.start(program, arguments);
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, guardMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return NodeRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
        process.readAllStandardError()};
}

// Node.js with the scripts' packages installed (npm ci from the committed
// lock file when they are missing); empty when Node.js is not there. Tests
// run side by side: one installs while the others wait for it, so that none
// starts on a half-written tree, and the check is for the file the scripts
// load, which an install writes late.
inline QString readyNode()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    if (node.isEmpty() || npm.isEmpty())
        return {};
    const QString key = QString::number(qHash(nodeScripts()), 16);
    QLockFile installing(QDir(QDir::tempPath()).filePath(QStringLiteral("tf-tests-js-%1.lock").arg(key)));
    installing.setStaleLockTime(0);
    installing.lock();
    const QString client = QStringLiteral("node_modules/@modelcontextprotocol/sdk/dist/esm/client/index.js");
    if (!QFileInfo::exists(QDir(nodeScripts()).filePath(client))) {
        const NodeRun install = runInScripts(npm, {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund")}, 120000);
        EXPECT_EQ(install.exitCode, 0) << install.err.toStdString();
    }
    return node;
}

} // namespace tf::cli::testing

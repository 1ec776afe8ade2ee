#pragma once

// Test code only: the built program run by script against the stand-in
// server of the test (development sign-in, an account seeded with
// "Groceries": Milk and Bread), in folders of the test's own; what a
// harness sees of a run: its exit, report and log lines.

#include "testing/server/SyncTestClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tf::testing {

namespace st = tf::server::testing;

// Within the test's own limit (120 s), so that a run that outlasts it is
// told with what it logged rather than cut off by the watchdog.
inline constexpr int runGuardMs = 115000;

class SnapshotRun : public ::testing::Test {
protected:
    // A report's list of texts.
    static QStringList texts(const QJsonValue& value)
    {
        QStringList out;
        for (const QJsonValue& v : value.toArray()) {
            out << v.toString();
        }
        return out;
    }

    st::Harness harness{[](tf::server::ServerOptions& options) { options.dev = true; }};
    QTemporaryDir folder;
    QString email = QStringLiteral("erin@example.org");
    QString groceries = st::newId();

    // The account as the server holds it before the program first starts.
    void seed(bool dark)
    {
        st::SyncTestClient erin(harness, email);
        ASSERT_EQ(erin.createList(groceries, QStringLiteral("Groceries")).status, 200);
        ASSERT_EQ(erin.createTask(st::newId(), groceries, QStringLiteral("Milk")).status, 200);
        ASSERT_EQ(erin.createTask(st::newId(), groceries, QStringLiteral("Bread")).status, 200);
        if (dark) {
            ASSERT_EQ(erin.post(QStringLiteral("/settings"),
                          tf::JSONValue::object({{"id", st::newId()}, {"revision", 0}, {"key", "appearance"},
                              {"value", "dark"}}))
                          .status,
                200);
        }
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString home() const { return path(QStringLiteral("home")); }

    QProcessEnvironment environment(const QMap<QString, QString>& run) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& key : env.keys()) {
            if (key.startsWith(QStringLiteral("TF_"))) {
                env.remove(key);
            }
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TF_APP_HOME"), home());
        env.insert(QStringLiteral("TF_GROUP_HOME"), path(QStringLiteral("group")));
        env.insert(QStringLiteral("TF_REDUCE_MOTION"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("TF_SERVER_URL"), harness.base());
        env.insert(QStringLiteral("TF_SIGN_IN_EMAIL"), email);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        for (auto it = run.constBegin(); it != run.constEnd(); ++it) {
            env.insert(it.key(), it.value());
        }
        return env;
    }

    std::unique_ptr<QProcess> start(const QMap<QString, QString>& run) const
    {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment(run));
        program->start(QStringLiteral(TF_APP_PROGRAM), {});
        return program;
    }

    static bool ended(QProcess& program)
    {
        if (st::spinUntil([&] { return program.state() == QProcess::NotRunning; }, runGuardMs)) {
            return true;
        }
        program.kill();
        program.waitForFinished(5000);
        ADD_FAILURE() << "the run outlasted " << runGuardMs / 1000 << " s and was killed; it logged:\n"
                      << program.readAllStandardError().toStdString();
        return false;
    }

    static void expectCleanEnd(QProcess& program)
    {
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // As text, so that a sanitizer's report reads whole in the failure.
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
        EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    }

    static QJsonObject report(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(in.readAll()).object();
    }

    // Runs `script` to its end, over the selection `select` when given, with
    // its picture beside the report `facts` and the variables of `run`
    // besides; the run must end cleanly. The report as written, empty when
    // there is none.
    QJsonObject runToReport(const QString& facts, const QString& script, const QString& select = {},
        QMap<QString, QString> run = {}) const
    {
        run.insert(QStringLiteral("TF_SNAPSHOT"), path(QStringLiteral("run.png")));
        run.insert(QStringLiteral("TF_SNAPSHOT_REPORT"), facts);
        run.insert(QStringLiteral("TF_SNAPSHOT_ACTIONS"), script);
        if (!select.isEmpty()) {
            run.insert(QStringLiteral("TF_SNAPSHOT_SELECT"), select);
        }
        const std::unique_ptr<QProcess> program = start(run);
        if (!ended(*program)) {
            ADD_FAILURE() << "the run did not end";
            return {};
        }
        expectCleanEnd(*program);
        return report(facts);
    }

    int logged(const QString& start) const
    {
        int n = 0;
        for (const QString& line : harness.logLines) {
            n += line.startsWith(start) ? 1 : 0;
        }
        return n;
    }
};

} // namespace tf::testing

// A tick that has returned survives kill -9 of the program, whether the
// log's sync after it has run or not: real processes, really killed. The
// child is this test binary again, running the child below.

#include "core/store/PendingKind.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/ChildProcess.h"
#include "testing/store/FailingDisk.h"
#include "testing/store/RecordMakers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tf {
namespace {

const QString taskID = QStringLiteral("t-crash");
const char* storeVariable = "TF_CRASH_STORE";
const char* holdVariable = "TF_CRASH_HOLD_SYNCS";

void tick(Store& store)
{
    store.write([](sql::Handle& h) {
        Store::queueUpdate(taskID, [](TaskRecord& task) {
            task.completed = true;
            task.completedAt = QStringLiteral("2026-12-29T02:00:00.000Z");
        }, Limits{}, QStringLiteral("u1"), h);
    });
}

// The child: ticks the to-do, says so and waits to be killed. With syncs
// held, the log's thread is stuck in its sync when the kill comes.
TF_TEST_CHILD(StoreCrashTicksAndWaitsForTheKill)
{
    const QString path = qEnvironmentVariable(storeVariable);
    if (path.isEmpty())
        return 2;
    testing::FailingDisk disk;
    Store store(path);
    // A new log's first commit syncs its header on the writer; the tick
    // comes after it, as every tick but a session's first does.
    store.setMeta(QStringLiteral("opened"), QStringLiteral("yes"));
    store.waitForFlush();
    if (qEnvironmentVariableIsSet(holdVariable))
        disk.turnSyncs(testing::FailingDisk::Syncs::held);
    tick(store);
    std::puts("ticked");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

struct Case {
    const char* name;
    bool holdSyncs;
};

TEST(StoreCrash, ATickThatReturnedSurvivesKillNine)
{
    const Case cases[] = {
        {"killed right after the tick returned", false},
        {"killed between the commit and the log's sync", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        {
            Store store(path);
            store.write([](sql::Handle& h) {
                RowCoding::insert(h, testing::makeList(QStringLiteral("l1")));
                RowCoding::insert(h, testing::makeTask(taskID, QStringLiteral("l1")));
            });
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(storeVariable), path);
        if (c.holdSyncs)
            environment.insert(QString::fromLatin1(holdVariable), QStringLiteral("1"));
        environment.insert(QString::fromLatin1(testing::childVariable),
                           QStringLiteral("StoreCrashTicksAndWaitsForTheKill"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        while (!said.contains("ticked") && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("ticked")) << said.toStdString() << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        Store after(path);
        const std::optional<TaskRecord> task = after.fetch<TaskRecord>(taskID);
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->completed);
        const auto pending = after.pending(EntityType::task, taskID);
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->kind, PendingKind::update);
    }
}

} // namespace
} // namespace tf

/*
 * Uses real files in a temporary folder and turns the event loop by hand, since both the watcher
 * and the queued handler need it to run. One test posts from a separate process, the other removes
 * the watched file and posts again.
 */
#include "platform/notify/FileNotification.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace tf {
namespace {

// Runs the event loop until the condition holds or a generous bound passes.
bool spinUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(FileNotification, APostFromAnotherProgramReachesTheObserverOnTheMainThreadOnce)
{
    QTemporaryDir dir;
    int calls = 0;
    bool onMain = false;
    FileNotification::observe(dir.path(), QStringLiteral("group.x.shared-inbox"), [&] {
        ++calls;
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    EXPECT_EQ(calls, 0);
    const QString file = dir.path() + QStringLiteral("/group.x.shared-inbox");
    // Observing creates the file, and does so before watching it, so its creation is not counted
    // as a post.
    ASSERT_TRUE(QFile::exists(file));
    // Another program posts by rewriting the file.
    QProcess poster;
    // The shell receives the path as $0, so it needs no quoting inside the script.
    poster.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf 1 > \"$0\""), file});
    ASSERT_TRUE(poster.waitForFinished(10'000));
    ASSERT_TRUE(spinUntil([&] { return calls > 0; }));
    // Gives a second, unwanted call the chance to arrive before the count is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
}

TEST(FileNotification, AReplacedFileIsWatchedAgain)
{
    QTemporaryDir dir;
    int calls = 0;
    FileNotification::observe(dir.path(), QStringLiteral("n"), [&] { ++calls; });
    const QString file = dir.path() + QStringLiteral("/n");
    QFile::remove(file);
    // The removal itself counts as one change. By the time the handler runs the file exists and is
    // watched again, so the post below brings the second call.
    ASSERT_TRUE(spinUntil([&] { return calls == 1; }));
    ASSERT_TRUE(FileNotification::post(dir.path(), QStringLiteral("n")));
    EXPECT_TRUE(spinUntil([&] { return calls == 2; }));
}

} // namespace
} // namespace tf

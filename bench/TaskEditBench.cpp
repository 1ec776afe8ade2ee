// One local edit of a to-do as the window makes it (a tick, a rename, a move
// to another list: the row, its base and its queued change in one write) on
// a store of 20 to-dos and on one of 10,000, in the same run. An edit should
// cost the same whatever the size of the account: the ratios printed are
// the large store's time over the small one's.

#include "bench/RatioReporter.h"
#include "core/store/Store.h"
#include "core/sync/EditContext.h"
#include "core/sync/TaskEdits.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tf;
namespace LargeAccount = tf::testing::LargeAccount;

constexpr int smallCount = 20;
constexpr int largeCount = 10'000;

// A store file filled with `count` to-dos, and the edits over it.
struct Account {
    QTemporaryDir dir;
    std::shared_ptr<Store> store;
    TaskEdits edits;
    QString taskID;

    explicit Account(int count)
        : store(std::make_shared<Store>(dir.filePath(QStringLiteral("store.sqlite")))),
          edits(EditContext{store, LargeAccount::me, Limits{}, Clock::system()})
    {
        LargeAccount::fill(*store, count);
        // A to-do outside the inbox, in both stores.
        taskID = LargeAccount::makeTasks(count).back().id;
    }
};

Account& account(int count)
{
    static Account small(smallCount);
    static Account large(largeCount);
    return count == smallCount ? small : large;
}

void Tick(benchmark::State& state, int count)
{
    Account& a = account(count);
    bool done = false;
    for (auto _ : state) {
        done = !done;
        a.edits.completeTask(a.taskID, done);
    }
}

void Rename(benchmark::State& state, int count)
{
    Account& a = account(count);
    int n = 0;
    for (auto _ : state)
        a.edits.updateTask(a.taskID, [&](TaskRecord& t) { t.title = QStringLiteral("Renamed report %1").arg(++n % 2); });
}

void Move(benchmark::State& state, int count)
{
    Account& a = account(count);
    int n = 0;
    for (auto _ : state)
        a.edits.moveTask(a.taskID, LargeAccount::listID(1 + ++n % 2));
}

BENCHMARK_CAPTURE(Tick, small, smallCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Tick, large, largeCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Rename, small, smallCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Rename, large, largeCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Move, small, smallCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Move, large, largeCount)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    account(smallCount); // fill both stores before any timing
    account(largeCount);
    tf::bench::RatioReporter reporter("an edit on 10,000 to-dos / the same edit on 20",
        {{"tick", "Tick/large", "Tick/small"}, {"rename", "Rename/large", "Rename/small"},
            {"move", "Move/large", "Move/small"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

// The activity window's items and the bell's unread count, which the main
// window reads after every sync, on an account of 10,000 to-dos and 20,000
// comments in 100 lists (five of them in a shared folder), half the to-dos
// made, completed or assigned by others and most comments by others (one in
// twenty mentioning the user), with a read marker on every tenth to-do.
// Beside each: the same reads, through the store's own statements, run raw
// through the SQLite C API on the same file (prepared once, every column read
// as text, no records built). Both should stay well under 100 ms. The same
// again on an account ten times as large (100,000 to-dos, 200,000 comments).
// Last, the window's side of the bell: the sidebar's reads on the window's
// thread while the bell's read runs on a worker without pause, beside the
// same reads with no bell, in wall time: the window should never wait for
// the bell.

#include "bench/ActivityAccount.h"
#include "bench/RatioReporter.h"
#include "bench/RawReader.h"
#include "core/activity/ActivityItems.h"
#include "core/activity/ActivityRows.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/IDArray.h"
#include "core/store/NarrowReads.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace tf;
using namespace tf::bench::ActivityAccount;

// The raw side: the activity's reads on the same file.
class Raw : public bench::RawReader {
public:
    using RawReader::RawReader;

    // The reads the items and their unread marks are made of, through the
    // store's own statements: the user and the visible lists, the columns
    // the activity reads of every to-do and comment, the small tables whole,
    // the read mark, the rows of the fifty kept items again by id and the
    // lists of their comments.
    std::size_t activityReads(int tasks)
    {
        sqlite3_stmt* meta = statement(StoreStatements::metaValue());
        bind(meta, 1, "user_id");
        std::string me;
        each(meta, [&](sqlite3_stmt* row) { me = text(row, 0); });
        std::size_t bytes = readAll(StoreStatements::visibleLists(), {me});
        for (const QString& sql : {RowCoding::selectAllStatement<ListRecord>(),
                 RowCoding::selectAllStatement<MembershipRecord>(), NarrowReads::statement<ActivityRows::Task>(),
                 NarrowReads::statement<ActivityRows::Comment>(),
                 RowCoding::selectAllStatement<FolderMembershipRecord>(),
                 RowCoding::selectAllStatement<ReadMarkerRecord>()})
            bytes += readAll(sql);
        bytes += readAll(RowCoding::selectByIDStatement<UserRecord>(), {me});
        bytes += readAll(StoreStatements::setting(), {me, "activity_read_at"});
        IDArray kept;
        for (int i = tasks - 50; i < tasks; ++i) {
            bytes += readAll(RowCoding::selectByIDStatement<TaskRecord>(), {taskID(i).toStdString()});
            kept.add(taskID(i));
        }
        return bytes + readAll(StoreStatements::commentListsOfTasks(), {kept.value().toStdString()});
    }
};

// `scale` 1 or 10, each filled once.
bench::FilledStore<Raw>& account(int scale)
{
    static bench::FilledStore<Raw> small([](Store& store) { fill(store, 1); });
    static bench::FilledStore<Raw> large([](Store& store) { fill(store, 10); });
    return scale == 1 ? small : large;
}

int scaleOf(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

void Activity50(benchmark::State& state)
{
    Store& store = *account(scaleOf(state)).store;
    for (auto _ : state)
        benchmark::DoNotOptimize(activity::activity(store, 50));
}

void UnreadCount(benchmark::State& state)
{
    Store& store = *account(scaleOf(state)).store;
    std::int64_t unread = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(unread = activity::unreadActivityCount(store));
    state.counters["unread"] = static_cast<double>(unread);
}

void RawReads(benchmark::State& state)
{
    Raw& raw = *account(scaleOf(state)).raw;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.activityReads(taskCount * scaleOf(state)));
}

void sidebarReads(Store& store)
{
    benchmark::DoNotOptimize(store.sidebar());
    benchmark::DoNotOptimize(store.openCounts());
}

void SidebarBesideBell(benchmark::State& state)
{
    Store& store = *account(scaleOf(state)).store;
    std::atomic<bool> stop{false};
    std::atomic<int> glances{0};
    std::thread bell([&] {
        while (!stop.load()) {
            benchmark::DoNotOptimize(activity::glance(store, 50));
            ++glances;
        }
    });
    // The first glance is under way before the timing starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto _ : state)
        sidebarReads(store);
    stop.store(true);
    bell.join();
    state.counters["glances"] = static_cast<double>(glances.load());
}

void SidebarAlone(benchmark::State& state)
{
    Store& store = *account(scaleOf(state)).store;
    for (auto _ : state)
        sidebarReads(store);
}

BENCHMARK(Activity50)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(UnreadCount)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReads)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SidebarBesideBell)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SidebarAlone)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    tf::bench::RatioReporter reporter("activity / its reads run raw",
        {{"activity(50)", "Activity50/1", "RawReads/1"}, {"unreadActivityCount", "UnreadCount/1", "RawReads/1"},
            {"activity(50), 100,000", "Activity50/10", "RawReads/10"},
            {"unreadActivityCount, 100,000", "UnreadCount/10", "RawReads/10"},
            {"sidebar beside the bell / alone, 100,000", "SidebarBesideBell/10", "SidebarAlone/10"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

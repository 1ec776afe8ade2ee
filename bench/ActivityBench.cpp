// The activity window's items and the bell's unread count, which the main
// window reads after every sync, on an account of 10,000 to-dos and 20,000
// comments in 100 lists (five of them in a shared folder), half the to-dos
// made, completed or assigned by others and most comments by others (one in
// twenty mentioning the user), with a read marker on every tenth to-do.
// Beside each: the same reads, through the store's own statements, run raw
// through the SQLite C API on the same file (prepared once, every column read
// as text, no records built). Both should stay well under 100 ms.

#include "bench/ActivityAccount.h"
#include "bench/RatioReporter.h"
#include "bench/RawReader.h"
#include "core/activity/ActivityItems.h"
#include "core/activity/ActivityRows.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <string>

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
    // the read mark, and the rows of the fifty kept items again by id.
    std::size_t activityReads()
    {
        sqlite3_stmt* meta = statement(StoreStatements::metaValue());
        bind(meta, 1, "user_id");
        std::string me;
        each(meta, [&](sqlite3_stmt* row) { me = text(row, 0); });
        std::size_t bytes = readAll(StoreStatements::visibleLists(), {me});
        for (const QString& sql : {RowCoding::selectAllStatement<ListRecord>(),
                 RowCoding::selectAllStatement<MembershipRecord>(), Store::columnsStatement<ActivityRows::Task>(),
                 Store::columnsStatement<ActivityRows::Comment>(),
                 RowCoding::selectAllStatement<FolderMembershipRecord>(),
                 RowCoding::selectAllStatement<ReadMarkerRecord>()})
            bytes += readAll(sql);
        bytes += readAll(RowCoding::selectByIDStatement<UserRecord>(), {me});
        bytes += readAll(StoreStatements::setting(), {me, "activity_read_at"});
        for (int i = taskCount - 50; i < taskCount; ++i)
            bytes += readAll(RowCoding::selectByIDStatement<TaskRecord>(), {taskID(i).toStdString()});
        return bytes;
    }
};

bench::FilledStore<Raw>& account()
{
    static bench::FilledStore<Raw> a(fill);
    return a;
}

void Activity50(benchmark::State& state)
{
    Store& store = *account().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(activity::activity(store, 50));
}

void UnreadCount(benchmark::State& state)
{
    Store& store = *account().store;
    std::int64_t unread = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(unread = activity::unreadActivityCount(store));
    state.counters["unread"] = static_cast<double>(unread);
}

void RawReads(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.activityReads());
}

BENCHMARK(Activity50)->Unit(benchmark::kMillisecond);
BENCHMARK(UnreadCount)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    tf::bench::RatioReporter reporter("activity / its reads run raw",
        {{"activity(50)", "Activity50", "RawReads"}, {"unreadActivityCount", "UnreadCount", "RawReads"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

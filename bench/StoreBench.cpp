// The store's reads that the interface runs after every commit, on a very
// large account (testing/store/LargeAccount.h: 100,000 to-dos in 500 lists),
// each beside the same statements (core/store/StoreStatements.h) run raw
// through the SQLite C API on the same file (prepared once, values read as
// text without building records). A store read may run in parts on several
// threads; its ratio to the raw read is of CPU time with every part on one
// thread, so that it never measures how much ran at once. Wall times, the
// parts on their threads, are printed apart. The reads a pane makes after
// each edit are timed right after a commit, on both sides.

#include "core/model/records/RecordTypes.h"
#include "core/store/DayListReads.h"
#include "core/store/FtsQuery.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "bench/RatioReporter.h"
#include "bench/RawStoreReader.h"
#include "platform/async/PartThreads.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

using namespace tf;
namespace LargeAccount = tf::testing::LargeAccount;

const QString today = LargeAccount::today;
const QString searchText = QStringLiteral("report draf");
constexpr int searchLimit = 50;

// The raw side: one read-only connection to the same file.
using Raw = bench::RawStoreReader;

bench::FilledStore<Raw>& account()
{
    static bench::FilledStore<Raw> a([](Store& store) { LargeAccount::fill(store); });
    return a;
}

// A store benchmark runs its read as the interface does ("inParts"), or with
// every part on the benchmark's thread ("oneThread"), whose CPU time is then
// the read's.
template <class Read>
void storeRead(benchmark::State& state, bool oneThread, Read read)
{
    for (auto _ : state) {
        if (oneThread) {
            PartThreads::OnOneThread here;
            read();
        } else {
            read();
        }
    }
}

void StoreSidebar(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    storeRead(state, oneThread, [&] { benchmark::DoNotOptimize(store.sidebar()); });
}

// One run of the raw side of Sidebar.
void rawSidebar(Raw& raw)
{
    const std::string user = raw.userID();
    std::size_t bytes = 0;
    raw.each(raw.statement(RowCoding::selectAllStatement<ListRecord>()), [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    sqlite3_stmt* m = raw.statement(StoreStatements::acceptedListMemberships());
    Raw::bind(m, 1, user);
    raw.each(m, [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    sqlite3_stmt* pf = raw.statement(StoreStatements::privateFolders());
    Raw::bind(pf, 1, user);
    raw.each(pf, [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    sqlite3_stmt* fm = raw.statement(StoreStatements::acceptedFolderMemberships());
    Raw::bind(fm, 1, user);
    std::vector<std::string> folders;
    raw.each(fm, [&](sqlite3_stmt* r) {
        bytes += Raw::touchAll(r);
        folders.push_back(Raw::text(r, Raw::column(r, "shared_folder_id")));
    });
    for (const std::string& f : folders) {
        sqlite3_stmt* sf = raw.statement(RowCoding::selectByIDStatement<SharedFolderRecord>());
        Raw::bind(sf, 1, f);
        raw.each(sf, [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    }
    benchmark::DoNotOptimize(bytes);
}

void RawSidebar(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawSidebar(raw);
}

std::size_t todayCount = 0;

void StoreToday(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    storeRead(state, oneThread, [&] {
        const auto tasks = store.smartList(SmartList::Today, today);
        todayCount = tasks.size();
        benchmark::DoNotOptimize(tasks.data());
    });
    state.counters["to-dos"] = static_cast<double>(todayCount);
}

// One run of the raw side of Today.
void rawToday(Raw& raw)
{
    const std::vector<std::string> lists = raw.visibleLists(raw.userID());
    sqlite3_stmt* s = raw.statement(StoreStatements::smartList(SmartList::Today).rows);
    Raw::bind(s, ":today", today.toStdString());
    Raw::bind(s, ":lists", Raw::jsonArray(lists));
    const int position = Raw::column(s, "position"), id = Raw::column(s, "id");
    std::vector<std::pair<std::string, std::string>> kept;
    raw.each(s, [&](sqlite3_stmt* r) {
        Raw::touchAll(r);
        kept.emplace_back(Raw::text(r, position), Raw::text(r, id));
    });
    std::stable_sort(kept.begin(), kept.end());
    benchmark::DoNotOptimize(kept.data());
}

void RawToday(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawToday(raw);
}

// The first screenful of Today, as the window reads it before the whole.
constexpr std::int64_t todayHeadRows = 101;

void StoreTodayHead(benchmark::State& state)
{
    Store& store = *account().store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            store.read([](sql::Handle& h) { return DayListReads::head(h, SmartList::Today, today, todayHeadRows); }));
    }
}

void RawTodayHead(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        raw.todayHead(today.toStdString(), todayHeadRows);
}

// One list's to-dos in the order it is shown, its sort preference included.
void StoreList(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    std::size_t n = 0;
    storeRead(state, oneThread, [&] {
        const auto tasks = store.sortedTasks(LargeAccount::listID(0));
        n = tasks.size();
        benchmark::DoNotOptimize(tasks.data());
    });
    state.counters["to-dos"] = static_cast<double>(n);
}

// One run of the raw side of List.
void rawList(Raw& raw)
{
    const std::string list = LargeAccount::listID(0).toStdString();
    sqlite3_stmt* s = raw.statement(StoreStatements::tasksOfList());
    Raw::bind(s, 1, list);
    std::vector<std::string> ids;
    raw.each(s, [&](sqlite3_stmt* r) {
        Raw::touchAll(r);
        ids.push_back(Raw::text(r, 0));
    });
    const std::string user = raw.userID();
    sqlite3_stmt* p = raw.statement(StoreStatements::listPreference());
    Raw::bind(p, 1, list);
    Raw::bind(p, 2, user);
    raw.each(p, [](sqlite3_stmt* r) { Raw::touchAll(r); });
    benchmark::DoNotOptimize(ids.data());
}

void RawList(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawList(raw);
}

// The sidebar's smart lists with their counts, settings included.
void StoreVisibleSmartLists(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    storeRead(state, oneThread, [&] { benchmark::DoNotOptimize(store.visibleSmartLists(today)); });
}

// One run of the raw side of VisibleSmartLists.
void rawVisibleSmartLists(Raw& raw)
{
    const std::string user = raw.userID();
    const std::vector<std::string> lists = raw.visibleLists(user);
    sqlite3_stmt* s = raw.statement(StoreStatements::smartListCounts());
    Raw::bind(s, ":me", user);
    Raw::bind(s, ":today", today.toStdString());
    Raw::bind(s, ":tomorrow", Store::dayAfter(today).toStdString());
    Raw::bind(s, ":lists", Raw::jsonArray(lists));
    std::vector<std::int64_t> counts;
    raw.each(s, [&](sqlite3_stmt* r) {
        for (int c = 0; c < sqlite3_column_count(r); ++c)
            counts.push_back(sqlite3_column_int64(r, c));
    });
    for (SmartList list : Store::allSmartLists()) {
        sqlite3_stmt* setting = raw.statement(StoreStatements::setting());
        Raw::bind(setting, 1, raw.userID());
        Raw::bind(setting, 2, (QStringLiteral("smart_list.") + Store::rawValue(list)).toStdString());
        raw.each(setting, [](sqlite3_stmt* r) { Raw::touchAll(r); });
    }
    benchmark::DoNotOptimize(counts.data());
}

void RawVisibleSmartLists(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawVisibleSmartLists(raw);
}

void StoreOpenCounts(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    storeRead(state, oneThread, [&] { benchmark::DoNotOptimize(store.openCounts()); });
}

// One run of the raw side of OpenCounts.
void rawOpenCounts(Raw& raw)
{
    std::map<std::string, std::int64_t> counts;
    raw.each(raw.statement(StoreStatements::openCounts()),
        [&](sqlite3_stmt* r) { counts[Raw::text(r, 0)] = sqlite3_column_int64(r, 1); });
    benchmark::DoNotOptimize(counts);
}

void RawOpenCounts(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawOpenCounts(raw);
}

void StoreSearch(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    std::size_t n = 0;
    storeRead(state, oneThread, [&] {
        const auto hits = store.search(searchText, searchLimit);
        n = hits.size();
        benchmark::DoNotOptimize(hits.data());
    });
    state.counters["hits"] = static_cast<double>(n);
}

// One run of the raw side of Search.
void rawSearch(Raw& raw)
{
    const std::string expression = FtsQuery::prefixPhrases(searchText).toStdString();
    const std::vector<std::string> lists = raw.visibleLists(raw.userID());
    const std::unordered_set<std::string> visible(lists.begin(), lists.end());
    sqlite3_stmt* s = raw.statement(StoreStatements::search());
    Raw::bind(s, 1, expression);
    sqlite3_bind_int64(s, 2, searchLimit * 3);
    std::set<std::string> seen;
    std::vector<std::string> hits;
    while (hits.size() < static_cast<std::size_t>(searchLimit) && sqlite3_step(s) == SQLITE_ROW) {
        const std::string task = Raw::text(s, 1);
        Raw::text(s, 2);
        if (!seen.insert(task).second)
            continue;
        sqlite3_stmt* t = raw.statement(RowCoding::selectByIDStatement<TaskRecord>());
        Raw::bind(t, 1, task);
        std::string list;
        raw.each(t, [&](sqlite3_stmt* r) {
            Raw::touchAll(r);
            list = Raw::text(r, Raw::column(r, "list_id"));
        });
        if (visible.count(list))
            hits.push_back(task);
    }
    sqlite3_reset(s);
    benchmark::DoNotOptimize(hits.data());
}

void RawSearch(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawSearch(raw);
}

// What a pane reads again after each edit (the sidebar, its smart lists and
// counts, the list shown), each time right after a tick of one of the
// list's to-dos has committed: the commit leaves the store's readers and
// the raw connection alike to read the changed file afresh. Only the reads
// are timed.
int ticked = 0;

void tickCommit(Store& store)
{
    const QString id = QStringLiteral("t-%1").arg(ticked++ % LargeAccount::inboxSize, 6, 10, QLatin1Char('0'));
    store.write([&](sql::Handle& h) {
        Store::queueUpdate(id, [](TaskRecord& task) {
            task.completed = !task.completed;
            task.completedAt = task.completed ? std::optional(QStringLiteral("2024-03-15T09:00:00.000Z")) : std::nullopt;
        }, Limits{}, LargeAccount::me, h);
    });
}

void storeReadsAfterEdit(Store& store)
{
    benchmark::DoNotOptimize(store.sidebar());
    benchmark::DoNotOptimize(store.visibleSmartLists(today));
    benchmark::DoNotOptimize(store.openCounts());
    benchmark::DoNotOptimize(store.sortedTasks(LargeAccount::listID(0)));
}

void rawReadsAfterEdit(Raw& raw)
{
    rawSidebar(raw);
    rawVisibleSmartLists(raw);
    rawOpenCounts(raw);
    rawList(raw);
}

void StoreReadsAfterCommit(benchmark::State& state, bool oneThread)
{
    Store& store = *account().store;
    for (auto _ : state) {
        state.PauseTiming();
        tickCommit(store);
        state.ResumeTiming();
        if (oneThread) {
            PartThreads::OnOneThread here;
            storeReadsAfterEdit(store);
        } else {
            storeReadsAfterEdit(store);
        }
    }
}

void RawReadsAfterCommit(benchmark::State& state)
{
    Store& store = *account().store;
    Raw& raw = *account().raw;
    for (auto _ : state) {
        state.PauseTiming();
        tickCommit(store);
        state.ResumeTiming();
        rawReadsAfterEdit(raw);
    }
}

// Writing to-dos into a fresh store, beside the same rows inserted raw with
// one prepared statement in one transaction: the schema (its indexes,
// triggers and search index) is the store's in both.
constexpr int fillCount = 10'000;

const std::vector<TaskRecord>& fillTasks()
{
    static const std::vector<TaskRecord> tasks = LargeAccount::makeTasks(fillCount);
    return tasks;
}

void StoreFill(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            state.ResumeTiming();
            store.write([&](sql::Handle& h) {
                for (const TaskRecord& t : fillTasks())
                    RowCoding::insert(h, t);
            });
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * fillCount);
}

void RawFill(benchmark::State& state)
{
    const std::vector<TaskRecord>& tasks = fillTasks();
    const QStringList& columns = RowCoding::columns<TaskRecord>();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        { Store schema(path); }
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        const std::string sql = RowCoding::insertStatement<TaskRecord>().toStdString();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
        for (const TaskRecord& t : tasks) {
            const std::vector<sql::Value> values = RowCoding::values(t);
            for (int c = 0; c < columns.size(); ++c) {
                const sql::Value& v = values[static_cast<std::size_t>(c)];
                if (const QString* text = v.text()) {
                    const QByteArray utf8 = text->toUtf8();
                    sqlite3_bind_text(insert, c + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
                } else if (const std::int64_t* n = v.integer()) {
                    sqlite3_bind_int64(insert, c + 1, *n);
                } else {
                    sqlite3_bind_null(insert, c + 1);
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * fillCount);
}

// One bare FTS5 query for the same words, ids in rank order and nothing
// else: the floor under any search, not a statement of the store's.
void bareFtsSearch(Raw& raw)
{
    const std::string expression = FtsQuery::prefixPhrases(searchText).toStdString();
    sqlite3_stmt* s = raw.statement(QStringLiteral("SELECT task_id FROM search WHERE search MATCH ? ORDER BY rank LIMIT ?"));
    Raw::bind(s, 1, expression);
    sqlite3_bind_int64(s, 2, searchLimit);
    std::size_t n = 0;
    raw.each(s, [&](sqlite3_stmt* r) { n += Raw::text(r, 0).size(); });
    benchmark::DoNotOptimize(n);
}

void BareFtsSearch(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        bareFtsSearch(raw);
}

using Seconds = std::chrono::duration<double>;

Seconds clockTime(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Store and raw run alternately, one round at a time (each side first in
// every other round), and the medians of the rounds are printed: on a busy
// machine the load changes between two whole benchmark runs, much less
// between the halves of one round. A round runs the store's read with its
// parts on one thread (its CPU time) and as the interface does (its wall
// time), and the raw read once (both).
struct Round {
    double cpuRatio;
    Seconds storeCpu;
    Seconds rawCpu;
    Seconds storeWall;
    Seconds rawWall;
};

struct Measured {
    Seconds cpu;
    Seconds wall;
};

template <class Run>
Measured measure(Run run)
{
    const Seconds cpu = clockTime(CLOCK_THREAD_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    run();
    return {clockTime(CLOCK_THREAD_CPUTIME_ID) - cpu, std::chrono::steady_clock::now() - start};
}

// `before` runs ahead of every measured run, untimed.
template <class Ours, class Anchor>
Round alternately(int rounds, Ours ours, Anchor anchor, const std::function<void()>& before = [] {})
{
    const auto oneThread = [&] {
        PartThreads::OnOneThread here;
        ours();
    };
    const auto measureAfter = [&](const auto& run) {
        before();
        return measure(run);
    };
    std::vector<double> ratios;
    std::vector<Seconds> storeCpu, rawCpu, storeWall, rawWall;
    for (int i = 0; i < rounds; ++i) {
        Measured store{}, raw{};
        if (i % 2 == 0) {
            store.cpu = measureAfter(oneThread).cpu;
            store.wall = measureAfter(ours).wall;
            raw = measureAfter(anchor);
        } else {
            raw = measureAfter(anchor);
            store.wall = measureAfter(ours).wall;
            store.cpu = measureAfter(oneThread).cpu;
        }
        ratios.push_back(store.cpu / raw.cpu);
        storeCpu.push_back(store.cpu);
        rawCpu.push_back(raw.cpu);
        storeWall.push_back(store.wall);
        rawWall.push_back(raw.wall);
    }
    const auto median = [](auto& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(ratios), median(storeCpu), median(rawCpu), median(storeWall), median(rawWall)};
}

void printAlternately()
{
    Store& store = *account().store;
    Raw& raw = *account().raw;
    const auto print = [](const char* label, int rounds, const Round& r) {
        std::printf("  %-19s %9.3f ms / %9.3f ms = %5.2fx  | %9.3f ms  %9.3f ms  (%3d rounds)\n", label,
            r.storeCpu.count() * 1e3, r.rawCpu.count() * 1e3, r.cpuRatio, r.storeWall.count() * 1e3,
            r.rawWall.count() * 1e3, rounds);
    };
    std::printf("\nstore / raw SQLite, run alternately, medians:\n");
    std::printf("  %-19s %-34s  | %-9s  %-9s\n", "", "CPU time, store on one thread / raw", "wall store", "wall raw");
    print("Sidebar", 301, alternately(301, [&] { benchmark::DoNotOptimize(store.sidebar()); }, [&] { rawSidebar(raw); }));
    print("Today", 31,
        alternately(31, [&] { benchmark::DoNotOptimize(store.smartList(SmartList::Today, today)); }, [&] { rawToday(raw); }));
    print("Today's first 101", 301,
        alternately(301,
            [&] {
                benchmark::DoNotOptimize(store.read(
                    [](sql::Handle& h) { return DayListReads::head(h, SmartList::Today, today, todayHeadRows); }));
            },
            [&] { raw.todayHead(today.toStdString(), todayHeadRows); }));
    print("List", 61,
        alternately(61, [&] { benchmark::DoNotOptimize(store.sortedTasks(LargeAccount::listID(0))); }, [&] { rawList(raw); }));
    print("VisibleSmartLists", 61,
        alternately(61, [&] { benchmark::DoNotOptimize(store.visibleSmartLists(today)); }, [&] { rawVisibleSmartLists(raw); }));
    print("OpenCounts", 61, alternately(61, [&] { benchmark::DoNotOptimize(store.openCounts()); }, [&] { rawOpenCounts(raw); }));
    print("Search", 61,
        alternately(61, [&] { benchmark::DoNotOptimize(store.search(searchText, searchLimit)); }, [&] { rawSearch(raw); }));
    print("Reads after a tick", 61,
        alternately(61, [&] { storeReadsAfterEdit(store); }, [&] { rawReadsAfterEdit(raw); }, [&] { tickCommit(store); }));
    print("Search / bare FTS5", 61,
        alternately(61, [&] { benchmark::DoNotOptimize(store.search(searchText, searchLimit)); }, [&] { bareFtsSearch(raw); }));
}

// The CPU time of every thread of the process: for one Today read in parts
// and the second after it (the part threads stay awake a moment after each
// run), beside the same read on one thread; then over one more second, at
// rest.
void printCpuAtRest()
{
    Store& store = *account().store;
    const auto cpuOf = [](auto run) {
        const Seconds before = clockTime(CLOCK_PROCESS_CPUTIME_ID);
        run();
        return clockTime(CLOCK_PROCESS_CPUTIME_ID) - before;
    };
    const auto second = [] { std::this_thread::sleep_for(std::chrono::seconds(1)); };
    const Seconds inParts = cpuOf([&] {
        const std::vector<TaskRecord> tasks = store.smartList(SmartList::Today, today);
        second();
    });
    const Seconds oneThread = cpuOf([&] {
        PartThreads::OnOneThread here;
        const std::vector<TaskRecord> tasks = store.smartList(SmartList::Today, today);
        second();
    });
    const Seconds atRest = cpuOf(second);
    std::printf("\nCPU time of all threads, Today and the second after it: %.3f ms in parts, %.3f ms on one thread;"
                "\nover one more second at rest: %.3f ms\n",
        inParts.count() * 1e3, oneThread.count() * 1e3, atRest.count() * 1e3);
}

BENCHMARK(StoreFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(RawFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BareFtsSearch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSidebar, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSidebar, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSidebar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreToday, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreToday, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawToday)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreTodayHead)->Unit(benchmark::kMillisecond);
BENCHMARK(RawTodayHead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreList, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreList, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreVisibleSmartLists, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreVisibleSmartLists, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawVisibleSmartLists)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreOpenCounts, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreOpenCounts, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawOpenCounts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSearch, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSearch, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSearch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreReadsAfterCommit, oneThread, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreReadsAfterCommit, inParts, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReadsAfterCommit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    account(); // build the account before any timing
    tf::bench::RatioReporter reporter("store on one thread / raw SQLite (same SQL, same schema)",
        {{"fill (per to-do)", "StoreFill", "RawFill"}, {"Sidebar", "StoreSidebar/oneThread", "RawSidebar"},
            {"Today", "StoreToday/oneThread", "RawToday"}, {"Today's first 101", "StoreTodayHead", "RawTodayHead"},
            {"List of 1,000", "StoreList/oneThread", "RawList"},
            {"VisibleSmartLists", "StoreVisibleSmartLists/oneThread", "RawVisibleSmartLists"},
            {"OpenCounts", "StoreOpenCounts/oneThread", "RawOpenCounts"}, {"Search", "StoreSearch/oneThread", "RawSearch"},
            {"Reads after a tick", "StoreReadsAfterCommit/oneThread", "RawReadsAfterCommit"},
            {"Search / bare FTS5", "StoreSearch/oneThread", "BareFtsSearch"}},
        tf::bench::RatioReporter::Time::cpu);
    const int status = tf::bench::runWithRatios(argc, argv, reporter);
    printAlternately();
    printCpuAtRest();
    return status;
}

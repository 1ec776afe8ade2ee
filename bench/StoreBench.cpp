// The store's reads that the interface runs after every commit, on an account
// of 100,000 to-dos in 500 lists (one of them, the inbox, holding 1,000), each beside the same SQL run raw through the
// SQLite C API on the same file (statements prepared once, values read as
// text without building records). Prints the ratio store / raw per read, of
// whole benchmark runs and of the two sides run alternately.

#include "core/model/records/RecordTypes.h"
#include "core/store/FtsQuery.h"
#include "core/store/Store.h"
#include "bench/RatioReporter.h"
#include "bench/RawReader.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace tf;

constexpr int listCount = 500;
constexpr int taskCount = 100'000;
constexpr int bigListSize = 1'000; // the inbox's to-dos
constexpr int folderCount = 5; // private and shared each, ten lists apiece
const QString me = QStringLiteral("u-me");
const QString today = QStringLiteral("2024-03-15");
const QString searchText = QStringLiteral("report draf");
constexpr int searchLimit = 50;

QString listID(int i) { return QStringLiteral("l-%1").arg(i, 4, 10, QLatin1Char('0')); }

QString key(int i) { return QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0')); }

// The first to-dos fill the inbox, the others are spread over the other lists.
int listOf(int task) { return task < bigListSize ? 0 : 1 + task % (listCount - 1); }

// The account's to-dos: three words each (tags among them), a third with a
// due day, a tenth starred, three in ten completed.
std::vector<TaskRecord> makeTasks(int count)
{
    static const char* words[] = {"report", "draft", "milk", "call", "plan", "review", "budget", "trip", "garden",
        "invoice", "meeting", "fix", "paint", "read", "book", "send", "café", "order", "clean", "#work", "#home"};
    std::mt19937 random(42);
    const auto word = [&] { return QString::fromUtf8(words[random() % std::size(words)]); };
    std::vector<TaskRecord> tasks;
    tasks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int day = static_cast<int>(random() % 40);
        tasks.emplace_back(QStringLiteral("t-%1").arg(i, 6, 10, QLatin1Char('0')), 1, listID(listOf(i)),
            word() + QLatin1Char(' ') + word() + QLatin1Char(' ') + word(),
            key(i < bigListSize ? i : i / listCount), random() % 10 == 0,
            random() % 3 == 0 ? std::optional(QStringLiteral("2024-03-%1").arg(day % 28 + 1, 2, 10, QLatin1Char('0')))
                              : std::nullopt,
            std::nullopt, std::nullopt, random() % 10 < 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, me);
    }
    return tasks;
}

void fill(Store& store)
{
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), me, h);
        RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.com")));
        for (int f = 0; f < folderCount; ++f) {
            RowCoding::insert(h, PrivateFolderRecord(QStringLiteral("pf-%1").arg(f), 1, me,
                QStringLiteral("Folder %1").arg(f), key(1000 + f)));
            RowCoding::insert(h, SharedFolderRecord(QStringLiteral("sf-%1").arg(f), 1, QStringLiteral("Shared %1").arg(f)));
            RowCoding::insert(h, FolderMembershipRecord(QStringLiteral("fm-%1").arg(f), 1, me,
                QStringLiteral("sf-%1").arg(f), QStringLiteral("editor"), false, QStringLiteral("accepted"),
                std::nullopt, key(2000 + f)));
        }
        for (int i = 0; i < listCount; ++i) {
            const bool shared = i >= listCount - folderCount * 10;
            const bool inPrivate = !shared && i >= listCount - folderCount * 20;
            RowCoding::insert(h, ListRecord(listID(i), 1, QStringLiteral("List %1").arg(i), key(i), i == 0,
                shared ? std::optional(QStringLiteral("sf-%1").arg(i % folderCount)) : std::nullopt, me));
            if (!shared) {
                RowCoding::insert(h, MembershipRecord(QStringLiteral("m-%1").arg(i), 1, me, listID(i),
                    QStringLiteral("owner"), true, QStringLiteral("accepted"), std::nullopt, key(i),
                    inPrivate ? std::optional(QStringLiteral("pf-%1").arg(i % folderCount)) : std::nullopt));
            }
        }
        for (const TaskRecord& t : makeTasks(taskCount))
            RowCoding::insert(h, t);
    });
}

// The raw side: one read-only connection to the same file.
class Raw : public bench::RawReader {
public:
    using RawReader::RawReader;

    static std::string text(sqlite3_stmt* stmt, int column)
    {
        const auto* p = sqlite3_column_text(stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
    }

    static int column(sqlite3_stmt* stmt, const char* name)
    {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (std::string(sqlite3_column_name(stmt, c)) == name)
                return c;
        }
        return -1;
    }

    static void bind(sqlite3_stmt* stmt, int index, const std::string& value)
    {
        sqlite3_bind_text(stmt, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }

    // The values as a JSON array of strings, for json_each.
    static std::string jsonArray(const std::vector<std::string>& values)
    {
        std::string out = "[";
        for (const std::string& v : values) {
            if (out.size() > 1)
                out += ',';
            out += '"';
            for (char c : v) {
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
            out += '"';
        }
        return out + "]";
    }

    std::string userID()
    {
        sqlite3_stmt* s = statement("SELECT value FROM meta WHERE key = ?");
        bind(s, 1, "user_id");
        std::string id;
        each(s, [&](sqlite3_stmt* r) { id = text(r, 0); });
        return id;
    }

    std::vector<std::string> visibleLists(const std::string& user)
    {
        sqlite3_stmt* s = statement(
            "SELECT lists.* FROM lists\n"
            "LEFT JOIN list_memberships m INDEXED BY list_memberships_on_list_id\n"
            "  ON m.list_id = lists.id AND m.user_id = :me AND m.status = 'accepted'\n"
            "LEFT JOIN folder_memberships fm INDEXED BY folder_memberships_on_shared_folder_id\n"
            "  ON fm.shared_folder_id = lists.shared_folder_id AND fm.user_id = :me AND fm.status = 'accepted'\n"
            "WHERE (lists.shared_folder_id IS NULL AND m.id IS NOT NULL)\n"
            "   OR (lists.shared_folder_id IS NOT NULL AND fm.id IS NOT NULL)\n"
            "ORDER BY COALESCE(fm.sidebar_position, m.sidebar_position), lists.position, lists.id");
        bind(s, sqlite3_bind_parameter_index(s, ":me"), user);
        std::vector<std::string> ids;
        each(s, [&](sqlite3_stmt* r) {
            touchAll(r);
            ids.push_back(text(r, 0));
        });
        return ids;
    }

};

bench::FilledStore<Raw>& account()
{
    static bench::FilledStore<Raw> a(fill);
    return a;
}

void StoreSidebar(benchmark::State& state)
{
    Store& store = *account().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.sidebar());
}

// One run of the raw side of Sidebar.
void rawSidebar(Raw& raw)
{
    const std::string user = raw.userID();
    std::size_t bytes = 0;
    raw.each(raw.statement("SELECT * FROM lists"), [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    sqlite3_stmt* m = raw.statement("SELECT * FROM list_memberships WHERE user_id = ? AND status = 'accepted'");
    Raw::bind(m, 1, user);
    raw.each(m, [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    sqlite3_stmt* pf = raw.statement("SELECT * FROM private_folders WHERE user_id = ?");
    Raw::bind(pf, 1, user);
    raw.each(pf, [&](sqlite3_stmt* r) { bytes += Raw::touchAll(r); });
    sqlite3_stmt* fm = raw.statement("SELECT * FROM folder_memberships WHERE user_id = ? AND status = 'accepted'");
    Raw::bind(fm, 1, user);
    std::vector<std::string> folders;
    raw.each(fm, [&](sqlite3_stmt* r) {
        bytes += Raw::touchAll(r);
        folders.push_back(Raw::text(r, Raw::column(r, "shared_folder_id")));
    });
    for (const std::string& f : folders) {
        sqlite3_stmt* sf = raw.statement("SELECT * FROM shared_folders WHERE id = ?");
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

void StoreToday(benchmark::State& state)
{
    Store& store = *account().store;
    std::size_t n = 0;
    for (auto _ : state) {
        const auto tasks = store.smartList(SmartList::Today, today);
        n = tasks.size();
        benchmark::DoNotOptimize(tasks.data());
    }
    state.counters["to-dos"] = static_cast<double>(n);
}

// One run of the raw side of Today.
void rawToday(Raw& raw)
{
    const std::string day = today.toStdString();
    const std::vector<std::string> lists = raw.visibleLists(raw.userID());
    sqlite3_stmt* s = raw.statement("SELECT * FROM tasks INDEXED BY tasks_open_dated_rows "
                                    "WHERE completed = 0 AND due_date <= ? AND "
                                    "list_id IN (SELECT value FROM json_each(?))");
    Raw::bind(s, 1, day);
    Raw::bind(s, 2, Raw::jsonArray(lists));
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

// One list's to-dos in the order it is shown, its sort preference included.
void StoreList(benchmark::State& state)
{
    Store& store = *account().store;
    std::size_t n = 0;
    for (auto _ : state) {
        const auto tasks = store.sortedTasks(listID(0));
        n = tasks.size();
        benchmark::DoNotOptimize(tasks.data());
    }
    state.counters["to-dos"] = static_cast<double>(n);
}

// One run of the raw side of List.
void rawList(Raw& raw)
{
    const std::string list = listID(0).toStdString();
    sqlite3_stmt* s = raw.statement("SELECT * FROM tasks WHERE list_id = ? ORDER BY position, id");
    Raw::bind(s, 1, list);
    std::vector<std::string> ids;
    raw.each(s, [&](sqlite3_stmt* r) {
        Raw::touchAll(r);
        ids.push_back(Raw::text(r, 0));
    });
    sqlite3_stmt* p = raw.statement("SELECT * FROM list_preferences WHERE list_id = ? AND user_id = ?");
    Raw::bind(p, 1, list);
    Raw::bind(p, 2, raw.userID());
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
void StoreVisibleSmartLists(benchmark::State& state)
{
    Store& store = *account().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.visibleSmartLists(today));
}

// One run of the raw side of VisibleSmartLists.
void rawVisibleSmartLists(Raw& raw)
{
    const std::string day = today.toStdString();
    const std::string tomorrow = Store::dayAfter(today).toStdString();
    const std::string user = raw.userID();
    const std::vector<std::string> lists = raw.visibleLists(user);
    const char* inLists = " AND list_id IN (SELECT value FROM json_each(:lists)))";
    const std::string sql = std::string("SELECT ")
        + "(SELECT COUNT(*) FROM tasks INDEXED BY tasks_open_on_assignee_id WHERE completed = 0 AND assignee_id = :me"
        + inLists + ", (SELECT COUNT(*) FROM tasks INDEXED BY tasks_open_starred_on_list_id WHERE completed = 0 AND starred = 1"
        + inLists + ", (SELECT COUNT(*) FROM tasks INDEXED BY tasks_open_on_list_id_due_date WHERE completed = 0 AND due_date <= :today"
        + inLists + ", (SELECT COUNT(*) FROM tasks INDEXED BY tasks_open_on_list_id_due_date WHERE completed = 0 AND due_date = :tomorrow"
        + inLists + ", (SELECT COUNT(*) FROM tasks INDEXED BY tasks_open_on_assignee_id WHERE completed = 0 AND assignee_id IN"
          " (SELECT id FROM users WHERE kind = 'agent' AND owner_id = :me)"
        + inLists + ", (SELECT COUNT(*) FROM tasks INDEXED BY tasks_on_completed_list_id WHERE completed = 0"
        + inLists + ", (SELECT COUNT(*) FROM tasks INDEXED BY tasks_on_completed_list_id WHERE completed = 1"
        + inLists;
    sqlite3_stmt* s = raw.statement(sql);
    Raw::bind(s, sqlite3_bind_parameter_index(s, ":me"), user);
    Raw::bind(s, sqlite3_bind_parameter_index(s, ":today"), day);
    Raw::bind(s, sqlite3_bind_parameter_index(s, ":tomorrow"), tomorrow);
    Raw::bind(s, sqlite3_bind_parameter_index(s, ":lists"), Raw::jsonArray(lists));
    std::int64_t counts[7] = {};
    raw.each(s, [&](sqlite3_stmt* r) {
        for (int c = 0; c < 7; ++c)
            counts[c] = sqlite3_column_int64(r, c);
    });
    for (const char* list : {"assigned", "starred", "today", "tomorrow", "agents", "all", "completed"}) {
        sqlite3_stmt* setting = raw.statement("SELECT * FROM settings WHERE user_id = ? AND key = ?");
        Raw::bind(setting, 1, raw.userID());
        Raw::bind(setting, 2, std::string("smart_list.") + list);
        raw.each(setting, [](sqlite3_stmt* r) { Raw::touchAll(r); });
    }
    benchmark::DoNotOptimize(counts);
}

void RawVisibleSmartLists(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawVisibleSmartLists(raw);
}

void StoreOpenCounts(benchmark::State& state)
{
    Store& store = *account().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.openCounts());
}

// One run of the raw side of OpenCounts.
void rawOpenCounts(Raw& raw)
{
    std::map<std::string, std::int64_t> counts;
    raw.each(raw.statement("SELECT list_id, COUNT(*) AS n FROM tasks INDEXED BY tasks_on_completed_list_id "
                           "WHERE completed = 0 GROUP BY list_id"),
        [&](sqlite3_stmt* r) { counts[Raw::text(r, 0)] = sqlite3_column_int64(r, 1); });
    benchmark::DoNotOptimize(counts);
}

void RawOpenCounts(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        rawOpenCounts(raw);
}

void StoreSearch(benchmark::State& state)
{
    Store& store = *account().store;
    std::size_t n = 0;
    for (auto _ : state) {
        const auto hits = store.search(searchText, searchLimit);
        n = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(n);
}

// One run of the raw side of Search.
void rawSearch(Raw& raw)
{
    const std::string expression = FtsQuery::prefixPhrases(searchText).toStdString();
    const std::vector<std::string> lists = raw.visibleLists(raw.userID());
    const std::unordered_set<std::string> visible(lists.begin(), lists.end());
    sqlite3_stmt* s = raw.statement(
        "SELECT s.kind, s.task_id, snippet(search, 3, '[', ']', '…', 8) AS snippet\n"
        "FROM search s JOIN tasks t ON t.id = s.task_id\n"
        "WHERE search MATCH ? AND s.kind != 'note' ORDER BY rank LIMIT ?");
    Raw::bind(s, 1, expression);
    sqlite3_bind_int64(s, 2, searchLimit * 3);
    std::set<std::string> seen;
    std::vector<std::string> hits;
    while (hits.size() < static_cast<std::size_t>(searchLimit) && sqlite3_step(s) == SQLITE_ROW) {
        const std::string task = Raw::text(s, 1);
        Raw::text(s, 2);
        if (!seen.insert(task).second)
            continue;
        sqlite3_stmt* t = raw.statement("SELECT * FROM tasks WHERE id = ?");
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

// Writing to-dos into a fresh store, beside the same rows inserted raw with
// one prepared statement in one transaction: the schema (its indexes,
// triggers and search index) is the store's in both.
constexpr int fillCount = 10'000;

const std::vector<TaskRecord>& fillTasks()
{
    static const std::vector<TaskRecord> tasks = makeTasks(fillCount);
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
// else: the floor under any search.
void bareFtsSearch(Raw& raw)
{
    const std::string expression = FtsQuery::prefixPhrases(searchText).toStdString();
    sqlite3_stmt* s = raw.statement("SELECT task_id FROM search WHERE search MATCH ? ORDER BY rank LIMIT ?");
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

// Store and raw run alternately, one pair at a time (each side first in every
// other pair), and the median of the pairs' ratios is printed: on a busy
// machine the load changes between two whole benchmark runs, much less
// between the halves of one pair.
struct Paired {
    double ratio;
    double oursSeconds;
};

template <class Ours, class Anchor>
Paired paired(int pairs, Ours ours, Anchor anchor)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](auto run) {
        const auto start = Clock::now();
        run();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios, oursTimes;
    for (int i = 0; i < pairs; ++i) {
        const double a = i % 2 == 0 ? seconds(ours) : 0;
        const double b = seconds(anchor);
        const double o = i % 2 == 0 ? a : seconds(ours);
        ratios.push_back(o / b);
        oursTimes.push_back(o);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(ratios), median(oursTimes)};
}

void printPairedRatios()
{
    Store& store = *account().store;
    Raw& raw = *account().raw;
    const auto print = [](const char* label, int pairs, const Paired& p) {
        std::printf("  %-19s %10.3f ms, median of %3d pairs = %5.2fx\n", label, p.oursSeconds * 1e3, pairs, p.ratio);
    };
    std::printf("\nstore / raw SQLite, run alternately:\n");
    print("Sidebar", 301, paired(301, [&] { benchmark::DoNotOptimize(store.sidebar()); }, [&] { rawSidebar(raw); }));
    print("Today", 31,
        paired(31, [&] { benchmark::DoNotOptimize(store.smartList(SmartList::Today, today)); }, [&] { rawToday(raw); }));
    print("List", 61, paired(61, [&] { benchmark::DoNotOptimize(store.sortedTasks(listID(0))); }, [&] { rawList(raw); }));
    print("VisibleSmartLists", 61,
        paired(61, [&] { benchmark::DoNotOptimize(store.visibleSmartLists(today)); }, [&] { rawVisibleSmartLists(raw); }));
    print("OpenCounts", 61, paired(61, [&] { benchmark::DoNotOptimize(store.openCounts()); }, [&] { rawOpenCounts(raw); }));
    print("Search", 61,
        paired(61, [&] { benchmark::DoNotOptimize(store.search(searchText, searchLimit)); }, [&] { rawSearch(raw); }));
    print("Search / bare FTS5", 61,
        paired(61, [&] { benchmark::DoNotOptimize(store.search(searchText, searchLimit)); }, [&] { bareFtsSearch(raw); }));
}

BENCHMARK(StoreFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(RawFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BareFtsSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSidebar)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSidebar)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreToday)->Unit(benchmark::kMillisecond);
BENCHMARK(RawToday)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreList)->Unit(benchmark::kMillisecond);
BENCHMARK(RawList)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreVisibleSmartLists)->Unit(benchmark::kMillisecond);
BENCHMARK(RawVisibleSmartLists)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreOpenCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(RawOpenCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    account(); // build the account before any timing
    tf::bench::RatioReporter reporter("store / raw SQLite (same SQL, same schema)",
        {{"fill (per to-do)", "StoreFill", "RawFill"}, {"Sidebar", "StoreSidebar", "RawSidebar"},
            {"Today", "StoreToday", "RawToday"}, {"List of 1,000", "StoreList", "RawList"},
            {"VisibleSmartLists", "StoreVisibleSmartLists", "RawVisibleSmartLists"},
            {"OpenCounts", "StoreOpenCounts", "RawOpenCounts"}, {"Search", "StoreSearch", "RawSearch"},
            {"Search / bare FTS5", "StoreSearch", "BareFtsSearch"}});
    const int status = tf::bench::runWithRatios(argc, argv, reporter);
    printPairedRatios();
    return status;
}

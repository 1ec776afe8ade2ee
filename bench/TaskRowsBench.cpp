// The task list's reload: the rows of 1,000 and 10,000 to-dos of mixed kinds
// built at once (TaskRowContent::makeAll), beside the bare SQL reads that
// feed them: the store's own statements run raw through the SQLite C API on
// the same file (prepared once, each value read in its own type, no rows
// built); and the sections of 10,000 to-dos by date and by person. One
// frame is 16 ms.

#include "core/model/records/RecordTypes.h"
#include "core/model/values/JSONValue.h"
#include "core/present/GroupingStore.h"
#include "core/present/TaskRowContent.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "bench/RatioReporter.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QTimeZone>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tf;

// Fills one SQLite store in a temporary directory and times the row and section builders against
// it. Account writes the file through Store and keeps the same task records in memory. MakeAll
// passes a prefix of them to TaskRowContent::makeAll, while BareReads sends their ids as JSON
// arrays through Raw, a second, read-only connection to the file. Sections groups the full set.
// They share the one Account that main builds first, and main then pairs MakeAll with BareReads by
// name. The clock is a constant, so results do not depend on the day of the run.
const QDateTime now(QDate(2026, 3, 3), QTime(12, 0), QTimeZone::utc());
const QString me = QStringLiteral("u-me");

// Pads the number to six digits, so id("l", 3) gives "l000003" and ids with one prefix sort as
// text in numeric order.
QString id(const char* prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 6, 10, QLatin1Char('0'));
}

// 10,000 to-dos in ten lists: every tenth a page with its page row, a link
// or a file with its file row; some with subtasks, comments, web links, a
// due date, a person or an agent as assignee; a read mark on some.
struct Account {
    // Declaration order matters: path needs dir, and store needs path. Destruction runs backwards,
    // so the store goes before its directory is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.sqlite"));
    std::unique_ptr<Store> store = std::make_unique<Store>(path);
    std::vector<TaskRecord> tasks;

    Account()
    {
        store->setMeta(QStringLiteral("user_id"), me);
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.com")));
            RowCoding::insert(h, UserRecord(QStringLiteral("u-bob"), 1, std::nullopt, QStringLiteral("Bob"),
                QStringLiteral("bob@example.com")));
            RowCoding::insert(h, UserRecord(QStringLiteral("ag-1"), 1, std::nullopt, QStringLiteral("Scout"),
                QStringLiteral("a@example.com"), std::nullopt, QStringLiteral("agent"), QStringLiteral("u-bob")));
            for (int l = 0; l < 10; ++l) {
                const QString list = id("l", l);
                RowCoding::insert(h, ListRecord(list, 1, QStringLiteral("List %1").arg(l), QStringLiteral("a0"), l == 0,
                    std::nullopt, std::nullopt));
                RowCoding::insert(h, MembershipRecord(id("m", l), 1, me, list, QStringLiteral("editor"), false,
                    QStringLiteral("accepted"), std::nullopt, QStringLiteral("a%1").arg(l), std::nullopt));
            }
            for (int i = 0; i < 10000; ++i)
                addTask(h, i);
        });
    }

    // Everything derives from i, so each build yields the same data. The list and the kind both
    // follow i % 10, which puts every page in l000003, every link in l000006 and every file in
    // l000009.
    void addTask(sql::Handle& h, int i)
    {
        TaskRecord t;
        t.id = id("t", i);
        t.revision = 1;
        t.listID = id("l", i % 10);
        t.title = QStringLiteral("To-do %1 #tag%2").arg(i).arg(i % 7);
        t.position = id("p", i);
        t.kindValue = QStringLiteral("todo");
        // The day stays within 1 to 28: i = 30 gives 1 + 2, so 2026-03-03, the same day as now.
        if (i % 3 == 0)
            t.dueDate = QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        if (i % 5 == 1)
            t.assigneeID = QStringLiteral("u-bob");
        if (i % 5 == 2) {
            t.assigneeID = QStringLiteral("ag-1");
            t.assignedAt = QStringLiteral("2026-03-01T08:00:00Z");
        }
        const QString child = QString::number(i);
        switch (i % 10) {
        case 3: {
            t.kindValue = QStringLiteral("page");
            PageRecord p(id("pg", i), 1, t.id, t.listID, {}, t.title + QStringLiteral("\nFirst line\nSecond line"), me);
            RowCoding::insert(h, p);
            break;
        }
        case 6:
            t.kindValue = QStringLiteral("link");
            t.url = QStringLiteral("https://www.example.com/%1").arg(i);
            break;
        case 9: {
            t.kindValue = QStringLiteral("file");
            FileRecord f;
            f.id = id("f", i);
            f.revision = 1;
            f.taskID = t.id;
            f.listID = t.listID;
            f.uploaderID = me;
            f.name = QStringLiteral("report%1.pdf").arg(i);
            f.byteSize = 1000 * i;
            f.state = QStringLiteral("ready");
            RowCoding::insert(h, f);
            break;
        }
        default:
            break;
        }
        // Zero to three subtasks. For i = 7 there are three: the first is completed, and the
        // second is created by the assignee, here ag-1. Where the to-do has no assignee, the
        // second one's creator stays empty.
        for (int s = 0; s < i % 4; ++s) {
            SubtaskRecord st;
            st.id = QStringLiteral("0190%1-%2").arg(i, 8, 10, QLatin1Char('0')).arg(s);
            st.revision = 1;
            st.taskID = t.id;
            st.listID = t.listID;
            st.title = QStringLiteral("step");
            st.completed = s == 0;
            st.position = QString::number(s);
            st.createdByID = s == 1 ? t.assigneeID : std::optional(me);
            RowCoding::insert(h, st);
        }
        for (int c = 0; c < i % 3; ++c) {
            CommentRecord cm;
            cm.id = QStringLiteral("0191%1-%2").arg(i, 8, 10, QLatin1Char('0')).arg(c);
            cm.revision = 1;
            cm.taskID = t.id;
            cm.listID = t.listID;
            cm.authorID = c == 0 ? me : QStringLiteral("u-bob");
            cm.text = QStringLiteral("comment ") + child;
            RowCoding::insert(h, cm);
        }
        if (i % 4 == 0) {
            LinkRecord l;
            l.id = QStringLiteral("0192%1").arg(i, 8, 10, QLatin1Char('0'));
            l.revision = 1;
            l.taskID = t.id;
            l.listID = t.listID;
            l.url = QStringLiteral("https://example.com/");
            l.position = QStringLiteral("a0");
            RowCoding::insert(h, l);
        }
        if (i % 6 == 0) {
            ReadMarkerRecord r;
            r.id = id("r", i);
            r.revision = 1;
            r.userID = me;
            r.taskID = t.id;
            r.readThroughID = QStringLiteral("0191");
            RowCoding::insert(h, r);
        }
        // The to-do goes in last because the switch above may still change its kind and url. The
        // copy kept in tasks then equals the stored row.
        RowCoding::insert(h, t);
        tasks.push_back(t);
    }
};

Account& account()
{
    // Built on the first call and shared from then on. That call comes from main, after the
    // file-level constants it uses, such as me, are initialised.
    static Account a;
    return a;
}

// Copies the first n to-dos; n must not exceed the 10,000 built. The kinds repeat every ten, so
// 1,000 rows hold 100 pages, 100 links and 100 files, the same shares as the full set.
std::vector<TaskRecord> firstTasks(int n)
{
    const std::vector<TaskRecord>& all = account().tasks;
    return {all.begin(), all.begin() + n};
}

// Packs the ids of the kept to-dos into one JSON text, which binds as a single parameter however
// many ids there are. A plain function pointer is enough for keep because the callers' lambdas
// capture nothing.
QString idsJSON(const std::vector<TaskRecord>& tasks, bool (*keep)(const TaskRecord&))
{
    JSONValue::Array ids;
    for (const TaskRecord& t : tasks) {
        if (keep(t))
            ids.emplace_back(t.id);
    }
    return QString::fromUtf8(JSONValue(std::move(ids)).serialize());
}

// The raw side: the statements the rows' reads run, each once per reload.
class Raw {
public:
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~Raw()
    {
        // Statements must be finalized before the close: sqlite3_close refuses with SQLITE_BUSY
        // while any remain and leaves the connection open.
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection a second time.
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // Runs the statement with its text arguments, reading every value of
    // every row as the store would: numbers as numbers, texts as text.
    std::size_t run(const QString& sql, const std::vector<std::string>& args)
    {
        // The SQL text is the cache key. A new entry starts as null, which triggers the prepare
        // below, and the reference writes the statement straight into the map.
        sqlite3_stmt*& stmt = statements_[sql.toStdString()];
        if (!stmt)
            sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        // A statement that has been stepped rejects new bindings until it is reset.
        sqlite3_reset(stmt);
        // Parameters count from 1. SQLITE_STATIC makes SQLite keep the pointer without copying, so
        // args must outlive the stepping, and every call has to bind all parameters anew because
        // the previous call's texts are gone.
        for (std::size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), args[i].c_str(), static_cast<int>(args[i].size()), SQLITE_STATIC);
        std::size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // A non-zero integer adds 1, "abc" adds 3 + 1, and a NULL adds nothing. The text
                // is fetched before its length, so the length is that of the UTF-8 form.
                if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(stmt, c) != 0);
                else if (const unsigned char* text = sqlite3_column_text(stmt, c))
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)) + (text[0] != 0);
            }
        }
        // The sum is no exact byte count; it makes the result depend on the values read, so the
        // reads cannot be optimised away.
        return bytes;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

void MakeAll(benchmark::State& state)
{
    // Copied outside the loop, so the copy is not timed. Destroying the returned rows is timed,
    // since the temporary dies within each pass.
    const std::vector<TaskRecord> tasks = firstTasks(static_cast<int>(state.range(0)));
    const PendingCompletions pending;
    for (auto _ : state)
        benchmark::DoNotOptimize(TaskRowContent::makeAll(tasks, *account().store, pending, true, SmartList::All, now));
}

void BareReads(benchmark::State& state)
{
    const std::vector<TaskRecord> tasks = firstTasks(static_cast<int>(state.range(0)));
    // A fresh connection for each benchmark run. Its statements are prepared during the first pass
    // of the loop and reused in later ones.
    Raw raw(account().path);
    const std::string all = idsJSON(tasks, [](const TaskRecord&) { return true; }).toStdString();
    const std::string pages = idsJSON(tasks, [](const TaskRecord& t) { return t.kind() == TaskRecord::Kind::page; }).toStdString();
    const std::string files = idsJSON(tasks, [](const TaskRecord& t) { return t.kind() == TaskRecord::Kind::file; }).toStdString();
    // These literals must match what id("l", 0) to id("l", 9) produce. Even the first 1,000 to-dos
    // touch all ten lists.
    const std::string lists = QStringLiteral("[\"l000000\",\"l000001\",\"l000002\",\"l000003\",\"l000004\",\"l000005\","
                                             "\"l000006\",\"l000007\",\"l000008\",\"l000009\"]").toStdString();
    // The two assignees that addTask hands out.
    const std::string users = "[\"u-bob\",\"ag-1\"]";
    const std::string user = me.toStdString();
    for (auto _ : state) {
        std::size_t n = 0;
        n += raw.run(StoreStatements::listsByID(), {lists});
        n += raw.run(StoreStatements::usersByID(), {users});
        // Runs the same statement again for u-bob alone, the id that ag-1's user record carries.
        n += raw.run(StoreStatements::usersByID(), {"[\"u-bob\"]"});
        n += raw.run(StoreStatements::subtasksOfTasks(), {all});
        n += raw.run(StoreStatements::metaValue(), {"user_id"});
        n += raw.run(StoreStatements::readMarksOfTasks(), {all, user});
        n += raw.run(StoreStatements::commentsOfTasks(), {all});
        n += raw.run(StoreStatements::linksOfTasks(), {all});
        n += raw.run(StoreStatements::pagesOfTasks(), {pages});
        n += raw.run(StoreStatements::filesOfTasks(), {files});
        benchmark::DoNotOptimize(n);
    }
}

// The extra parameter is supplied by BENCHMARK_CAPTURE. The date text passed below has to stay the
// day of now.
void Sections(benchmark::State& state, Grouping by)
{
    const std::vector<TaskRecord>& tasks = account().tasks;
    for (auto _ : state)
        benchmark::DoNotOptimize(present::sections(*account().store, tasks, by, QStringLiteral("2026-03-03"), now));
}

} // namespace

// Each Arg arrives as state.range(0) and becomes part of the name, as in "MakeAll/1000".
BENCHMARK(MakeAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sections, byDate, Grouping(Grouping::date))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sections, byPerson, Grouping(Grouping::person))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    account(); // build the account before any timing
    // The names must equal the registered ones, argument included; renaming a benchmark or
    // changing an Arg means changing these pairs too. The Sections benchmarks take no part in the
    // ratios.
    tf::bench::RatioReporter reporter("rows built at once / their bare SQL reads (same file, same statements)",
        {{"1,000 rows", "MakeAll/1000", "BareReads/1000"}, {"10,000 rows", "MakeAll/10000", "BareReads/10000"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

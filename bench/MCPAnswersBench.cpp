// The MCP answers an agent asks for most: "tasks" of 2,000 to-dos (their
// counts, my reminders, agents' work) and the lists overview, on an account
// of 10,000 to-dos in 100 lists with subtasks, comments, links, files and
// reminders. Beside them: the bare grouped count queries those answers are
// made of, run raw through the SQLite C API on the same file. Both answers
// should stay within 100 ms.

#include "bench/RatioReporter.h"
#include "bench/RawReader.h"
#include "core/agents/MCPAnswers.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/activity/TimeIDs.h"

#include <benchmark/benchmark.h>

#include <QTimeZone>

namespace {

using namespace tf;
using tf::testing::idAt;

// The counts depend on each other: 10,000 to-dos dealt over 100 lists by remainder give each list
// exactly 100, and `answered` must not exceed `taskCount`, since Tasks2000 cuts its records down
// to that number.
constexpr int listCount = 100;
constexpr int taskCount = 10'000;
constexpr int answered = 2'000;
const QString me = QStringLiteral("u-me");
const QString bot = QStringLiteral("u-bot");
// Fixed times in UTC keep the rows and the answers the same from run to run, whatever the
// machine's clock says. To-dos are a minute apart from `start`, so the last one falls on 7
// January, well before `now`.
const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

QString listID(int i) { return QStringLiteral("l-%1").arg(i, 3, 10, QLatin1Char('0')); }

QString taskID(int i) { return idAt(start.addSecs(i * 60), i); }

// Fills what subtasks, comments, links and files share. The list is worked out by the same
// remainder as in fillTasks, so a child names the list of its own to-do: to-do 1234 and its
// children are in l-034. Change both together.
template <class R>
R child(const QString& id, int task)
{
    R record;
    record.id = id;
    record.revision = 1;
    record.taskID = taskID(task);
    record.listID = listID(task % listCount);
    return record;
}

void fillPeople(sql::Handle& h)
{
    Store::setMeta(QStringLiteral("user_id"), me, h);
    RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Mia"), QStringLiteral("mia@example.com")));
    RowCoding::insert(h, UserRecord(bot, 1, std::nullopt, QStringLiteral("Scout"), QString(), std::nullopt,
        QStringLiteral("agent"), me));
    RowCoding::insert(h, UserRecord(QStringLiteral("u-ann"), 1, std::nullopt, QStringLiteral("Ann"), QString()));
    for (int i = 0; i < listCount; ++i) {
        RowCoding::insert(h, ListRecord(listID(i), 1, QStringLiteral("List %1").arg(i), QStringLiteral("a"), i == 0,
            std::nullopt, me));
        RowCoding::insert(h, MembershipRecord(idAt(start, i), 1, me, listID(i), QStringLiteral("owner"), true,
            QStringLiteral("accepted"), std::nullopt, QStringLiteral("a")));
        // The second member is the bot in odd lists and Ann in even ones. Adding `listCount` keeps
        // these ids apart from the owner rows above, which use numbers 0 to 99 at the same time;
        // these use 100 to 199.
        RowCoding::insert(h, MembershipRecord(idAt(start, listCount + i), 1, i % 2 ? bot : QStringLiteral("u-ann"),
            listID(i), QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a")));
    }
}

void fillTasks(sql::Handle& h)
{
    for (int i = 0; i < taskCount; ++i) {
        TaskRecord t;
        t.id = taskID(i);
        t.revision = 1;
        t.listID = listID(i % listCount);
        t.title = QStringLiteral("To-do %1 #work").arg(i);
        // Padded to five digits so that text order is number order: a00002 sorts before a00010.
        t.position = QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0'));
        t.completed = i % 4 == 0;
        t.starred = i % 10 == 0;
        t.createdByID = me;
        t.createdAt = start.addSecs(i * 60).toString(Qt::ISODateWithMs);
        // The remainder by 28 keeps the day between 01 and 28, a valid date in June: to-do 30
        // gives 1 + 2, so 2026-06-03.
        if (i % 3 == 0)
            t.dueDate = QStringLiteral("2026-06-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // Multiples of nine are multiples of three too, so each to-do assigned to the bot also has
        // a due date.
        if (i % 9 == 0) {
            t.assigneeID = bot;
            t.assignedByID = me;
            t.assignedAt = t.createdAt;
        }
        RowCoding::insert(h, t);
    }
}

void fillChildren(sql::Handle& h)
{
    for (int i = 0; i < taskCount; ++i) {
        // Three steps on every fifth to-do make 6,000 subtasks in 2,000 groups, and only the first
        // step is done, so the raw query finds n = 3 and done = 1 in each.
        if (i % 5 == 0) {
            for (int s = 0; s < 3; ++s) {
                auto sub = child<SubtaskRecord>(QStringLiteral("s-%1-%2").arg(i).arg(s), i);
                sub.title = QStringLiteral("Step");
                sub.completed = s == 0;
                sub.position = QString::number(s);
                RowCoding::insert(h, sub);
            }
        }
        // None to three comments by turns, 15,000 in all. Their ids start one second after the
        // to-do's own time, and `c` tells apart those of one to-do.
        for (int c = 0; c < i % 4; ++c) {
            auto comment = child<CommentRecord>(idAt(start.addSecs(i * 60 + 1), c), i);
            comment.authorID = c % 2 ? bot : me;
            comment.text = QStringLiteral("A comment of a few words");
            RowCoding::insert(h, comment);
        }
        if (i % 10 == 0) {
            auto link = child<LinkRecord>(QStringLiteral("k-%1").arg(i), i);
            link.url = QStringLiteral("https://example.com/%1").arg(i);
            link.position = QStringLiteral("a");
            RowCoding::insert(h, link);
        }
        if (i % 20 == 0) {
            auto file = child<FileRecord>(QStringLiteral("f-%1").arg(i), i);
            file.uploaderID = me;
            file.name = QStringLiteral("scan.pdf");
            file.contentType = QStringLiteral("application/pdf");
            file.byteSize = 1000;
            file.state = QStringLiteral("ready");
            RowCoding::insert(h, file);
        }
        // Set by hand because a reminder needs a user, which child() does not fill. The time is 21
        // hours after `now`, so it is still ahead when the answers are made.
        if (i % 8 == 0) {
            ReminderRecord r;
            r.id = QStringLiteral("r-%1").arg(i);
            r.revision = 1;
            r.userID = me;
            r.taskID = taskID(i);
            r.remindAt = QStringLiteral("2026-06-02T09:00:00Z");
            RowCoding::insert(h, r);
        }
    }
}

void fill(Store& store)
{
    // Parents go in before the rows that name them: people and lists, then to-dos, then children.
    store.write([](sql::Handle& h) {
        fillPeople(h);
        fillTasks(h);
        fillChildren(h);
    });
}

// The raw side: the four grouped counts over the whole child tables.
class Raw : public bench::RawReader {
public:
    using RawReader::RawReader;

    std::size_t groupedCounts()
    {
        std::size_t bytes = readAll(QStringLiteral("SELECT task_id, COUNT(*) AS n, SUM(CASE WHEN completed THEN 1 ELSE 0 "
                                                   "END) AS done FROM subtasks GROUP BY task_id"));
        for (const char* table : {"comments", "links", "files"}) {
            bytes += readAll(QStringLiteral("SELECT task_id, COUNT(*) AS n FROM ") + QString::fromLatin1(table)
                + QStringLiteral(" GROUP BY task_id"));
        }
        return bytes;
    }
};

// Filled on the first call and shared by the three benchmarks, which call it ahead of their timed
// loops, so the filling is not measured. They only read from it.
bench::FilledStore<Raw>& account()
{
    static bench::FilledStore<Raw> a(fill);
    return a;
}

void Tasks2000(benchmark::State& state)
{
    const Store& store = *account().store;
    std::vector<TaskRecord> tasks = store.fetchAll<TaskRecord>();
    // Fetching and cutting stay outside the loop: only the answer is timed.
    tasks.resize(answered);
    const QTimeZone zone("Europe/Berlin");
    // A tool call makes its own answers value.
    for (auto _ : state)
        benchmark::DoNotOptimize(MCPAnswers(store, zone, now).tasks(tasks));
}

void ListsOverview(benchmark::State& state)
{
    const Store& store = *account().store;
    const QTimeZone zone("Europe/Berlin");
    for (auto _ : state)
        benchmark::DoNotOptimize(MCPAnswers(store, zone, now).lists());
}

void RawGroupedCounts(benchmark::State& state)
{
    Raw& raw = *account().raw;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.groupedCounts());
}

BENCHMARK(Tasks2000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListsOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(RawGroupedCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // The second and third strings must match the function names given to BENCHMARK; rename them
    // together.
    tf::bench::RatioReporter reporter("MCP answers / the grouped counts run raw",
        {{"tasks(2000)", "Tasks2000", "RawGroupedCounts"}, {"lists()", "ListsOverview", "RawGroupedCounts"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

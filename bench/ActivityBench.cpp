// The activity window's items and the bell's unread count, which the main
// window reads after every sync, on an account of 10,000 to-dos and 20,000
// comments in 100 lists (five of them in a shared folder), half the to-dos
// made, completed or assigned by others and most comments by others (one in
// twenty mentioning the user), with a read marker on every tenth to-do.
// Beside each: the same reads, through the store's own statements, run raw
// through the SQLite C API on the same file (prepared once, every column read
// as text, no records built). Both should stay well under 100 ms.

#include "bench/RatioReporter.h"
#include "bench/RawReader.h"
#include "core/activity/ActivityItems.h"
#include "core/activity/ActivityRows.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "testing/activity/TimeIDs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QTimeZone>

#include <random>
#include <string>

namespace {

using namespace tf;
using tf::testing::idAt;

constexpr int listCount = 100;
constexpr int folderLists = 5;
constexpr int taskCount = 10'000;
constexpr int commentCount = 20'000;
const QString me = QStringLiteral("u-me");
const QStringList others{QStringLiteral("u-bob"), QStringLiteral("u-cat"), QStringLiteral("ag-1")};
const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());

QString listID(int i) { return QStringLiteral("l-%1").arg(i, 3, 10, QLatin1Char('0')); }

QDateTime madeAt(int task) { return start.addSecs(3600 + task * 600); }

QString taskID(int task) { return idAt(madeAt(task), task); }

void fill(Store& store)
{
    std::mt19937 random(7);
    const auto someone = [&] { return others[static_cast<qsizetype>(random() % others.size())]; };
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), me, h);
        RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Mia"), QStringLiteral("mia@example.com")));
        RowCoding::insert(h, SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        RowCoding::insert(h, FolderMembershipRecord(idAt(start, 0), 1, me, QStringLiteral("sf-1"),
            QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("z")));
        for (int i = 0; i < listCount; ++i) {
            const bool inFolder = i < folderLists;
            RowCoding::insert(h, ListRecord(listID(i), 1, QStringLiteral("List %1").arg(i), QStringLiteral("a"), i == 0,
                inFolder ? std::optional(QStringLiteral("sf-1")) : std::nullopt, std::nullopt));
            if (!inFolder) {
                RowCoding::insert(h, MembershipRecord(idAt(start, i + 1), 1, me, listID(i), QStringLiteral("owner"),
                    true, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a")));
            }
            RowCoding::insert(h, MembershipRecord(idAt(start.addDays(1), i), 1, someone(), listID(i),
                QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a")));
        }
        for (int i = 0; i < taskCount; ++i) {
            const QDateTime made = madeAt(i);
            const bool others = i % 2 == 0;
            TaskRecord t(taskID(i), 1, listID(i % listCount), QStringLiteral("To-do %1").arg(i), QStringLiteral("a"),
                false, std::nullopt, std::nullopt, std::nullopt, i % 3 == 0, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, others ? someone() : me);
            if (t.completed) {
                t.completedByID = someone();
                t.completedAt = made.addSecs(300).toString(Qt::ISODateWithMs);
            }
            if (i % 7 == 0) {
                t.assigneeID = me;
                t.assignedByID = someone();
                t.assignedAt = made.addSecs(120).toString(Qt::ISODate);
            }
            RowCoding::insert(h, t);
            if (i % 10 == 0) {
                ReadMarkerRecord marker;
                marker.id = QStringLiteral("rm-%1").arg(i);
                marker.revision = 1;
                marker.userID = me;
                marker.taskID = t.id;
                marker.readThroughID = idAt(made.addSecs(400), 0);
                RowCoding::insert(h, marker);
            }
        }
        for (int i = 0; i < commentCount; ++i) {
            const int task = static_cast<int>(random() % taskCount);
            CommentRecord c;
            c.id = idAt(madeAt(task).addSecs(1 + i % 500), i);
            c.revision = 1;
            c.taskID = taskID(task);
            c.listID = listID(task % listCount);
            c.authorID = i % 4 == 0 ? me : someone();
            c.text = i % 20 == 0 ? QStringLiteral("@Mia could you look at this?")
                                 : QStringLiteral("A comment of a few words about the to-do");
            RowCoding::insert(h, c);
        }
        SettingRecord mark;
        mark.id = QStringLiteral("s-read");
        mark.revision = 1;
        mark.userID = me;
        mark.key = QStringLiteral("activity_read_at");
        mark.value = start.addSecs(3600 + taskCount * 550).toString(Qt::ISODate);
        RowCoding::insert(h, mark);
    });
}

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

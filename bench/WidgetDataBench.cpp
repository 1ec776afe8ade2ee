// What the main program does one second after store changes, for the
// desktop's widgets and search: build the widget snapshot of an account of
// 60 lists of 150 to-dos (every second one due within three days back and
// two weeks ahead), beside the bare SQLite reads the build needs; the
// search index's update over an unchanged store, beside a bare read of
// every to-do row; and the shell's search over those 9,000 titles, beside a
// plain scan of a list of texts.

#include "core/handoff/SpotlightIndex.h"
#include "core/handoff/WidgetSnapshot.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"
#include "platform/spotlight/DesktopSearchIndex.h"
#include "bench/RatioReporter.h"
#include "bench/RawReader.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>

namespace {

using namespace tf;

// fill writes this id into the store's meta and into each membership, and RawSnapshotReads binds
// it in its join. If the two differed, the join would match no list and the per-list reads would
// not run.
const QString me = QStringLiteral("u-me");
constexpr int kLists = 60;
constexpr int kPerList = 150;

// Takes the day from the same Store::localDate that fill uses for due dates, there with a shift of
// days and here with none.
QString today()
{
    return Store::localDate(QDateTime::currentDateTimeUtc(), 0);
}

// Writes the whole account in one write call. In each list 14 of the 150 to-dos are completed (i =
// 0, 11, ... 143), which leaves 136 open, and 17 titles say milk (i = 0, 9, ... 144), so 1,020 of
// the 9,000 titles hold both words the searches ask for.
void fill(Store& store)
{
    store.setMeta(QStringLiteral("user_id"), me);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.write([&](sql::Handle& h) {
        for (int l = 0; l < kLists; ++l) {
            // Padding to three digits makes text order agree with number order: l002 sorts before
            // l010, where l10 would sort before l2. The to-do ids and positions below are padded
            // to four digits with the same effect.
            const QString listID = QStringLiteral("l%1").arg(l, 3, 10, QLatin1Char('0'));
            RowCoding::insert(h, ListRecord(listID, 1, QStringLiteral("List %1").arg(l),
                QStringLiteral("p%1").arg(l, 3, 10, QLatin1Char('0')), l == 0, std::nullopt, std::nullopt));
            // The bare list query joins through this row and wants both this user and the accepted
            // status; a list without it would not be read.
            RowCoding::insert(h, MembershipRecord(QStringLiteral("m") + listID, 1, me, listID, QStringLiteral("editor"),
                false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a0"), std::nullopt));
            for (int i = 0; i < kPerList; ++i) {
                TaskRecord t;
                t.id = QStringLiteral("t%1-%2").arg(l, 3, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
                t.revision = 1;
                t.listID = listID;
                t.title = QStringLiteral("Buy %1 item %2").arg(i % 9 == 0 ? QStringLiteral("milk") : QStringLiteral("bread")).arg(i);
                t.position = QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0'));
                t.kindValue = QStringLiteral("todo");
                t.starred = i % 7 == 0;
                // Odd to-dos get no due date. For even ones i % 18 runs 0, 2, ... 16, so the days
                // run from -3 to 13: i = 10 falls 7 days ahead, on the horizon of RawSnapshotReads
                // and still read, while i = 12 falls 9 days ahead and is left out.
                if (i % 2 == 0)
                    t.dueDate = Store::localDate(now, i % 18 - 3);
                t.completed = i % 11 == 0;
                RowCoding::insert(h, t);
            }
        }
    });
}

bench::FilledStore<bench::RawReader>& account()
{
    // Filled on the first call and then shared. The library may call a benchmark function several
    // times while it settles the iteration count, and a local account would be built again each
    // time.
    static bench::FilledStore<bench::RawReader> shared(fill);
    return shared;
}

void MakeSnapshot(benchmark::State& state)
{
    const QString day = today();
    for (auto _ : state)
        benchmark::DoNotOptimize(WidgetSnapshot::make(*account().store, day, WidgetSnapshot::itemLimit, Clock::system()));
}

// The same rows, read as text: the lists, the week's open to-dos, and per
// list its first twelve open to-dos and their count.
void RawSnapshotReads(benchmark::State& state)
{
    bench::RawReader& raw = *account().raw;
    // The query compares due dates as text, so the horizon must have the format fill stored, which
    // Store::localDate gives both.
    const std::string horizon = Store::localDate(QDateTime::currentDateTimeUtc(), 7).toStdString();
    const QString lists = QStringLiteral(
        "SELECT lists.* FROM lists JOIN list_memberships m ON m.list_id = lists.id AND m.user_id = ? "
        "AND m.status = 'accepted' ORDER BY m.sidebar_position, lists.position, lists.id");
    for (auto _ : state) {
        // The ids are gathered first, and the per-list queries run once the list rows are done.
        // One iteration runs 122 queries: the lists, the due to-dos, and two for each of the 60
        // lists.
        std::vector<std::string> ids;
        sqlite3_stmt* listRows = raw.statement(lists);
        bench::RawReader::bind(listRows, 1, me.toStdString());
        raw.each(listRows, [&](sqlite3_stmt* row) {
            bench::RawReader::touchAll(row);
            ids.push_back(bench::RawReader::text(row, bench::RawReader::column(row, "id")));
        });
        std::size_t bytes = raw.readAll(
            QStringLiteral("SELECT * FROM tasks WHERE completed = 0 AND due_date IS NOT NULL AND due_date <= ?"), {horizon});
        for (const std::string& id : ids) {
            bytes += raw.readAll(QStringLiteral("SELECT * FROM tasks WHERE list_id = ? AND completed = 0 AND "
                                                "(kind IS NULL OR kind = 'todo') ORDER BY position, id LIMIT 12"),
                {id});
            // The count needs its own query, because the one above stops at 12 rows while a list
            // here has 136 open to-dos.
            bytes += raw.readAll(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE list_id = ? AND completed = 0 AND "
                                                "(kind IS NULL OR kind = 'todo')"),
                {id});
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void IndexUpdateUnchanged(benchmark::State& state)
{
    DesktopSearchIndex index;
    SpotlightIndex spotlight(index);
    // Fills the new index outside the loop; without this the first timed update would measure the
    // filling instead of an unchanged store.
    spotlight.update(*account().store);
    for (auto _ : state)
        benchmark::DoNotOptimize(spotlight.update(*account().store));
}

void RawEveryTask(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(account().raw->readAll(QStringLiteral("SELECT * FROM tasks")));
}

void ShellSearch(benchmark::State& state)
{
    DesktopSearchIndex index;
    SpotlightIndex spotlight(index);
    spotlight.update(*account().store);
    // The titles hold milk in lower case, so this term matches only where case is ignored.
    // PlainScan looks for the same two words.
    const QStringList terms{QStringLiteral("MILK"), QStringLiteral("item")};
    for (auto _ : state)
        benchmark::DoNotOptimize(index.search(terms));
}

void PlainScan(benchmark::State& state)
{
    // Copied out before the loop, so the scan times the matching and the collecting of hits, not
    // the reading of the store.
    QStringList titles;
    for (const auto& entry : SpotlightIndex::entries(*account().store))
        titles << entry.title;
    for (auto _ : state) {
        QStringList hits;
        for (const QString& title : titles) {
            if (title.contains(QStringLiteral("MILK"), Qt::CaseInsensitive)
                && title.contains(QStringLiteral("item"), Qt::CaseInsensitive))
                hits << title;
        }
        benchmark::DoNotOptimize(hits);
    }
}

} // namespace

BENCHMARK(MakeSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSnapshotReads)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexUpdateUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(RawEveryTask)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainScan)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    account(); // build the account before any timing
    // Each entry is a label, the measured benchmark and the anchor it is divided by. The names
    // must equal the function names registered above.
    tf::bench::RatioReporter reporter("widget data and desktop search / their anchors",
        {{"widget snapshot of 9,000 to-dos / bare SQLite reads", "MakeSnapshot", "RawSnapshotReads"},
            {"index update, nothing changed / bare read of every row", "IndexUpdateUnchanged", "RawEveryTask"},
            {"shell search over 9,000 / plain scan of the titles", "ShellSearch", "PlainScan"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

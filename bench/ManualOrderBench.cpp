// The names of a long order by hand read off its row: the first few hundred,
// as a head needs, and all 100,000, as a section named nowhere needs; and
// the places of a few to-dos the order names through its length, as the head
// of a short section by hand needs. Beside them, raw SQLite reading the
// order's text whole into a QString, the least any read of it through a query
// does: a query loads a column's whole value even to cut a prefix off it.

#include "bench/RatioReporter.h"

#include "core/store/ManualOrderNames.h"
#include "core/store/ManualOrderPlaces.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/RecordMakers.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace tf;

constexpr int orderNames = 100'000;

struct Account {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* order = nullptr;
    // Twenty to-dos the order names evenly through it, the last near its end.
    std::vector<TaskRecord> spread;

    Account()
    {
        const QString path = dir.filePath(QStringLiteral("order.sqlite"));
        store = std::make_unique<Store>(path);
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, ListRecord(QStringLiteral("l-big"), 1, QStringLiteral("Big"), QStringLiteral("a0"),
                                     false, std::nullopt, std::nullopt));
            ListPreferenceRecord byHand
                = tf::testing::makePreference(QStringLiteral("p-1"), QStringLiteral("u-bench"), QStringLiteral("l-big"), 1);
            for (int i = 0; i < orderNames; ++i)
                byHand.manualOrder.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces));
            RowCoding::insert(h, byHand);
            for (int i = 1; i <= 20; ++i)
                spread.push_back(
                    tf::testing::makeTask(byHand.manualOrder[i * orderNames / 20 - 1], QStringLiteral("l-big")));
        });
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(raw, "SELECT manual_order FROM list_preferences WHERE id = 'p-1'", -1, &order, nullptr);
    }
    ~Account()
    {
        sqlite3_finalize(order);
        sqlite3_close_v2(raw);
    }
};

Account& account()
{
    static Account a;
    return a;
}

void OrderNames(benchmark::State& state)
{
    Account& a = account();
    const auto wanted = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.store->read([&](sql::Handle& h) {
            ManualOrderNames names(QStringLiteral("p-1"), h);
            int read = 0;
            while (read < wanted && names.next())
                ++read;
            return read;
        }));
    }
}

void OrderPlaces(benchmark::State& state)
{
    Account& a = account();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.store->read([&](sql::Handle& h) {
            ManualOrderPlaces places(QStringLiteral("p-1"), h);
            return places.first(a.spread, 101)->size();
        }));
    }
}

void RawOrderText(benchmark::State& state)
{
    Account& a = account();
    for (auto _ : state) {
        sqlite3_exec(a.raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_step(a.order);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(a.order, 0));
        benchmark::DoNotOptimize(QString::fromUtf8(text, sqlite3_column_bytes(a.order, 0)).size());
        sqlite3_reset(a.order);
        sqlite3_exec(a.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

BENCHMARK(OrderNames)->Arg(300)->Arg(orderNames)->Unit(benchmark::kMillisecond);
BENCHMARK(OrderPlaces)->Unit(benchmark::kMillisecond);
BENCHMARK(RawOrderText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    tf::bench::RatioReporter reporter("an order's names / raw SQLite reading its text whole",
        {{"the first 300", "OrderNames/300", "RawOrderText"}, {"all 100,000", "OrderNames/100000", "RawOrderText"},
            {"20 placed through it", "OrderPlaces", "RawOrderText"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

// The head of a long list in sections by tag at its worst: many tags of a
// few titles each, or a tag of thousands of titles, all in another list,
// which the list's head passes over; or the same among the list's own
// titles, spread through it, so that the head reads each tag's titles or
// walks the list for them; and more words than the head reads, the list's
// tag before or after them. And All, the smart list of both lists, in
// sections by tag, the same way. Beside it, raw SQLite reading the list's
// first 101 open rows from the same file. Each should stay within a frame
// (16 ms); "rows" counts the head's rows, none where it gives none.

#include "bench/RatioReporter.h"

#include "core/store/RowCoding.h"
#include "core/store/SmartListReads.h"
#include "core/store/SmartListTagHeads.h"
#include "core/store/Store.h"
#include "core/store/TagSectionHeads.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/RecordMakers.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

using namespace tf;

constexpr int listTodos = 100'000;
constexpr std::int64_t headRows = 101;
const QString bigList = QStringLiteral("l-big");

TaskRecord todo(const QString& id, const QString& listID, const QString& title, const QString& position)
{
    return TaskRecord(id, 1, listID, title, position, false, std::nullopt, std::nullopt, std::nullopt, false,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

ListRecord list(const QString& id, const QString& position)
{
    return ListRecord(id, 1, id, position, false, std::nullopt, std::nullopt);
}

// A store of 100,000 to-dos tagged "#zz" in one list, and `tags` tags of
// `spread` titles each, all sorting before it: in another list, or where
// `own`, taking the place of "#zz" in the list's titles, spread evenly
// through it (`own` 1), gathered at its end (2) or at its start (3).
// Where `listFirst`, the list's tag is "#aa", sorting before them. Its
// order by hand names its to-dos newest first.
struct Account {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* head = nullptr;

    Account(int tags, int spread, bool listFirst, int own)
    {
        const QString path = dir.filePath(QStringLiteral("tags.sqlite"));
        store = std::make_unique<Store>(path);
        const auto tagged = [](int n) { return QStringLiteral("#t%1").arg(n, 4, 10, QLatin1Char('0')); };
        const int every = own == 1 ? listTodos / (tags * spread) : 1;
        const int from = own == 2 ? listTodos - tags * spread : 0;
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, list(bigList, QStringLiteral("a0")));
            RowCoding::insert(h, list(QStringLiteral("l-other"), QStringLiteral("a1")));
            // The user's own, for All.
            for (const QString& l : {bigList, QStringLiteral("l-other")}) {
                RowCoding::insert(
                    h, tf::testing::makeMembership(QStringLiteral("m-") + l, QStringLiteral("u-bench"), l));
            }
            for (int n = 0; !own && n < tags * spread; ++n) {
                RowCoding::insert(h, todo(QStringLiteral("o-%1").arg(n, 7, 10, QLatin1Char('0')),
                    QStringLiteral("l-other"), QStringLiteral("other ") + tagged(n / spread),
                    QStringLiteral("k%1").arg(n, 7, 10, QLatin1Char('0'))));
            }
            ListPreferenceRecord byHand
                = tf::testing::makePreference(QStringLiteral("p-1"), QStringLiteral("u-bench"), bigList, 1);
            for (int i = 0; i < listTodos; ++i) {
                const bool ownTag = own && i >= from && i % every == 0 && (i - from) / every < tags * spread;
                const QString tag = ownTag ? tagged((i - from) / every / spread) : listFirst ? "#aa" : "#zz";
                RowCoding::insert(h, todo(QStringLiteral("b-%1").arg(i, 7, 10, QLatin1Char('0')), bigList,
                    QStringLiteral("task %1 %2").arg(i).arg(tag), QStringLiteral("k%1").arg(i, 7, 10, QLatin1Char('0'))));
                byHand.manualOrder.prepend(QStringLiteral("b-%1").arg(i, 7, 10, QLatin1Char('0')));
            }
            RowCoding::insert(h, byHand);
        });
        store->setMeta(QStringLiteral("user_id"), QStringLiteral("u-bench"));
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(raw,
            "SELECT * FROM tasks WHERE list_id = 'l-big' AND completed = 0 ORDER BY position, id LIMIT 101", -1, &head,
            nullptr);
    }
    ~Account()
    {
        sqlite3_finalize(head);
        sqlite3_close_v2(raw);
    }
};

Account& account(const benchmark::State& state)
{
    const auto tags = static_cast<int>(state.range(0));
    const auto spread = static_cast<int>(state.range(1));
    const bool listFirst = state.range(2) != 0;
    const auto own = static_cast<int>(state.range(3));
    static std::map<std::tuple<int, int, bool, int>, std::unique_ptr<Account>> made;
    std::unique_ptr<Account>& a = made[{tags, spread, listFirst, own}];
    if (!a)
        a = std::make_unique<Account>(tags, spread, listFirst, own);
    return *a;
}

// The head's rows, none where it gives none.
void countRows(benchmark::State& state, const std::optional<TagSectionHeads::Head>& head)
{
    state.counters["rows"] = head ? static_cast<double>(head->rows.size()) : 0;
}

void TagHead(benchmark::State& state)
{
    Account& a = account(state);
    std::optional<TagSectionHeads::Head> head;
    for (auto _ : state)
        head = a.store->read([](sql::Handle& h) { return TagSectionHeads::head(bigList, std::nullopt, headRows, h); });
    countRows(state, head);
}

// The head in `sort`, its sections sorted apart.
void sortedHead(benchmark::State& state, const char* sort)
{
    Account& a = account(state);
    const ListSort sorted{QStringLiteral("p-1"), 1, QString::fromLatin1(sort)};
    std::optional<TagSectionHeads::Head> head;
    for (auto _ : state)
        head = a.store->read([&](sql::Handle& h) { return TagSectionHeads::head(bigList, sorted, headRows, h); });
    countRows(state, head);
}

// Newest first, a long section walked from the newest.
void TagHeadNewest(benchmark::State& state)
{
    sortedHead(state, "recent");
}

// By title, a long one walked off the titles' index.
void TagHeadByTitle(benchmark::State& state)
{
    sortedHead(state, "alpha");
}

// By hand, a long one walked through the order's names.
void TagHeadByHand(benchmark::State& state)
{
    sortedHead(state, "manual");
}

// All in sections by tag: the big list first in the sidebar, the other's
// tags All's too.
void SmartTagHead(benchmark::State& state)
{
    Account& a = account(state);
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::optional<SmartListReads::Rows> head = a.store->read([](sql::Handle& h) {
            return SmartListTagHeads::head(h, SmartListReads::mineOf(h), {SmartList::All}, QString(), headRows);
        });
        rows = head ? head->tasks.size() : 0;
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void RawHead(benchmark::State& state)
{
    Account& a = account(state);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(a.head) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(a.head); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(a.head, c));
            ++rows;
        }
        sqlite3_reset(a.head);
        benchmark::DoNotOptimize(rows);
    }
}

// Tags of one title each, as many as the head reads; of fifty; one tag of
// nearly as many titles as are read through its words, and one of more;
// ten times the words the head reads, the list's tag after them all or
// first: in the other list, and the same among the list's own titles; and
// the tag of nearly as many gathered at the list's end or its start, which
// a walk from the other end does not meet.
#define TAG_CASES                                                                                                       \
    ->Args({1990, 1, 0, 0})->Args({500, 1, 0, 0})->Args({100, 50, 0, 0})->Args({1, 1990, 0, 0})                      \
        ->Args({1, 4999, 0, 0})->Args({20000, 1, 0, 0})->Args({20000, 1, 1, 0})                                        \
        ->Args({1990, 1, 0, 1})->Args({100, 50, 0, 1})->Args({1, 1990, 0, 1})->Args({1, 4999, 0, 1})                  \
        ->Args({20000, 1, 0, 1})->Args({20000, 1, 1, 1})->Args({1, 1990, 0, 2})->Args({1, 1990, 0, 3})              \
        ->Unit(benchmark::kMillisecond)
BENCHMARK(TagHead) TAG_CASES;
BENCHMARK(TagHeadNewest) TAG_CASES;
BENCHMARK(TagHeadByTitle) TAG_CASES;
BENCHMARK(TagHeadByHand) TAG_CASES;
BENCHMARK(SmartTagHead) TAG_CASES;
BENCHMARK(RawHead) TAG_CASES;

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    tf::bench::RatioReporter reporter("the head by tag / raw SQLite reading the list's first 101 rows",
        {{"elsewhere, 1,990 tags of 1", "TagHead/1990/1/0/0", "RawHead/1990/1/0/0"},
            {"elsewhere, 1 tag of 4,999", "TagHead/1/4999/0/0", "RawHead/1/4999/0/0"},
            {"elsewhere, 20,000 tags before it", "TagHead/20000/1/0/0", "RawHead/20000/1/0/0"},
            {"own, 1,990 tags of 1", "TagHead/1990/1/0/1", "RawHead/1990/1/0/1"},
            {"own, 100 tags of 50", "TagHead/100/50/0/1", "RawHead/100/50/0/1"},
            {"own, 1 tag of 1,990 spread through the list, walked", "TagHead/1/1990/0/1", "RawHead/1/1990/0/1"},
            {"own, 1 tag of 1,990 at the list's end, read through its words", "TagHead/1/1990/0/2",
                "RawHead/1/1990/0/2"},
            {"own, 1 tag of 4,999, walked", "TagHead/1/4999/0/1", "RawHead/1/4999/0/1"},
            {"own, 20,000 tags before it", "TagHead/20000/1/0/1", "RawHead/20000/1/0/1"},
            {"own, 20,000 tags after it", "TagHead/20000/1/1/1", "RawHead/20000/1/1/1"},
            {"newest first, own, 1,990 tags of 1", "TagHeadNewest/1990/1/0/1", "RawHead/1990/1/0/1"},
            {"newest first, own, 1 tag of 1,990", "TagHeadNewest/1/1990/0/1", "RawHead/1/1990/0/1"},
            {"newest first, own, 1 tag of 4,999", "TagHeadNewest/1/4999/0/1", "RawHead/1/4999/0/1"},
            {"newest first, own, 20,000 tags after it", "TagHeadNewest/20000/1/1/1", "RawHead/20000/1/1/1"},
            {"by hand, own, 1,990 tags of 1", "TagHeadByHand/1990/1/0/1", "RawHead/1990/1/0/1"},
            {"by hand, own, 1 tag of 4,999", "TagHeadByHand/1/4999/0/1", "RawHead/1/4999/0/1"},
            {"by hand, own, 20,000 tags after it", "TagHeadByHand/20000/1/1/1", "RawHead/20000/1/1/1"},
            {"All, 1,990 tags of 1", "SmartTagHead/1990/1/0/0", "RawHead/1990/1/0/0"},
            {"All, 100 tags of 50", "SmartTagHead/100/50/0/0", "RawHead/100/50/0/0"},
            {"All, 1 tag of 1,990, read through its words", "SmartTagHead/1/1990/0/0", "RawHead/1/1990/0/0"},
            {"All, 1 tag of 4,999", "SmartTagHead/1/4999/0/0", "RawHead/1/4999/0/0"},
            {"All, 20,000 tags before it", "SmartTagHead/20000/1/0/0", "RawHead/20000/1/0/0"},
            {"All, 20,000 tags after it", "SmartTagHead/20000/1/1/0", "RawHead/20000/1/1/0"},
            {"All, own, 1 tag of 4,999", "SmartTagHead/1/4999/0/1", "RawHead/1/4999/0/1"},
            {"All, own, 20,000 tags before it", "SmartTagHead/20000/1/0/1", "RawHead/20000/1/0/1"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

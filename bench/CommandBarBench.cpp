// What the command bar does on every keystroke over a store of 10,000 to-dos
// in 500 lists (testing/store/LargeAccount.h), and of 100,000: the
// catalogue, the full-text hits, the defaults, the results, the recent
// choices and the sections. The hits are read apart on a worker, so the
// window's side of a keystroke is two refreshes without the query (with the
// hits held, then with the new ones): its budget is one frame, 16 ms, per
// keystroke. The whole keystroke on one thread is timed too.
// The anchor is the bare full-text query the keystroke cannot do without:
// the store's search statement run raw through the SQLite C API on the same
// file, prepared once, its rows read as text.

#include "bench/RatioReporter.h"
#include "core/store/FtsQuery.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "core/themes/CommandBar.h"
#include "core/themes/CommandBarSections.h"
#include "core/themes/StoreCommandHits.h"
#include "core/themes/Theme.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tf;
namespace LargeAccount = tf::testing::LargeAccount;


// Typed one character at a time, as a person types.
QStringList keystrokes(const QString& text)
{
    QStringList out;
    for (qsizetype i = 1; i <= text.size(); ++i)
        out.push_back(text.left(i));
    return out;
}

const QStringList& typing()
{
    static const QStringList texts = keystrokes(QStringLiteral("review budg"));
    return texts;
}

struct Account {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    CommandBar::Context context;
    std::vector<std::pair<QString, QString>> lists;
    QStringList recentKeys;
};

Account* filledAccount(int taskCount)
{
    auto* out = new Account;
    out->store = std::make_unique<Store>(out->dir.filePath(QStringLiteral("store.sqlite")));
    LargeAccount::fill(*out->store, taskCount);
    // What the panel builds when it opens.
    CommandBar::Context& c = out->context;
    c.selected = out->store->fetch<TaskRecord>(QStringLiteral("t-000042"));
    c.lists = out->store->lists();
    for (const Theme& theme : Theme::all())
        c.themes.push_back(theme.name);
    c.here = QStringLiteral("list:") + LargeAccount::listID(7);
    c.recentLists = {LargeAccount::listID(3), LargeAccount::listID(9)};
    for (const ListRecord& l : c.lists)
        out->lists.emplace_back(l.id, CommandBar::name(l));
    out->recentKeys = {QStringLiteral("item:t-000005"), QStringLiteral("list:") + LargeAccount::listID(11),
        QStringLiteral("command:new-page"), QStringLiteral("command:star")};
    return out;
}

// The account of that many to-dos (the benchmark's argument), each filled once.
const Account& account(std::int64_t taskCount)
{
    static Account* small = filledAccount(10'000);
    static Account* large = filledAccount(100'000);
    return taskCount == 10'000 ? *small : *large;
}

// The bar's refresh for a typed text, given its full-text hits.
std::size_t refreshWith(const Account& a, const QString& text, const std::vector<CommandSearch::Hit>& hits)
{
    const std::vector<Command> commands = CommandBar::commands(a.context);
    const std::vector<CommandSearch::Result> defaults = CommandBar::defaults(a.context);
    const std::vector<CommandSearch::Result> results = CommandSearch::results(text, commands, defaults, a.lists, hits);
    const auto item = [&](const QString& id) -> std::optional<CommandSearch::Result> {
        const std::optional<TaskRecord> task = a.store->fetch<TaskRecord>(id);
        if (!task)
            return std::nullopt;
        return CommandSearch::Result::item({task->id, task->title, {}, {}, {}});
    };
    const std::vector<CommandSearch::Result> recent =
        CommandBarSections::recent(a.recentKeys, commands, a.context.lists, item);
    return CommandBarSections::sections(text, results, recent, a.context).size();
}

std::vector<CommandSearch::Hit> hitsOf(const Account& a, const QString& text)
{
    return CommandSearch::searchWords(text) ? themes::commandHits(*a.store, text) : std::vector<CommandSearch::Hit>{};
}

// Everything on one thread: the hits read, then the refresh.
std::size_t keystroke(const Account& a, const QString& text)
{
    return refreshWith(a, text, hitsOf(a, text));
}

void CommandBarTyping(benchmark::State& state)
{
    const Account& a = account(state.range(0));
    for (auto _ : state)
        for (const QString& text : typing())
            benchmark::DoNotOptimize(keystroke(a, text));
    state.SetItemsProcessed(state.iterations() * typing().size());
}

// A pasted paragraph: thousands of characters, hundreds of words for the
// full-text query.
const QString& pasted()
{
    static const QString text = [] {
        QString out;
        while (out.size() < 4000)
            out += QStringLiteral("review the budget before the trip ");
        return out;
    }();
    return text;
}

// What the window's thread does for a keystroke while the hits are read
// apart: the refresh with the hits held from the keystroke before, then
// the refresh once the keystroke's own hits have arrived (read before
// timing; the worker's read is CommandBarTyping's less this).
void CommandBarTypingWindow(benchmark::State& state)
{
    const Account& a = account(state.range(0));
    std::vector<std::vector<CommandSearch::Hit>> hits;
    for (const QString& text : typing())
        hits.push_back(hitsOf(a, text));
    for (auto _ : state) {
        const std::vector<CommandSearch::Hit>* held = nullptr;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            benchmark::DoNotOptimize(refreshWith(a, typing()[static_cast<qsizetype>(i)], held ? *held : hits[i]));
            benchmark::DoNotOptimize(refreshWith(a, typing()[static_cast<qsizetype>(i)], hits[i]));
            held = &hits[i];
        }
    }
    state.SetItemsProcessed(state.iterations() * typing().size());
}

void CommandBarPasteWindow(benchmark::State& state)
{
    const Account& a = account(state.range(0));
    const std::vector<CommandSearch::Hit> hits = hitsOf(a, pasted());
    for (auto _ : state) {
        benchmark::DoNotOptimize(refreshWith(a, pasted(), {}));
        benchmark::DoNotOptimize(refreshWith(a, pasted(), hits));
    }
}

void CommandBarNothingTyped(benchmark::State& state)
{
    const Account& a = account(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(keystroke(a, QString()));
}

void CommandBarPaste(benchmark::State& state)
{
    const Account& a = account(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(keystroke(a, pasted()));
}

// The store's search statement over the texts, raw.
void rawFullText(benchmark::State& state, const QStringList& texts)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(account(state.range(0)).dir.filePath(QStringLiteral("store.sqlite")).toUtf8().constData(), &db,
        SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = StoreStatements::search().toStdString();
    sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    std::vector<std::string> expressions;
    for (const QString& text : texts)
        expressions.push_back(FtsQuery::prefixPhrases(text).toStdString());
    for (auto _ : state) {
        for (const std::string& expression : expressions) {
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, expression.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, 27);
            std::size_t bytes = 0;
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int column = 0; column < 3; ++column)
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
            benchmark::DoNotOptimize(bytes);
        }
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void RawFullTextTyping(benchmark::State& state)
{
    rawFullText(state, typing());
}

void RawFullTextPaste(benchmark::State& state)
{
    rawFullText(state, {pasted()});
}

BENCHMARK(CommandBarTyping)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(CommandBarTypingWindow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(CommandBarPasteWindow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(CommandBarNothingTyped)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(CommandBarPaste)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFullTextTyping)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFullTextPaste)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    account(10'000); // build the stores before any timing
    tf::bench::RatioReporter reporter("command bar keystrokes / the bare full-text query",
        {{"typing (11 keystrokes)", "CommandBarTyping/10000", "RawFullTextTyping/10000"},
            {"a 4000-character paste", "CommandBarPaste/10000", "RawFullTextPaste/10000"},
            {"typing, 100,000", "CommandBarTyping/100000", "RawFullTextTyping/100000"},
            {"a paste, 100,000", "CommandBarPaste/100000", "RawFullTextPaste/100000"},
            {"typing, 100,000, window's side", "CommandBarTypingWindow/100000", "RawFullTextTyping/100000"},
            {"a paste, 100,000, window's side", "CommandBarPasteWindow/100000", "RawFullTextPaste/100000"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

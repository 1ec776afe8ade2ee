// Typed text read on hostile long lines, at lengths ten times apart: the
// reported complexity must stay linear (a reader that rescans the rest of
// the line per opener shows up as N^2). Then the page diff on long pages,
// changed, swapped in pairs and shuffled.

#include "core/pages/PageReplaceError.h"
#include "core/pages/PageText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

using tf::PageBlock;

// Openers of every kind that never close.
QString hostileLine(qsizetype length)
{
    const QString piece = QStringLiteral(" *a <http://x [b](c ``d ");
    return piece.repeated(length / piece.size() + 1).left(length);
}

void InlineHostileLine(benchmark::State& state)
{
    const QString line = hostileLine(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::PageText::inlineText(line));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(InlineHostileLine)->RangeMultiplier(10)->Range(20'000, 2'000'000)->Complexity()->Unit(benchmark::kMillisecond);

void WrittenHostileLine(benchmark::State& state)
{
    const QString line = QStringLiteral("- ") + hostileLine(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::PageText::written(line));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WrittenHostileLine)->RangeMultiplier(10)->Range(20'000, 2'000'000)->Complexity()->Unit(benchmark::kMillisecond);

void ReplacingLongTextOnLargePage(benchmark::State& state)
{
    const qsizetype n = state.range(0);
    const std::vector<PageBlock> page = {PageBlock::textBlock(QString(n, QLatin1Char('a')), std::nullopt, {}, "t")};
    const QString old = QString(n / 2, QLatin1Char('a')) + QLatin1Char('b');
    for (auto _ : state) {
        try {
            tf::PageText::replacing(old, QStringLiteral("x"), page);
        } catch (const tf::PageReplaceError&) {
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(ReplacingLongTextOnLargePage)->RangeMultiplier(10)->Range(20'000, 2'000'000)->Complexity()->Unit(benchmark::kMillisecond);

std::vector<PageBlock> paragraphs(int n)
{
    std::vector<PageBlock> blocks;
    for (int i = 0; i < n; ++i)
        blocks.push_back(PageBlock::textBlock(QStringLiteral("paragraph %1").arg(i), std::nullopt, {},
            QStringLiteral("0190f3a2-7c4e-7000-8abc-%1").arg(i, 12, 10, QLatin1Char('0'))));
    return blocks;
}

// The usual save: one word changed on a long page.
void DiffOfOneChangedWord(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const std::vector<PageBlock> from = paragraphs(n);
    std::vector<PageBlock> to = from;
    to[n / 2].text = QStringLiteral("changed");
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::PageText::edits(from, to));
    state.SetComplexityN(n);
}
BENCHMARK(DiffOfOneChangedWord)->RangeMultiplier(10)->Range(100, 10'000)->Complexity()->Unit(benchmark::kMillisecond);

// A page of n paragraphs swapped in pairs and edited here and there: n / 2
// moves, each a scan of the page.
void DiffOfAReorderedPage(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const std::vector<PageBlock> from = paragraphs(n);
    std::vector<PageBlock> to = from;
    for (int i = 0; i + 1 < n; i += 2)
        std::swap(to[i], to[i + 1]);
    for (int i = 0; i < n; i += 10)
        to[i].text = QStringLiteral("changed %1").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::PageText::edits(from, to));
    state.SetComplexityN(n);
}
BENCHMARK(DiffOfAReorderedPage)->RangeMultiplier(10)->Range(100, 10'000)->Complexity()->Unit(benchmark::kMillisecond);

// Every block of the page in a new place (a shuffle, the same one each
// run): nearly every block moves, so a move that costs a pass over the page
// shows up as N^2.
void DiffOfAShuffledPage(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const std::vector<PageBlock> from = paragraphs(n);
    std::vector<PageBlock> to = from;
    std::mt19937 random(116);
    std::shuffle(to.begin(), to.end(), random);
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::PageText::edits(from, to));
    state.SetComplexityN(n);
}
BENCHMARK(DiffOfAShuffledPage)->RangeMultiplier(10)->Range(100, 10'000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Opening a saved page body and reading its blocks, after 1,000 and after
// 10,000 edits saved each as its own change. The ratio of the two should
// stay at or below the ratio of the histories (10): loading replays the
// history once, and reading costs the page, not the history.

#include "RatioReporter.h"

#include "core/pages/PageDocument.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using tf::PageBlock;
using tf::PageDocument;
using tf::PageEdit;
using tf::PageMark;

// A page of some twenty blocks worked on for `edits` edits: mostly typing,
// with inserts, removals, moves and marks mixed in.
QByteArray editedBody(int edits)
{
    std::mt19937 rng(42);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<PageBlock> start;
    for (int i = 0; i < 20; ++i) {
        start.push_back(PageBlock::textBlock(QStringLiteral("line %1").arg(i), std::nullopt, {}, QStringLiteral("s%1").arg(i)));
    }
    PageDocument doc(start);
    int fresh = 0;
    for (int i = 0; i < edits; ++i) {
        const std::vector<PageBlock> blocks = doc.blocks();
        const PageBlock& target = blocks[static_cast<size_t>(pick(static_cast<int>(blocks.size())))];
        switch (i % 10) {
        case 0:
            doc.apply(PageEdit::insert(target.id, PageBlock::textBlock(QStringLiteral("new"), std::nullopt, {},
                QStringLiteral("n%1").arg(fresh++))));
            break;
        case 1:
            if (blocks.size() > 15) {
                doc.apply(PageEdit::remove(target.id));
            }
            break;
        case 2:
            doc.apply(PageEdit::move(target.id, blocks.front().id));
            break;
        case 3:
            doc.apply(PageEdit::mark(target.id, PageMark::Name::bold, 0, 2, pick(2) == 0));
            break;
        default:
            if (target.isText()) {
                doc.apply(PageEdit::setText(target.id, target.text.value_or(QString()) + QLatin1Char('a' + pick(26))));
            }
        }
        doc.heads();
    }
    return doc.save();
}

void openAndRead(benchmark::State& state, int edits)
{
    const QByteArray body = editedBody(edits);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PageDocument::fromBytes(body).blocks());
    }
    state.counters["body bytes"] = static_cast<double>(body.size());
}

void openOnly(benchmark::State& state, int edits)
{
    const QByteArray body = editedBody(edits);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PageDocument::fromBytes(body));
    }
}

void readOnly(benchmark::State& state, int edits)
{
    const PageDocument doc = PageDocument::fromBytes(editedBody(edits));
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.blocks());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("OpenAndRead1000Edits", openAndRead, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAndRead10000Edits", openAndRead, 10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Open1000Edits", openOnly, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Open10000Edits", openOnly, 10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read1000Edits", readOnly, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read10000Edits", readOnly, 10000)->Unit(benchmark::kMillisecond);
    tf::bench::RatioReporter reporter("10,000 edits against 1,000 (history ratio 10)",
        {{"open and read", "OpenAndRead10000Edits", "OpenAndRead1000Edits"},
            {"open", "Open10000Edits", "Open1000Edits"}, {"read", "Read10000Edits", "Read1000Edits"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

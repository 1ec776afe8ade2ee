// Opening a saved page body, reading its blocks, and making the first edit
// after opening, after 1,000 and after 10,000 edits saved each as its own
// change. The criterion: each costs what the page holds, not its history,
// so 10,000 edits against 1,000 stay within 2x (the history is ten times
// longer; the page after 10,000 edits holds somewhat more text). Opening
// reads the saved state, which holds only the blocks the page has; the
// first edit commits against the saved heads without reading the history.

#include "RatioReporter.h"

#include "core/pages/PageDocument.h"
#include "platform/process/SmallBlocks.h"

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

void openAndEdit(benchmark::State& state, int edits)
{
    const QByteArray body = editedBody(edits);
    for (auto _ : state) {
        PageDocument doc = PageDocument::fromBytes(body);
        const PageBlock first = doc.blocks().front();
        doc.apply(PageEdit::setText(first.id, first.text.value_or(QString()) + QLatin1Char('!')));
        benchmark::DoNotOptimize(doc.heads());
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
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    benchmark::RegisterBenchmark("OpenAndRead1000Edits", openAndRead, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAndRead10000Edits", openAndRead, 10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Open1000Edits", openOnly, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Open10000Edits", openOnly, 10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read1000Edits", readOnly, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read10000Edits", readOnly, 10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAndEdit1000Edits", openAndEdit, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenAndEdit10000Edits", openAndEdit, 10000)->Unit(benchmark::kMillisecond);
    tf::bench::RatioReporter reporter("10,000 edits against 1,000 (history ratio 10; criterion: each at most 2x)",
        {{"open and read", "OpenAndRead10000Edits", "OpenAndRead1000Edits"},
            {"open", "Open10000Edits", "Open1000Edits"}, {"read", "Read10000Edits", "Read1000Edits"},
            {"open and first edit", "OpenAndEdit10000Edits", "OpenAndEdit1000Edits"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

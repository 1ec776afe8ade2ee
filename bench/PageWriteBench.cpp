// Pasting 1,000 and 10,000 lines at the end of a page's one line, as the
// editor's save hands it to the engine: the edits worked out from the page
// before and after, the saved body opened, the edits applied, the blocks
// read, the body saved, the changes for the peers and the plain text made
// (the store's row write aside). Against the document engine alone opening
// the same body and writing the same block objects, keys, texts, body and
// changes: what the page's document must cost at least, so the ratio is
// what our layer adds and stays the same from 1,000 lines to 10,000.
//
//   build/release/bench/PageWriteBench
#include "RatioReporter.h"

#include "core/model/values/FractionalIndex.h"
#include "core/pages/EngineText.h"
#include "core/pages/PageChildren.h"
#include "core/pages/PageDocument.h"
#include "core/pages/PageText.h"

#include "crdt/Document.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace EngineText = tf::EngineText;
using tf::PageBlock;

QString line(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

PageBlock notes(const QString& text)
{
    return PageBlock::textBlock(text, std::nullopt, {}, QStringLiteral("b-notes"));
}

// The page after the paste: its first line joined onto "Notes", each
// further line a block of its own.
std::vector<PageBlock> pasted(int lines)
{
    std::vector<PageBlock> blocks{notes(QStringLiteral("Notes") + line(0))};
    for (int i = 1; i < lines; ++i)
        blocks.push_back(PageBlock::textBlock(line(i), std::nullopt, {}, QStringLiteral("p%1").arg(i)));
    return blocks;
}

struct Page {
    std::vector<PageBlock> before{notes(QStringLiteral("Notes"))};
    QByteArray body = tf::PageDocument(before).save();
};

void pageWrite(benchmark::State& state)
{
    const Page page;
    const std::vector<PageBlock> after = pasted(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<tf::PageEdit> edits = tf::PageText::edits(page.before, after);
        tf::PageDocument doc = tf::PageDocument::fromBytes(page.body);
        const tf::crdt::Heads heads = doc.heads();
        doc.apply(edits);
        const std::vector<PageBlock> blocks = doc.blocks();
        benchmark::DoNotOptimize(doc.save());
        benchmark::DoNotOptimize(doc.changes(heads));
        benchmark::DoNotOptimize(tf::PageText::plainText(blocks, tf::PageChildren()));
    }
}

void engineWrite(benchmark::State& state)
{
    const Page page;
    const std::vector<PageBlock> after = pasted(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tf::crdt::Document doc = tf::crdt::Document::load(EngineText::bytes(page.body));
        const tf::crdt::Heads heads = doc.heads();
        const auto map = std::get<tf::crdt::ObjectRef>(*doc.get(doc.root(), "block_map")).id;
        const auto first = std::get<tf::crdt::ObjectRef>(*doc.get(map, "b-notes")).id;
        const auto firstText = std::get<tf::crdt::ObjectRef>(*doc.get(first, "text")).id;
        doc.updateText(firstText, EngineText::scalars(*after.front().text));
        QString key = EngineText::fromUtf8(std::get<std::string>(*doc.get(first, "position")));
        for (std::size_t i = 1; i < after.size(); ++i) {
            const PageBlock& block = after[i];
            const std::string id = EngineText::utf8(block.id);
            key = tf::FractionalIndex::keyAfter(key);
            const tf::crdt::ObjId object = doc.putObject(map, id, tf::crdt::ObjType::Map);
            doc.put(object, "id", id);
            doc.put(object, "kind", "text");
            doc.put(object, "position", EngineText::utf8(key));
            const tf::crdt::ObjId text = doc.putObject(object, "text", tf::crdt::ObjType::Text);
            doc.updateText(text, EngineText::scalars(*block.text));
        }
        std::u32string plain;
        for (const std::string& id : doc.keys(map)) {
            const auto object = std::get<tf::crdt::ObjectRef>(*doc.get(map, id)).id;
            plain += doc.text(std::get<tf::crdt::ObjectRef>(*doc.get(object, "text")).id) + U'\n';
        }
        benchmark::DoNotOptimize(plain);
        benchmark::DoNotOptimize(doc.save());
        benchmark::DoNotOptimize(doc.changesSince(heads));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    for (const int lines : {1000, 10000}) {
        benchmark::RegisterBenchmark("PastePage", pageWrite)->Arg(lines)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PasteEngine", engineWrite)->Arg(lines)->Unit(benchmark::kMillisecond);
    }
    tf::bench::RatioReporter reporter("The page's document against the engine alone",
        {{"1,000 lines", "PastePage/1000", "PasteEngine/1000"}, {"10,000 lines", "PastePage/10000", "PasteEngine/10000"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

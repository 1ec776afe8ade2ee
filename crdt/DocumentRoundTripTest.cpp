#include "crdt/Document.h"

#include "testing/ToolRequired.h"
#include "testing/crdt/DocumentDump.h"
#include "testing/crdt/EditingTrace.h"
#include "testing/crdt/HistoryShapes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using HistoryShapes::perTransaction;
using HistoryShapes::roundTripFault;

// Bodies of up to 255 changes kept the history's columns too short to compress one by one;
// from 256 on they are compressed, and every shape must still read back whole.
TEST(DocumentRoundTripTest, EveryHistoryShapeReadsBackWhole)
{
    for (const auto& shape : HistoryShapes::shapes()) {
        auto doc = shape.build();
        EXPECT_EQ(roundTripFault(doc), "") << shape.name;
    }
}

// The shared benchmark traces (../shared/bench-data beside the repository, or the folder in
// TF_BENCH_DATA), committed one change a transaction: a quarter of a million changes.
TEST(DocumentRoundTripTest, SharedTracesCommittedPerTransactionReadBackWhole)
{
    const char* env = std::getenv("TF_BENCH_DATA");
    const std::filesystem::path dir = env != nullptr ? env : TF_BENCH_DATA;
    if (!std::filesystem::is_directory(dir)) {
        TF_SKIP_WITHOUT_TOOL("the shared traces in " + dir.string());
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().string().ends_with(".json.gz")) {
            files.push_back(e.path());
        }
    }
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.string());
        auto doc = perTransaction(EditingTrace::read(f));
        EXPECT_EQ(roundTripFault(doc), "");
    }
}

// Random histories: writers that edit texts, maps and lists, commit after some edits and not
// others, exchange changes or whole saved copies, and sometimes reopen themselves from their
// own save halfway; whatever loads saves again into a body that loads to the same document.
TEST(DocumentRoundTripTest, RandomHistoriesSaveAndLoadToTheSameDocument)
{
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        auto doc = HistoryShapes::randomHistory([&](std::size_t n) { return n == 0 ? std::size_t{0} : rng() % n; }, 700);
        EXPECT_EQ(roundTripFault(doc), "") << "seed " << seed;
    }
}

// A page opened, edited and saved, generation after generation, each save writing the new
// changes beside the history it loaded without reading it; now and then a generation saves
// unedited, or reads its history first and writes it whole. Every body loads to the document
// the edits made, with their whole history, which a copy given the same edits as changes holds.
TEST(DocumentRoundTripTest, EditsSavedAfterLoadingKeepTheWholeHistory)
{
    for (unsigned seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : rng() % n; };
        auto reference = HistoryShapes::randomHistory(pick, 150);
        Bytes body = reference.save();
        for (int generation = 0; generation < 8; ++generation) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", generation " + std::to_string(generation));
            auto opened = Document::load(body);
            const Heads before = opened.heads();
            if (pick(5) == 0) {
                auto none = Document::create();
                opened.merge(none); // reads its history
            }
            for (std::size_t i = pick(4) == 0 ? 0 : 1 + pick(40); i > 0; --i) {
                HistoryShapes::randomEdit(opened, pick);
            }
            reference.applyChanges(opened.changesSince(before));
            body = opened.save();
            auto again = Document::load(body);
            ASSERT_EQ(DocumentDump::of(again), DocumentDump::of(reference));
            ASSERT_EQ(again.heads(), reference.heads());
            EXPECT_EQ(again.save(), body);
        }
        auto last = Document::load(body);
        auto copy = Document::create();
        copy.applyChanges(last.changesSince({}));
        EXPECT_EQ(DocumentDump::of(copy), DocumentDump::of(reference)) << "seed " << seed;
        EXPECT_EQ(copy.heads(), reference.heads()) << "seed " << seed;
        EXPECT_EQ(roundTripFault(last), "") << "seed " << seed;
    }
}

} // namespace
} // namespace tf::crdt

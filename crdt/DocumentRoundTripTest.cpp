#include "crdt/Document.h"

#include "crdt/EditingTrace.h"
#include "crdt/HistoryShapes.h"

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
        GTEST_SKIP() << "no traces in " << dir;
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
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : rng() % n; };
        auto first = Document::create();
        const ObjId text = first.putObject(first.root(), "text", ObjType::Text);
        const ObjId list = first.putObject(first.root(), "list", ObjType::List);
        const ObjId map = first.putObject(first.root(), "map", ObjType::Map);
        const Bytes base = first.save();
        std::vector<Document> docs;
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
            docs.push_back(Document::load(base));
        }
        for (int step = 0; step < 700; ++step) {
            Document& d = docs[pick(docs.size())];
            const std::size_t len = d.length(text);
            switch (pick(10)) {
            case 0:
                d.put(map, std::string(1, static_cast<char>('a' + pick(4))), static_cast<std::int64_t>(pick(100)));
                break;
            case 1:
                d.deleteKey(map, std::string(1, static_cast<char>('a' + pick(4))));
                break;
            case 2:
                d.insert(list, pick(d.length(list) + 1), std::string(pick(3), 'x'));
                break;
            case 3:
                if (len > 2) {
                    const std::size_t at = pick(len - 1);
                    d.mark(text, at, at + 1 + pick(len - at - 1), "bold", pick(3) > 0);
                }
                break;
            case 4:
                if (len > 0) {
                    const std::size_t at = pick(len);
                    d.splice(text, at, 1 + pick(std::min<std::size_t>(len - at, 20)), U"");
                }
                break;
            default:
                d.splice(text, pick(len + 1), 0, std::u32string(1 + pick(pick(8) == 0 ? 40 : 2), U'a' + static_cast<char32_t>(pick(26))));
            }
            if (pick(3) > 0) {
                d.heads();
            }
            if (pick(25) == 0) {
                docs[pick(docs.size())].merge(docs[pick(docs.size())]);
            }
            if (pick(60) == 0) {
                Document& other = docs[pick(docs.size())];
                d.merge(other);
                other.applyChanges(d.changesSince(other.heads()));
            }
            if (pick(80) == 0) {
                d = Document::load(d.save());
            }
        }
        for (auto& d : docs) {
            docs[0].merge(d);
        }
        EXPECT_EQ(roundTripFault(docs[0]), "");
    }
}

} // namespace
} // namespace tf::crdt

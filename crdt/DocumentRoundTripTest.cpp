#include "crdt/Document.h"

#include "crdt/DocumentDump.h"
#include "crdt/DocumentError.h"
#include "crdt/EditingTrace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;

ObjId rootText(const Document& doc)
{
    const auto v = doc.get(doc.root(), "text");
    return v && std::holds_alternative<ObjectRef>(*v) ? std::get<ObjectRef>(*v).id : ObjId{};
}

void edit(Document& doc)
{
    doc.put(doc.root(), "edited", true);
    if (const ObjId text = rootText(doc); !text.isRoot()) {
        doc.splice(text, doc.length(text) / 2, 0, U"edit");
    }
}

// Saves the document and loads it back: what it shows and its whole history read back
// exactly and it saves again to the same bytes; edits after the load, before and after its
// history is read, commit, reach the original as changes, and save and load again.
void expectRoundTrip(Document& original)
{
    const Heads heads = original.heads();
    const Bytes history = original.changesSince({});
    const Bytes saved = original.save();
    const std::string shown = DocumentDump::of(original);

    auto loaded = Document::load(saved);
    EXPECT_EQ(DocumentDump::of(loaded), shown);
    EXPECT_EQ(loaded.heads(), heads);
    EXPECT_EQ(loaded.changesSince({}), history);
    EXPECT_EQ(loaded.save(), saved);

    // Straight after loading, as a page is opened and typed in: the edit depends on the saved
    // heads and travels before the history is read.
    auto opened = Document::load(saved);
    edit(opened);
    const Heads edited = opened.heads();
    ASSERT_NE(edited, heads);
    original.applyChanges(opened.changesSince(heads));
    EXPECT_EQ(DocumentDump::of(original), DocumentDump::of(opened));
    EXPECT_EQ(original.heads(), edited);
    const Bytes resaved = opened.save();
    auto again = Document::load(resaved);
    EXPECT_EQ(DocumentDump::of(again), DocumentDump::of(original));
    EXPECT_EQ(again.heads(), edited);
    EXPECT_EQ(again.changesSince({}), original.changesSince({}));
    EXPECT_EQ(again.save(), resaved);

    // And on the copy whose history was read.
    edit(loaded);
    EXPECT_NO_THROW(loaded.applyChanges(original.changesSince(heads)));
    EXPECT_EQ(DocumentDump::of(Document::load(loaded.save())), DocumentDump::of(loaded));
}

Document withText(ObjId& text)
{
    auto doc = Document::create();
    text = doc.putObject(doc.root(), "text", ObjType::Text);
    doc.heads();
    return doc;
}

// One character a change, as a page typed live commits it; where is given the position.
Document typed(std::size_t n, const std::function<std::size_t(std::size_t length)>& where)
{
    ObjId text;
    auto doc = withText(text);
    for (std::size_t i = 0; i < n; ++i) {
        doc.splice(text, where(doc.length(text)), 0, std::u32string(1, U'a' + static_cast<char32_t>(i % 26)));
        doc.heads();
    }
    return doc;
}

// Writers that type in turns; each merges the others every `every` keystrokes of its own
// (1: after every keystroke), with a delete now and then.
Document writers(std::size_t count, std::size_t keystrokes, std::size_t every)
{
    ObjId text;
    auto first = withText(text);
    std::vector<Document> docs;
    const Bytes base = first.save();
    for (std::size_t i = 0; i < count; ++i) {
        docs.push_back(Document::load(base));
    }
    std::mt19937 rng(3);
    for (std::size_t k = 0; k < keystrokes; ++k) {
        Document& w = docs[k % count];
        const std::size_t len = w.length(text);
        if (len > 0 && rng() % 6 == 0) {
            w.splice(text, rng() % len, 1, U"");
        } else {
            w.splice(text, rng() % (len + 1), 0, std::u32string(1, U'a' + static_cast<char32_t>(k % 26)));
        }
        w.heads();
        if ((k / count + 1) % every == 0) {
            for (auto& other : docs) {
                w.merge(other);
                other.merge(w);
            }
        }
    }
    for (auto& other : docs) {
        docs[0].merge(other);
    }
    return std::move(docs[0]);
}

// Keys of the root written, overwritten and deleted, one change each.
Document mapOnly(std::size_t changes)
{
    auto doc = Document::create();
    const ObjId meta = doc.putObject(doc.root(), "meta", ObjType::Map);
    for (std::size_t i = 0; i < changes; ++i) {
        const std::string key = "k" + std::to_string(i % 7);
        if (i % 5 == 4) {
            doc.deleteKey(meta, key);
        } else {
            doc.put(meta, key, static_cast<std::int64_t>(i));
        }
        doc.heads();
    }
    return doc;
}

// A trace replayed one committed change a transaction, as the other engines make it.
Document perTransaction(const EditingTrace& trace)
{
    ObjId text;
    auto doc = withText(text);
    for (const auto& txn : trace.txns) {
        for (const auto& p : txn) {
            doc.splice(text, p.pos, p.del, p.ins);
        }
        doc.heads();
    }
    EXPECT_EQ(doc.text(text), trace.endContent);
    return doc;
}

// Bodies of up to 255 changes kept the history's columns too short to compress one by one;
// from 256 on they are compressed, and every shape must still read back whole.
TEST(DocumentRoundTripTest, EveryHistoryShapeReadsBackWhole)
{
    std::mt19937 rng(9);
    const auto atEnd = [](std::size_t len) { return len; };
    const auto atStart = [](std::size_t) { return std::size_t{0}; };
    const auto anywhere = [&](std::size_t len) { return rng() % (len + 1); };
    struct Case {
        const char* shape;
        std::function<Document()> build;
    };
    const Case cases[] = {
        {"255 characters appended", [&] { return typed(255, atEnd); }},
        {"256 characters appended", [&] { return typed(256, atEnd); }},
        {"1,000 characters appended", [&] { return typed(1000, atEnd); }},
        {"300 characters inserted at the start", [&] { return typed(300, atStart); }},
        {"300 characters inserted at random places", [&] { return typed(300, anywhere); }},
        {"two writers in turns, merging after every keystroke", [] { return writers(2, 400, 1); }},
        {"three writers in turns, merging after every keystroke", [] { return writers(3, 400, 1); }},
        {"three writers concurrently, merging every five keystrokes", [] { return writers(3, 600, 5); }},
        {"map only", [] { return mapOnly(400); }},
        {"source code trace, one change a transaction",
         [] { return perTransaction(EditingTrace::sourceCode(300)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        EXPECT_NO_THROW({
            auto doc = c.build();
            expectRoundTrip(doc);
        });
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
        EXPECT_NO_THROW({
            auto doc = perTransaction(EditingTrace::read(f));
            expectRoundTrip(doc);
        });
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
        EXPECT_NO_THROW(expectRoundTrip(docs[0]));
    }
}

} // namespace
} // namespace tf::crdt

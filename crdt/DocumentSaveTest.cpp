#include "crdt/Document.h"

#include "crdt/DocumentError.h"
#include "testing/crdt/TestReads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tf::crdt {
namespace {

std::vector<std::uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(TF_CRDT_TESTDATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using TestReads::objectAt;

Heads headsOf(const std::string& hex)
{
    ChangeHash h{};
    for (std::size_t i = 0; i < h.size(); ++i) {
        h[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    }
    return {h};
}

// Bodies written by earlier versions of the format, of one document (compressed; two
// actors that edited concurrently; map writes, a delete, lists, texts, forward and backward
// deletes, marks): version 1 holds the history only, version 2 the state beside it, version
// 4 its history in columns with the places of text ops among the other ids. The content is
// read first, so a body with a state reads it before its history is checked. The head hash
// covers the whole history, so equal heads mean every change was read back exactly as it
// was written.
TEST(DocumentSaveTest, LoadsBodiesSavedByEarlierVersions)
{
    for (const std::string name : {"version1.tfdoc", "version2.tfdoc", "version4.tfdoc"}) {
        SCOPED_TRACE(name);
        const auto bytes = fixture(name);
        auto doc = Document::load(bytes);

        EXPECT_EQ(doc.keys(doc.root()), (std::vector<std::string>{"body", "done", "items", "title"}));
        EXPECT_EQ(*doc.get(doc.root(), "title"), Value(std::string("Food")));
        EXPECT_EQ(*doc.get(doc.root(), "done"), Value(false));

        const ObjId body = objectAt(doc, doc.root(), "body");
        EXPECT_EQ(doc.text(body), U">Hello,ar ldbig  \U0001F600!");
        EXPECT_EQ(doc.marks(body),
                  (std::vector<Mark>{{"bold", 1, 4, true}, {"italic", 3, 10, true}, {"bold", 5, 6, true}}));

        const ObjId items = objectAt(doc, doc.root(), "items");
        const auto values = doc.values(items);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0], Value(std::string("milk")));
        EXPECT_EQ(values[1], Value(true));
        const ObjId inner = std::get<ObjectRef>(values[2]).id;
        EXPECT_EQ(*doc.get(inner, "qty"), Value(std::string("2")));
        std::u32string ripe;
        for (int i = 0; i < 100; ++i) {
            ripe += U"ripe ";
        }
        EXPECT_EQ(doc.text(objectAt(doc, inner, "note")), ripe);

        EXPECT_EQ(doc.heads(), headsOf("eb7999f011778a740a1d374bcdc1369a2687cffe2a6904addd00472f3f319319"));

        // The history travels on: a fresh copy fed every change ends with the same heads,
        // and what the current version saves loads to the same again.
        auto copy = Document::create();
        copy.applyChanges(doc.changesSince({}));
        EXPECT_EQ(copy.heads(), doc.heads());
        EXPECT_EQ(copy.text(body), doc.text(body));
        auto again = Document::load(doc.save());
        EXPECT_EQ(again.text(body), doc.text(body));
        EXPECT_EQ(again.marks(body), doc.marks(body));
        EXPECT_EQ(again.heads(), doc.heads());
    }
}

// A body of 300 one-character changes, 40 deletes and 100 map writes, one change each, as
// format version 3 first wrote it: its reader refused the history (it checked the number of
// changes against the compressed columns), but nothing was lost, so it reads back whole.
TEST(DocumentSaveTest, LoadsTypedBodiesWhoseHistoryWasOnceRefused)
{
    auto doc = Document::load(fixture("version3-typed.tfdoc"));
    std::u32string typed;
    for (int i = 0; i < 300; ++i) {
        typed += static_cast<char32_t>(U'a' + i % 26);
    }
    typed.erase(10, 40);
    const ObjId text = objectAt(doc, doc.root(), "text");
    const ObjId meta = objectAt(doc, doc.root(), "meta");
    EXPECT_EQ(doc.text(text), typed);
    EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", 3, 40, true}}));
    EXPECT_EQ(*doc.get(meta, "k0"), Value(std::int64_t{99}));
    EXPECT_EQ(*doc.get(meta, "k2"), Value(std::int64_t{98}));
    EXPECT_EQ(doc.heads(), headsOf("ca2bb963c13940de1eee1c7ca9de422308a4517379a80200872ef920fc8393c8"));

    auto copy = Document::create();
    copy.applyChanges(doc.changesSince({}));
    EXPECT_EQ(copy.heads(), doc.heads());
    EXPECT_EQ(copy.text(text), typed);
    doc.splice(text, 0, 0, U">");
    auto again = Document::load(doc.save());
    EXPECT_EQ(again.text(text), U">" + typed);
    EXPECT_EQ(again.heads(), doc.heads());
}

// A page typed one committed change a keystroke (slips deleted backwards and forwards,
// characters typed back near the start, an emoji, map writes, a mark), saved whole by format
// version 4, then opened, typed in and saved beside its unread history as version 5: it reads
// back whole, and goes on being saved beside that history.
TEST(DocumentSaveTest, LoadsTypedBodiesSavedBesideTheirHistoryByAnEarlierVersion)
{
    std::u32string typed;
    for (int i = 0; i < 300; ++i) {
        typed += static_cast<char32_t>(U'a' + i % 26);
    }
    for (int i = 0; i < 20; ++i) {
        typed.erase(static_cast<std::size_t>(99 - i), 1);
    }
    typed.erase(200, 20);
    for (std::size_t i = 0; i < 30; ++i) {
        typed.insert(10 + i, U"\u00e9");
    }
    typed.insert(5, U"\U0001F600");
    typed = U">!" + typed;

    auto doc = Document::load(fixture("version5-typed.tfdoc"));
    const ObjId text = objectAt(doc, doc.root(), "text");
    const ObjId meta = objectAt(doc, doc.root(), "meta");
    EXPECT_EQ(doc.text(text), typed);
    EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", 5, 42, true}}));
    EXPECT_EQ(*doc.get(meta, "k0"), Value(std::int64_t{99}));
    EXPECT_EQ(*doc.get(meta, "k1"), Value(std::int64_t{97}));
    const Heads heads = headsOf("2cf1885373352c10dff55efc82f66073ef19ff13a00e8c02571eff86b12d3bcf");
    EXPECT_EQ(doc.heads(), heads);

    doc.splice(text, 0, 1, U"");
    auto beside = Document::load(doc.save());
    EXPECT_EQ(beside.text(text), typed.substr(1));
    EXPECT_EQ(beside.heads(), doc.heads());
    auto copy = Document::create();
    copy.applyChanges(beside.changesSince({}));
    EXPECT_EQ(copy.text(text), typed.substr(1));
    EXPECT_EQ(copy.heads(), doc.heads());
    auto whole = Document::load(copy.save());
    EXPECT_EQ(whole.text(text), typed.substr(1));
    EXPECT_EQ(whole.marks(text), (std::vector<Mark>{{"bold", 4, 41, true}}));
    EXPECT_EQ(whole.changesSince(heads), copy.changesSince(heads));
}

// Changes as the first change blob version sent them (each change's canonical encoding
// whole), by two actors on one base body: typing, a mark, a delete, a map write and a merge.
// Copies still on that version keep sending them; what is sent now is the compact form.
TEST(DocumentSaveTest, AppliesChangesSentByEarlierVersions)
{
    const auto base = fixture("changes-base.tfdoc");
    auto doc = Document::load(base);
    const Heads baseHeads = doc.heads();
    doc.applyChanges(fixture("changes-version1.tfch"));
    const ObjId text = objectAt(doc, doc.root(), "text");
    EXPECT_EQ(doc.text(text), U">!helloworldabc");
    EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", 2, 7, true}}));
    EXPECT_EQ(*doc.get(doc.root(), "title"), Value(std::string("greeting")));

    auto copy = Document::load(base);
    copy.applyChanges(doc.changesSince(baseHeads));
    EXPECT_EQ(copy.heads(), doc.heads());
    EXPECT_EQ(copy.text(text), doc.text(text));
    auto whole = Document::create();
    whole.applyChanges(doc.changesSince({}));
    EXPECT_EQ(whole.heads(), doc.heads());
}

// Texts made concurrently by two actors get equal counters, and a saved body numbers its
// actors in its own order: the deleted characters, compressed against the texts that
// stayed, must read back whichever actor's bytes come first.
TEST(DocumentSaveTest, ConcurrentTextsWithEqualIdsSaveAndLoad)
{
    std::u32string greek, numbers;
    for (int i = 0; i < 12; ++i) {
        greek += U"alpha beta gamma delta ";
        numbers += U"one two three four five ";
    }
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        auto a = Document::create();
        auto b = Document::create();
        const ObjId ta = a.putObject(a.root(), "a", ObjType::Text);
        const ObjId tb = b.putObject(b.root(), "b", ObjType::Text);
        a.splice(ta, 0, 0, greek);
        b.splice(tb, 0, 0, numbers);
        a.splice(ta, 23, 92, U"");
        b.splice(tb, 48, 96, U"");
        a.merge(b);
        auto loaded = Document::load(a.save());
        EXPECT_EQ(loaded.text(ta), greek.substr(0, 23) + greek.substr(115));
        EXPECT_EQ(loaded.text(tb), numbers.substr(0, 48) + numbers.substr(144));
        EXPECT_EQ(loaded.heads(), a.heads());
    }
}

} // namespace
} // namespace tf::crdt

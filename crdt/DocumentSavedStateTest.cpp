#include "crdt/Document.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ColumnWriter.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/Op.h"
#include "crdt/OpField.h"
#include "testing/crdt/HistoryRefusals.h"
#include "testing/crdt/SavedBodies.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace SavedBodies;
using HistoryRefusals::expectRefusedOnFirstUseOfHistory;

struct Pair {
    Document doc = Document::create();
    ObjId text;
    Bytes before;
    Bytes after;
};

// A small page saved, then saved again after one more edit.
Pair pair(const std::function<void(Document&, ObjId)>& edit)
{
    Pair p;
    p.text = p.doc.putObject(p.doc.root(), "text", ObjType::Text);
    p.doc.splice(p.text, 0, 0, U"hello world");
    p.doc.mark(p.text, 0, 5, "bold", true);
    p.before = p.doc.save();
    edit(p.doc, p.text);
    p.after = p.doc.save();
    return p;
}

TEST(DocumentSavedStateTest, LoadsTheStateAndReadsTheHistoryWhenFirstNeeded)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    doc.splice(text, 0, 0, U"abcdef");
    doc.mark(text, 1, 4, "bold", true);
    doc.splice(text, 3, 2, U"");   // the mark now ends on a deleted character
    doc.splice(text, 2, 0, U"XY"); // typed inside the mark: takes it
    const ObjId list = doc.putObject(doc.root(), "items", ObjType::List);
    doc.insert(list, 0, std::int64_t{7});
    const ObjId inner = doc.insertObject(list, 1, ObjType::Map);
    doc.put(inner, "x", 2.5);
    const Bytes saved = doc.save();

    auto loaded = Document::load(saved);
    EXPECT_EQ(loaded.text(text), doc.text(text));
    EXPECT_EQ(loaded.marks(text), doc.marks(text));
    EXPECT_EQ(loaded.values(list), doc.values(list));
    // Edits before the history is read: typing at the end of the mark stays outside it,
    // typing inside it takes it, as in the full document; deleting saved characters leaves
    // the history, which takes them from the state as saved, readable.
    for (Document* d : {&doc, &loaded}) {
        d->splice(text, 3, 0, U"i");
        d->splice(text, 5, 0, U"o");
        d->splice(text, 0, 2, U"");
        d->put(inner, "y", std::string("z"));
    }
    EXPECT_EQ(loaded.text(text), doc.text(text));
    EXPECT_EQ(loaded.marks(text), doc.marks(text));
    // Once read, the history holds those edits on top of the saved ones.
    auto copy = Document::create();
    copy.applyChanges(loaded.changesSince({}));
    EXPECT_EQ(copy.text(text), doc.text(text));
    EXPECT_EQ(copy.marks(text), doc.marks(text));
    EXPECT_EQ(Document::load(loaded.save()).save(), loaded.save());
}

// A text's characters are read a stretch of one-byte ones at a time, eight bytes at a time:
// a wider character at any place among them, alone, beside another or where a chunk of the
// sequence ends, reads back as it was.
TEST(DocumentSavedStateTest, CharactersOfEveryWidthReadBackWhereverTheyStand)
{
    struct Case {
        const char* what;
        std::u32string wide;
    };
    const Case cases[] = {
        {"Latin-1", U"\u00E9"}, {"first plane", U"\u20AC"}, {"beyond", U"\U0001F600"}, {"two side by side", U"\u00FF\U0010FFFF"}};
    for (const auto& c : cases) {
        std::vector<std::u32string> texts;
        for (std::size_t at = 0; at <= 17; ++at) {
            std::u32string t(24, U'a');
            texts.push_back(t.insert(at, c.wide));
        }
        std::u32string longText;
        for (std::size_t i = 0; longText.size() < 9000; ++i) {
            longText += i % 37 == 0 ? c.wide : std::u32string(1, static_cast<char32_t>(U'a' + i % 26));
        }
        texts.push_back(longText);
        texts.push_back(std::u32string(4096, U'b') + c.wide); // the first of a chunk
        for (const auto& typed : texts) {
            auto doc = Document::create();
            const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
            doc.splice(text, 0, 0, typed);
            auto loaded = Document::load(doc.save());
            ASSERT_EQ(loaded.text(text), typed) << c.what << " at " << typed.find(c.wide);
            loaded.splice(text, typed.size() / 2, 1, U"x");
            doc.splice(text, typed.size() / 2, 1, U"x");
            EXPECT_EQ(loaded.text(text), doc.text(text)) << c.what << " at " << typed.find(c.wide);
        }
    }
}

// Objects the root no longer reaches (a block removed from a page, a text replaced) are left
// out of the state, so that opening costs what the page shows; they are history, read back
// when something names one.
TEST(DocumentSavedStateTest, AStateHoldsWhatTheRootReaches)
{
    auto doc = Document::create();
    const ObjId blocks = doc.putObject(doc.root(), "block_map", ObjType::Map);
    std::vector<ObjId> texts;
    std::vector<std::u32string> typed;
    std::mt19937 rng(2);
    for (int i = 0; i < 50; ++i) {
        const ObjId block = doc.putObject(blocks, "b" + std::to_string(i), ObjType::Map);
        texts.push_back(doc.putObject(block, "text", ObjType::Text));
        typed.emplace_back();
        for (int k = 0; k < 200; ++k) {
            typed.back() += static_cast<char32_t>(U'a' + rng() % 26);
        }
        doc.splice(texts.back(), 0, 0, typed.back());
    }
    const Bytes full = doc.save();
    for (int i = 1; i < 50; ++i) {
        doc.deleteKey(blocks, "b" + std::to_string(i));
    }
    const Bytes saved = doc.save();
    EXPECT_LT(split(saved).state.size() * 10, split(full).state.size());

    auto loaded = Document::load(saved);
    EXPECT_EQ(loaded.keys(blocks), (std::vector<std::string>{"b0"}));
    EXPECT_EQ(loaded.heads(), doc.heads());
    // A removed block's text, named by a copy that still shows it: its edit reads the
    // history first and then travels like any other.
    loaded.splice(texts[7], 0, 0, U">");
    EXPECT_EQ(loaded.text(texts[7]), U">" + typed[7]);
    auto other = Document::load(saved);
    other.applyChanges(loaded.changesSince(doc.heads()));
    EXPECT_EQ(other.text(texts[7]), loaded.text(texts[7]));
    EXPECT_EQ(Document::load(loaded.save()).text(texts[7]), loaded.text(texts[7]));
}

TEST(DocumentSavedStateTest, AStateThatDisagreesWithItsHistoryIsRefusedBeforeItIsShared)
{
    struct Case {
        const char* what;
        std::function<void(Document&, ObjId)> edit;
    };
    const Case cases[] = {
        {"text", [](Document& d, ObjId t) { d.splice(t, 0, 1, U"J"); }},
        {"mark", [](Document& d, ObjId t) { d.mark(t, 6, 8, "bold", true); }},
        {"map value", [](Document& d, ObjId) { d.put(d.root(), "title", std::string("x")); }},
        {"deleted characters", [](Document& d, ObjId t) { d.splice(t, 5, 3, U""); }},
    };
    for (const auto& c : cases) {
        const Pair p = pair(c.edit);
        // The state after the edit beside the history before it, and the other way round.
        const auto before = split(p.before), after = split(p.after);
        expectRefusedOnFirstUseOfHistory(join(after.state, before.history, before.version));
        expectRefusedOnFirstUseOfHistory(join(before.state, after.history, after.version));
    }
}

TEST(DocumentSavedStateTest, ADamagedHistoryIsRefusedAtLoad)
{
    const Pair p = pair([](Document& d, ObjId t) { d.splice(t, 0, 0, U">"); });
    Bytes damaged = p.after;
    damaged.back() ^= 1; // no repair: the history's own checksum no longer matches
    EXPECT_THROW(Document::load(damaged), DocumentError);
    EXPECT_EQ(Document::load(p.after).text(p.text), U">hello world");
}

// A history whose op count is as large as its (compressed, nearly free) column of kinds:
// refused at load, where every change's op count is checked against its cap, without making
// room for every op it claims first.
TEST(DocumentSavedStateTest, AHistoryClaimingManyOpsIsRefusedWithoutAllocatingThem)
{
    const Pair p = pair([](Document&, ObjId) {});
    const std::size_t claimed = std::size_t{60} << 20;
    ColumnWriter columns(kOpFieldCount);
    columns[static_cast<std::size_t>(OpField::Author)].varint(0);
    columns[static_cast<std::size_t>(OpField::Deps)].varint(0);
    columns[static_cast<std::size_t>(OpField::Ops)].varint(claimed);
    columns[static_cast<std::size_t>(OpField::Kind)].buffer().resize(claimed);
    const Bytes history = historySection(columns, 1);
    ASSERT_LT(history.size(), std::size_t{1} << 16);
    EXPECT_THROW(Document::load(join(split(p.before).state, history)), DocumentError);
}

// Histories whose ops would take their replay past the caps, stated in a few (compressed)
// bytes, each op with the value it reads: refused at load, before the history is read, so
// that whatever loads can be edited, saved and read. At the caps they load.
TEST(DocumentSavedStateTest, HistoriesPastTheCapsAreRefusedAtLoad)
{
    const Pair p = pair([](Document&, ObjId) {});
    struct Case {
        const char* what;
        std::size_t changes;
        std::size_t opsEach;
        OpKind kind;
        std::size_t predecessors;
        bool loads;
    };
    using namespace DocumentCaps;
    const Case cases[] = {
        {"ops in one change", 1, kOpsPerChange + 1, OpKind::DeleteElems, 0, false},
        {"ops in one change, at the cap", 3, kOpsPerChange, OpKind::DeleteElems, 0, true},
        {"objects", 2, kObjects / 2, OpKind::PutObject, 0, false},
        {"objects, at the cap", 1, kObjects - 1, OpKind::InsertObject, 0, true},
        {"marks", 4, kMarks / 4 + 1, OpKind::Mark, 0, false},
        {"list elements", 4, kValues / 4 + 1, OpKind::InsertValue, 0, false},
        {"values one op replaces", 1, 1, OpKind::Put, kPredecessors + 1, false},
        {"values one op replaces, at the cap", 1, 1, OpKind::DeleteKey, kPredecessors, true},
    };
    // Both layouts of a history's columns: without and with the column of places.
    const std::pair<std::uint8_t, std::size_t> layouts[] = {{4, kOpFieldCount}, {6, kPlacedFieldCount}};
    for (const auto& [version, columnCount] : layouts) {
        for (const auto& c : cases) {
            ColumnWriter columns(columnCount);
            const auto column = [&](OpField f) -> ByteWriter& { return columns[static_cast<std::size_t>(f)]; };
            for (std::size_t i = 0; i < c.changes; ++i) {
                column(OpField::Author).varint(0);
                column(OpField::Deps).varint(0);
                column(OpField::Ops).varint(c.opsEach);
                for (std::size_t k = 0; k < c.opsEach; ++k) {
                    column(OpField::Kind).byte(static_cast<std::uint8_t>(c.kind));
                    if (c.kind == OpKind::PutObject || c.kind == OpKind::InsertObject) {
                        column(OpField::Value).byte(static_cast<std::uint8_t>(ObjType::Map));
                    } else if (c.kind == OpKind::Put || c.kind == OpKind::InsertValue || c.kind == OpKind::Mark) {
                        column(OpField::Value).byte(0); // null
                    }
                    if (c.kind == OpKind::Put || c.kind == OpKind::DeleteKey) {
                        column(OpField::Pred).varint(c.predecessors);
                        auto& ids = column(OpField::Ref).buffer(); // one byte an id, as close by
                        ids.resize(ids.size() + c.predecessors, 1);
                    }
                }
            }
            const Bytes body = join(split(p.before).state, historySection(columns, c.changes), version);
            if (c.loads) {
                EXPECT_NO_THROW(Document::load(body)) << c.what << ", version " << int{version};
            } else {
                EXPECT_THROW(Document::load(body), DocumentError) << c.what << ", version " << int{version};
            }
        }
    }
}

// States as format version 2 wrote them: runs whole, characters inline.
TEST(DocumentSavedStateTest, MalformedStatesAreRefusedOnLoad)
{
    const Pair p = pair([](Document&, ObjId) {});
    const Bytes history = split(p.before).history;
    const Bytes actor(16, 9);
    // A state: one actor, clock, no heads, then the root map and what follows it.
    const auto state = [&](const std::function<void(ByteWriter&)>& objects) {
        ByteWriter w;
        w.varint(1);
        w.bytes(actor);
        w.varint(3);
        w.varint(0);
        objects(w);
        return plainState(w.take());
    };
    // The root holding key "t" with a text made by op 1, then that text's runs.
    const auto text = [&](const std::function<void(ByteWriter&)>& runs) {
        return state([&](ByteWriter& w) {
            w.varint(1); // objects besides the root
            w.varint(1); // root entries
            w.string("t");
            w.varint(1);
            w.varint(1);
            w.varint(0);
            w.byte(3); // a text
            w.varint(1);
            w.varint(0);
            w.byte(3);
            runs(w);
        });
    };
    // A zstd frame that claims 2^40 bytes: refused before anything is allocated.
    const Bytes hugeFrame = {1, 16, 0x28, 0xB5, 0x2F, 0xFD, 0xE0, 0, 0, 0, 0, 0, 1, 0, 0, 0x01, 0, 0};
    struct Case {
        const char* what;
        Bytes state;
    };
    const Case cases[] = {
        {"compressed size beyond the cap", hugeFrame},
        {"object count beyond the data", state([](ByteWriter& w) { w.varint(std::uint64_t{1} << 40); })},
        {"entry count beyond the data", state([](ByteWriter& w) {
             w.varint(0);
             w.varint(std::uint64_t{1} << 40);
         })},
        {"run count beyond the data", text([](ByteWriter& w) { w.varint(std::uint64_t{1} << 40); })},
        {"visible run longer than the characters given", text([](ByteWriter& w) {
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{1, 4, 0, std::uint64_t{1} << 30, 1}) {
                 w.varint(v);
             }
             w.varint('a');
         })},
        {"run past the highest counter", text([](ByteWriter& w) {
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{1, (std::uint64_t{1} << 44) - 2, 0, 4, 0}) {
                 w.varint(v);
             }
             w.varint(0); // marks
         })},
        {"run whose counter wraps", text([](ByteWriter& w) {
             w.varint(1);
             w.signedVarint(-5);
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{0, 1, 0}) {
                 w.varint(v);
             }
             w.varint(0);
         })},
        {"element listed twice", text([](ByteWriter& w) {
             w.varint(2);
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{4, 0, 3, 1, 1, 0, 2, 1}) { // ids 2..4, then 3..4 again
                 w.varint(v);
             }
             for (int i = 0; i < 5; ++i) {
                 w.varint('a');
             }
             w.varint(0);
         })},
        {"mark on a missing element", text([](ByteWriter& w) {
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{1, 4, 0, 1, 1}) {
                 w.varint(v);
             }
             w.varint('a');
             w.varint(1);
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{9, 0, 2, 0, 7, 0}) {
                 w.varint(v);
             }
             w.string("bold");
             w.byte(2);
         })},
        {"value naming a missing object", state([](ByteWriter& w) {
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{0, 1}) {
                 w.varint(v);
             }
             w.string("t");
             for (std::uint64_t v : std::initializer_list<std::uint64_t>{1, 1, 0}) {
                 w.varint(v);
             }
             w.byte(1);
         })},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Document::load(join(c.state, history, 2)), DocumentError) << c.what;
    }
}

// The same shapes as the current format writes them: the state in two columns (the rest, the
// characters of texts), a text's runs field by field in four columns.
TEST(DocumentSavedStateTest, MalformedColumnStatesAreRefusedOnLoad)
{
    const Pair p = pair([](Document&, ObjId) {});
    const auto saved = split(p.before);
    const Bytes& history = saved.history;
    // The root holding key "t" with a text made by op 1, its runs as given (count, then the
    // bytes of their columns), the characters column as given.
    const auto text = [&](std::uint64_t runs, const Bytes& runColumns, const Bytes& chars) {
        return columnState(
            [&](ByteWriter& w, ByteWriter& characters) {
                rootWithText(w);
                w.varint(runs);
                w.bytes(runColumns);
                w.varint(0); // marks
                characters.bytes(chars);
            },
            false);
    };
    // Runs as plain columns: first counters (as signed distances), actors, lengths, shown.
    const auto columns = [](std::initializer_list<Bytes> fields) {
        ByteWriter w;
        for (const auto& f : fields) {
            w.byte(0);
            w.varint(f.size());
            w.bytes(f);
        }
        return w.take();
    };
    const Bytes oneRun = columns({{4}, {0}, {3}, {1}}); // ids 2..4, shown
    const Bytes zstdColumn = {1, 4, 0x28, 0xB5, 0x2F, 0xFD};

    struct Case {
        const char* what;
        Bytes state;
    };
    const Case cases[] = {
        {"run count beyond the data", text(std::uint64_t{1} << 40, columns({{}, {}, {}, {}}), {})},
        {"a run column left compressed", text(1, zstdColumn, {'a', 'b', 'c'})},
        {"run columns with values left over", text(1, columns({{4, 2}, {0}, {3}, {1}}), {'a', 'b', 'c'})},
        {"visible run longer than the characters given", text(1, columns({{4}, {0}, {0x80, 0x80, 0x04}, {1}}), {'a'})},
        {"characters left over", text(1, oneRun, {'a', 'b', 'c', 'd'})},
        {"invalid character", text(1, oneRun, {'a', 0x80, 0xB0, 0x03, 'c'})},
    };
    EXPECT_NO_THROW(Document::load(join(text(1, oneRun, {'a', 'b', 'c'}), history, saved.version)));
    for (const auto& c : cases) {
        EXPECT_THROW(Document::load(join(c.state, history, saved.version)), DocumentError) << c.what;
    }
}

} // namespace
} // namespace tf::crdt

#include "crdt/PlaceModel.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/Document.h"
#include "crdt/DocumentError.h"
#include "crdt/Op.h"
#include "crdt/OpField.h"
#include "crdt/RangeDecoder.h"
#include "crdt/RangeEncoder.h"
#include "testing/crdt/HistoryRefusals.h"
#include "testing/crdt/SavedBodies.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace SavedBodies;
using HistoryRefusals::expectRefusedOnFirstUseOfHistory;

struct Place {
    OpKind kind;
    bool shown;
    std::uint64_t code;
};

Bytes written(const std::vector<Place>& places)
{
    PlaceModel model;
    RangeEncoder out;
    for (const auto& p : places) {
        model.write(out, p.kind, p.shown, p.code);
    }
    return out.finish();
}

// Codes of every width through the model and back, in runs the model learns to expect (so
// that its probabilities reach their ends) and in noise (so that the coder's carries run
// through bytes of 0xFF): each reads back, from exactly the bytes written.
TEST(PlaceModelTest, CodesReadBackFromExactlyTheirBytes)
{
    std::mt19937_64 rng(3);
    const auto any = [&] { return Place{rng() % 2 == 0 ? OpKind::InsertText : OpKind::DeleteElems, rng() % 2 == 0, 0}; };
    std::vector<Place> typing, noise, wide, edges;
    for (int i = 0; i < 20000; ++i) {
        typing.push_back({OpKind::InsertText, i % 40 != 0, std::uint64_t{i % 40 == 0 ? 2u : 0u}});
        Place p = any();
        p.code = rng() >> (rng() % 64);
        p.code %= std::uint64_t{1} << 46;
        noise.push_back(p);
    }
    for (unsigned bits = 0; bits <= 46; ++bits) {
        Place p = any();
        p.code = bits == 0 ? 0 : (std::uint64_t{1} << bits) - 1 - (bits > 20 ? 12345 : 0);
        wide.push_back(p);
    }
    for (std::uint64_t code : {13, 14, 15, 16, 17, 28, 29, 30}) {
        edges.push_back({OpKind::DeleteElems, false, code});
    }
    struct Case {
        const char* what;
        std::vector<Place> places;
    };
    const Case cases[] = {
        {"typing", typing}, {"noise", noise}, {"every width", wide}, {"around the escape", edges}, {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = written(c.places);
        EXPECT_EQ(bytes.empty(), c.places.empty());
        ByteReader in(bytes);
        RangeDecoder decoder(in);
        PlaceModel model;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            ASSERT_EQ(model.read(decoder, c.places[i].kind, c.places[i].shown), c.places[i].code) << i;
        }
        EXPECT_TRUE(in.atEnd());
    }
    // A typed run costs a small part of a byte a keystroke.
    EXPECT_LT(written(typing).size(), typing.size() / 16);
}

// The places of a history's text ops are range coded in its last column, which loading does
// not read: bytes altered there, cut short or left over are refused once the history is read,
// like any other disagreement with the state.
TEST(PlaceModelTest, DamagedPlacesAreRefusedWhenTheHistoryIsRead)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    std::mt19937 rng(7);
    for (int i = 0; i < 600; ++i) {
        const std::size_t length = doc.length(text);
        if (i % 7 == 6 && length > 0) {
            doc.splice(text, rng() % length, 1, U""); // a slip deleted somewhere
        } else {
            doc.splice(text, i % 50 == 0 ? rng() % (length + 1) : length, 0, U"x");
        }
        doc.heads();
    }
    const auto saved = split(doc.save());
    ASSERT_EQ(saved.version, 6);
    // The history section, stored plain (its columns are long enough to be compressed one by
    // one): its content ends with the column of places, written plain too.
    ByteReader section(saved.history);
    ASSERT_EQ(section.byte(), 0);
    const std::size_t size = section.count(1);
    section.fixed32();
    const auto content = section.bytes(size);
    ByteReader columns(content);
    columns.varint();
    for (std::size_t i = 0; i < kOpFieldCount; ++i) {
        columns.byte();
        columns.bytes(columns.count(1));
    }
    const Bytes head(content.begin(), content.end() - static_cast<std::ptrdiff_t>(columns.remaining()));
    ASSERT_EQ(columns.byte(), 0);
    const auto stored = columns.bytes(columns.count(1));
    const Bytes places(stored.begin(), stored.end());
    ASSERT_GT(places.size(), 64u);
    const auto with = [&](const Bytes& other) {
        ByteWriter rebuilt;
        rebuilt.bytes(head);
        rebuilt.byte(0);
        rebuilt.varint(other.size());
        rebuilt.bytes(other);
        ByteWriter history;
        history.byte(0);
        history.varint(rebuilt.buffer().size());
        history.fixed32(0);
        history.bytes(rebuilt.buffer());
        return join(saved.state, history.take(), saved.version);
    };
    auto intact = Document::load(with(places));
    auto copy = Document::create();
    copy.applyChanges(intact.changesSince({}));
    EXPECT_EQ(copy.text(text), doc.text(text));
    EXPECT_EQ(copy.heads(), doc.heads());

    const auto altered = [&](std::size_t at, std::uint8_t mask) {
        Bytes b = places;
        b[at] ^= mask;
        return b;
    };
    struct Case {
        const char* what;
        Bytes places;
    };
    const Case cases[] = {
        {"a bit flipped", altered(places.size() / 2, 0x10)},
        {"a byte changed early", altered(8, 0xFF)},
        {"a first byte that is not 0", altered(0, 1)},
        {"cut short", Bytes(places.begin(), places.end() - 1)},
        {"a byte left over", [&] {
             Bytes b = places;
             b.push_back(0);
             return b;
         }()},
        {"none", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedOnFirstUseOfHistory(with(c.places), false);
    }
}

} // namespace
} // namespace tf::crdt
